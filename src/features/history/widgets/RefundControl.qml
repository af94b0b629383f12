import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.History

// A line's refund: an outlined button (wide) or a bordered chip (phone); a spinner takes the place
// of its icon or label while the refund runs, and a tap then does nothing. A refunded line shows the
// refunded chip instead.
Item {
    id: control
    property var line: ({})
    property var order: ({})
    property bool wide: true
    readonly property HistoryController controller: HistoryScreens.controller()
    readonly property PermissionService permissions: CoreServices.permissions()
    readonly property bool refunded: (line.isRefunded || 0) !== 0
    readonly property bool offered: !refunded && order.isArchived !== true && order.isDraft !== "1"
                                    && (permissions ? permissions.hasPermission(43) : true)
    readonly property bool busy: controller !== null && controller.refundingItems[String(line.id)] === true

    visible: refunded || offered
    implicitWidth: refunded ? chip.implicitWidth : button.implicitWidth
    implicitHeight: refunded ? chip.implicitHeight : button.implicitHeight

    Rectangle {
        id: chip
        objectName: "refundedChip"
        visible: control.refunded
        implicitWidth: chipText.implicitWidth + Ui.w(16)
        implicitHeight: Ui.h(26)
        radius: height / 2
        color: "#FFEDD5"
        Label {
            id: chipText
            anchors.centerIn: parent
            text: qsTrId("refunded")
            color: "#EA580C"
            font.bold: true
            font.pixelSize: Ui.sp(11)
        }
    }
    AbstractButton {
        id: button
        objectName: "refundButton"
        visible: control.offered
        implicitWidth: content.implicitWidth + Ui.w(20)
        implicitHeight: Ui.h(control.wide ? 34 : 28)
        onClicked: if (!control.busy && control.controller) control.controller.refundItem(control.line.id, control.order.uniqueId)
        background: Rectangle {
            radius: Ui.r(control.wide ? 8 : 6)
            color: "white"
            border.color: "#F97316"
        }
        contentItem: Item {
            Row {
                id: content
                anchors.centerIn: parent
                spacing: Ui.w(4)
                BusyIndicator {
                    objectName: "refundSpinner"
                    visible: control.busy
                    running: visible
                    width: Ui.r(18)
                    height: Ui.r(18)
                    anchors.verticalCenter: parent.verticalCenter
                }
                AppIcon {
                    visible: control.wide && !control.busy
                    name: "restore"
                    size: Ui.sp(14)
                    color: "#F97316"
                    anchors.verticalCenter: parent.verticalCenter
                }
                Label {
                    visible: control.wide || !control.busy
                    text: qsTrId(control.wide ? "refund_item" : "refund")
                    color: "#F97316"
                    font.pixelSize: Ui.sp(12)
                    font.weight: Font.DemiBold
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
    }
}
