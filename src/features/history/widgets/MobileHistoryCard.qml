import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core
import Valdrin.History

// One order of the phone grid: number and status chip, total, date. A tap opens the details; the
// DRAFT chip opens the restore sheet instead.
ItemDelegate {
    id: card
    objectName: "historyCard"

    property var order: ({})
    readonly property string statusKey: HistoryScreens.statusKey(order)
    readonly property bool cancelled: statusKey === "CANCELLED"

    padding: Ui.w(10)
    onClicked: {
        const controller = HistoryScreens.controller()
        if (controller)
            controller.goToOrderDetails(card.order)
    }

    function _showRestoreBottomSheet(uniqueId) {
        Dialogs.openBottomSheet(Qt.resolvedUrl("HistoryRestorePrompt.qml"), { orderId: uniqueId, sheet: true })
    }

    background: Rectangle {
        radius: Ui.r(12)
        color: card.down ? "#F1F5F9" : "white"
        border.color: "#E2E8F0"
    }

    contentItem: ColumnLayout {
        spacing: Ui.h(4)
        RowLayout {
            Layout.fillWidth: true
            spacing: Ui.w(4)
            Label {
                objectName: "cardOrderNumber"
                Layout.fillWidth: true
                text: "#" + (card.order.uniqueId || "")
                font.pixelSize: Ui.sp(11)
                font.bold: true
                color: "#64748B"
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
            AbstractButton {
                id: chip
                objectName: "statusChip"
                readonly property string key: card.statusKey
                readonly property bool restores: key === "DRAFT"
                implicitWidth: chipText.implicitWidth + Ui.w(12)
                implicitHeight: chipText.implicitHeight + Ui.h(4)
                enabled: restores
                onClicked: card._showRestoreBottomSheet(card.order.uniqueId)
                background: Rectangle {
                    radius: Ui.r(6)
                    color: chip.key === "CANCELLED" ? "#FFE4E6" : chip.key === "DRAFT" ? "#DBEAFE" : "#DCFCE7"
                }
                contentItem: Label {
                    id: chipText
                    objectName: "statusChipText"
                    text: qsTrId(chip.key)
                    font.pixelSize: Ui.sp(9)
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: chip.key === "CANCELLED" ? "#E11D48" : chip.key === "DRAFT" ? "#2563EB" : "#16A34A"
                }
            }
        }
        Label {
            objectName: "cardTotal"
            Layout.fillWidth: true
            text: HistoryScreens.money(card.order.total || 0)
            font.pixelSize: Ui.sp(14)
            font.weight: Font.Black
            font.strikeout: card.cancelled
            color: card.cancelled ? "#94A3B8" : "#0F172A"
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
        }
        Item { Layout.fillHeight: true }
        Label {
            objectName: "cardDate"
            Layout.fillWidth: true
            text: AppUtils.formatDateTimeForDisplay(card.order.createdAt || "")
            font.pixelSize: Ui.sp(10)
            lineHeight: 1.5
            color: "#94A3B8"
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
    }
}
