import QtQuick
import Valdrin.Core

// Lets a plain vertical mouse wheel scroll a horizontal strip. `builder` makes the strip; its root
// gets `scrollController` and attaches the strip's Flickable to it (scrollController.attach(list)),
// or is that Flickable and is attached when it attaches nothing itself. A new builder builds the
// strip again around the same controller, so the strip keeps its position.
HorizontalWheelArea {
    id: area

    property Component builder

    implicitWidth: built.strip ? built.strip.implicitWidth : 0
    implicitHeight: built.strip ? built.strip.implicitHeight : 0

    QtObject {
        id: built
        property Item strip: null
        property bool ready: false
    }

    function build() {
        const old = built.strip
        built.strip = null
        if (old) {
            old.visible = false
            old.destroy()
        }
        if (!builder)
            return
        const attachedBefore = controller.view
        const strip = builder.createObject(area, {
            scrollController: controller,
            width: area.width,
            height: area.height
        })
        if (!strip) {
            console.warn("HorizontalMouseScroll: the builder made no strip:", builder.errorString())
            return
        }
        strip.width = Qt.binding(() => area.width)
        strip.height = Qt.binding(() => area.height)
        built.strip = strip
        if (controller.view === attachedBefore)
            controller.attach(strip)
    }

    onBuilderChanged: if (built.ready) build()
    Component.onCompleted: {
        built.ready = true
        build()
    }
}
