import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core
import Valdrin.History

// One line of the wide details: picture, name and extras, unit price, quantity, total, and the
// refund control under it at the end.
Rectangle {
    id: card
    objectName: "orderItemCard"
    property var line: ({})
    property var order: ({})
    readonly property HistoryController controller: HistoryScreens.controller()

    implicitHeight: content.implicitHeight + Ui.h(24)
    radius: Ui.r(12)
    color: "#F8FAFC"
    border.color: "#E2E8F0"

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: Ui.w(12)
        spacing: Ui.h(8)
        RowLayout {
            Layout.fillWidth: true
            spacing: Ui.w(12)
            Rectangle {
                Layout.alignment: Qt.AlignTop
                implicitWidth: Ui.r(48)
                implicitHeight: Ui.r(48)
                radius: width / 2
                clip: true
                color: "#E2E8F0"
                AppCachedImage {
                    anchors.fill: parent
                    imageUrl: card.line.image || ""
                    baseUrl: card.controller ? card.controller.baseWebsiteUrl : ""
                    cacheWidth: 150
                    cacheHeight: 150
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: 3
                spacing: Ui.h(2)
                Label {
                    objectName: "lineName"
                    Layout.fillWidth: true
                    text: card.line.productName || ""
                    font.bold: true
                    font.pixelSize: Ui.sp(14)
                    color: "#0F172A"
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
                OrderLineExtras { Layout.fillWidth: true; line: card.line }
            }
            HistoryAmountColumn {
                Layout.preferredWidth: 2
                Layout.fillWidth: true
                heading: qsTrId("unit_price")
                amount: HistoryScreens.plainAmount(card.line.price || 0)
                currency: HistoryScreens.currency()
            }
            HistoryAmountColumn {
                Layout.preferredWidth: 1
                Layout.fillWidth: true
                heading: qsTrId("quantity")
                amount: "×" + (card.line.quantity || 0)
            }
            HistoryAmountColumn {
                Layout.preferredWidth: 2
                Layout.fillWidth: true
                heading: qsTrId("total_amount")
                amount: HistoryScreens.plainAmount(card.line.total || 0)
                currency: HistoryScreens.currency()
                strong: true
            }
        }
        RefundControl {
            Layout.alignment: Qt.AlignRight
            line: card.line
            order: card.order
            wide: true
        }
    }
}
