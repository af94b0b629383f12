import QtQuick
import Valdrin.Kit

// A report tab: the wide screen when its width is more than 600, else the phone one; once it has
// first appeared it starts a load of its report, when the report's controller is registered.
Item {
    id: page

    property string controllerName
    property Component wideForm
    property Component phoneForm

    readonly property bool wide: width > 600

    Loader {
        objectName: "reportForm"
        anchors.fill: parent
        sourceComponent: page.wide ? page.wideForm : page.phoneForm
    }

    Component.onCompleted: Qt.callLater(function() {
        const controller = Registry.find(page.controllerName)
        if (controller)
            controller.fetchReports()
    })
}
