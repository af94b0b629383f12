import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core
import Valdrin.History

// One order of the wide table. Drafts offer Restore and Delete; other orders the details and, with
// the print right, the receipt.
Item {
    id: line
    objectName: "historyRow"

    required property int index
    required property var row
    property Item view

    readonly property bool draft: row.isDraft === "1"
    property HistoryController controller

    height: Ui.h(56)

    function openDetails() {
        if (line.controller)
            line.controller.goToOrderDetails(line.row)
    }

    Row {
        anchors.fill: parent
        anchors.leftMargin: Ui.w(12)
        anchors.rightMargin: Ui.w(12)

        HistoryCell {
            objectName: "snCell"
            width: line.view.columnWidth(0, parent.width)
            text: line.index + 1
            color: "#94A3B8"
        }
        Item {
            width: line.view.columnWidth(1, parent.width)
            height: parent.height
            Label {
                objectName: "orderIdCell"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width - Ui.w(4))
                text: "#" + line.row.uniqueId
                color: "#2563EB"
                font.pixelSize: Ui.sp(13)
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                TapHandler { onTapped: line.openDetails() }
            }
        }
        HistoryCell {
            objectName: "dateCell"
            width: line.view.columnWidth(2, parent.width)
            text: AppUtils.formatDateTimeForDisplay(line.row.createdAt || "")
        }
        HistoryCell {
            objectName: "discountCell"
            width: line.view.columnWidth(3, parent.width)
            text: HistoryScreens.discountCell(line.row.discount || 0)
            color: "#DC2626"
        }
        HistoryCell {
            objectName: "totalCell"
            width: line.view.columnWidth(4, parent.width)
            text: HistoryScreens.totalCell(line.row.total || 0)
            font.weight: Font.DemiBold
        }
        HistoryCell {
            objectName: "orderByCell"
            width: line.view.columnWidth(5, parent.width)
            text: HistoryScreens.orderByText(line.row)
        }
        Item {
            width: line.view.columnWidth(6, parent.width)
            height: parent.height
            Rectangle {
                readonly property bool refunded: (line.row.refundedTotal || 0) > 0
                anchors.centerIn: parent
                width: refundedText.implicitWidth + Ui.w(16)
                height: Ui.h(24)
                radius: height / 2
                color: refunded ? "#FFEDD5" : "#F1F5F9"
                Label {
                    id: refundedText
                    objectName: "refundedBadge"
                    anchors.centerIn: parent
                    text: parent.refunded ? qsTrId("yes_label") : "-"
                    color: parent.refunded ? "#EA580C" : "#94A3B8"
                    font.pixelSize: Ui.sp(11)
                    font.bold: true
                }
            }
        }
        Item {
            width: line.view.columnWidth(7, parent.width)
            height: parent.height
            RowLayout {
                anchors.fill: parent
                visible: line.draft
                spacing: Ui.w(6)
                Item { Layout.fillWidth: true }
                Button {
                    id: restore
                    objectName: "restoreButton"
                    implicitHeight: Ui.h(32)
                    onClicked: line.view.openRestore(line.row.uniqueId)
                    background: Rectangle {
                        radius: Ui.r(8)
                        color: restore.down ? "#EFF6FF" : "white"
                        border.color: "#2563EB"
                    }
                    contentItem: Row {
                        spacing: Ui.w(4)
                        AppIcon { name: "restore"; size: Ui.sp(14); color: "#2563EB"; anchors.verticalCenter: parent.verticalCenter }
                        Label {
                            text: qsTrId("restore")
                            color: "#2563EB"
                            font.pixelSize: Ui.sp(12)
                            font.weight: Font.DemiBold
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
                HistoryIconButton {
                    objectName: "deleteButton"
                    iconName: "delete"
                    iconColor: "#DC2626"
                    tip: qsTrId("delete_order")
                    onClicked: if (line.controller) line.controller.deleteOrder(line.row.uniqueId)
                }
            }
            RowLayout {
                anchors.fill: parent
                visible: !line.draft
                Item { Layout.fillWidth: true }
                HistoryIconButton {
                    objectName: "viewButton"
                    iconName: "eye"
                    onClicked: line.openDetails()
                }
                Item { Layout.fillWidth: true }
                HistoryIconButton {
                    objectName: "printButton"
                    visible: line.view.showsPrint
                    iconName: "printer"
                    onClicked: if (line.controller) line.controller.printOrderReceipt(line.row.uniqueId)
                }
                Item { Layout.fillWidth: true; visible: line.view.showsPrint }
            }
        }
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: "#F1F5F9"
    }
}
