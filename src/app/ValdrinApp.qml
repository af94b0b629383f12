import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core

// The root window: the layout form follows the window size, the direction follows the language.
ApplicationWindow {
    id: root
    objectName: "valdrinApp"
    title: "Valdrin POS"
    width: 1280
    height: 800
    visible: false
    color: "#F5F5F5"
    palette.highlight: "#2563EB"

    onWidthChanged: Units.setWindowSize(width, height)
    onHeightChanged: Units.setWindowSize(width, height)
    Component.onCompleted: Units.setWindowSize(width, height)

    Item {
        id: directed
        objectName: "directedRoot"
        anchors.fill: parent
        LayoutMirroring.enabled: Translator.rightToLeft
        LayoutMirroring.childrenInherit: true

        GlobalBarcodeListener {
            anchors.fill: parent
            RouteStack {
                id: routes
                objectName: "routeStack"
                anchors.fill: parent
            }
        }

        DialogHost {}

        NoticeOverlay {}
    }
}
