import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Order

// The modal progress of a forced catalogue re-download: it closes only when the download ends.
Pane {
    id: dialog
    objectName: "productRefreshDialog"

    property int dialogId: -1
    // Neither a tap outside nor Escape closes it.
    property bool blocking: true
    readonly property OrderController controller: OrderScreens.controller()

    padding: 24
    background: Rectangle { radius: 12; color: "white" }

    Row {
        spacing: 16
        BusyIndicator { running: true; width: 40; height: 40 }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Label { text: qsTrId("loading"); font.pixelSize: 16 }
            Label {
                objectName: "refreshedCount"
                visible: dialog.controller && dialog.controller.refreshedProductCount > 0
                text: dialog.controller ? String(dialog.controller.refreshedProductCount) : ""
                color: "#6B7280"
            }
        }
    }
}
