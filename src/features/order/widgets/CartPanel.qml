import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Order

// The wide screen's open cart: header with the order number, its table and the drafts link, the lines
// or the empty state, and, with lines, the totals and the two order buttons.
Rectangle {
    id: panel
    objectName: "cartPanel"

    property OrderController controller
    property DashboardStatus dashboard

    readonly property bool hasLines: controller !== null && controller.cartItems.count > 0
    readonly property string orderTitle: qsTrId("order") + " "
                                         + OrderTheme.isolated("#" + (controller && controller.currentOrderId !== "" ? controller.currentOrderId : "New"))

    radius: Ui.r(16)
    color: "white"
    border.color: OrderTheme.border

    Item {
        id: header
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: Ui.w(14)
        height: Ui.h(48)

        Row {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            spacing: Ui.w(8)
            Label {
                objectName: "orderTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: panel.orderTitle
                font.pixelSize: Ui.sp(18)
                font.bold: true
                color: OrderTheme.text
            }
            CartTableChip {
                anchors.verticalCenter: parent.verticalCenter
                label: panel.controller ? panel.controller.currentTableLabel : ""
            }
        }
        Rectangle {
            objectName: "draftOrdersLink"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            height: Ui.h(36)
            width: draftRow.implicitWidth + Ui.w(16)
            radius: Ui.r(8)
            color: "#EFF6FF"
            border.color: "#BFDBFE"
            Row {
                id: draftRow
                anchors.centerIn: parent
                spacing: Ui.w(6)
                AppIcon { name: "clipboard"; size: Ui.w(16); color: OrderTheme.accent; anchors.verticalCenter: parent.verticalCenter }
                Label { text: qsTrId("draft_orders"); color: OrderTheme.accent; font.pixelSize: Ui.sp(13); font.bold: true }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: if (panel.dashboard) panel.dashboard.changeTabIndex(5)
            }
        }
    }

    ListView {
        id: lines
        objectName: "cartList"
        anchors.top: header.bottom
        anchors.bottom: footer.visible ? footer.top : parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Ui.w(10)
        anchors.rightMargin: Ui.w(10)
        clip: true
        visible: panel.hasLines
        model: panel.controller ? panel.controller.cartItems : null
        delegate: CartLineDelegate {
            width: ListView.view.width
        }
    }

    CartEmptyState {
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        visible: !panel.hasLines
    }

    Column {
        id: footer
        objectName: "cartFooter"
        visible: panel.hasLines
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: Ui.w(14)
        spacing: Ui.h(4)

        CartSummaryRow {
            objectName: "subtotalRow"
            width: parent.width
            label: qsTrId("subtotal")
            amount: panel.controller ? panel.controller.formatMoney(panel.controller.subtotal) : ""
        }
        CartSummaryRow {
            objectName: "discountRow"
            width: parent.width
            label: qsTrId("discount")
            amount: panel.controller ? panel.controller.formatMoney(panel.controller.discountAmount) : ""
        }
        Rectangle { width: parent.width; height: 1; color: OrderTheme.border }
        CartSummaryRow {
            objectName: "totalRow"
            width: parent.width
            emphasised: true
            label: qsTrId("total")
            amount: panel.controller ? panel.controller.formatMoney(panel.controller.totalAmount) : ""
        }
        Item { width: 1; height: Ui.h(6) }
        Row {
            objectName: "cartActions"
            width: parent.width
            spacing: Ui.w(10)
            NoticeClearance.keepClear: true
            Rectangle {
                id: parkButton
                objectName: "parkOrderButton"
                width: Ui.w(96)
                height: Ui.h(56)
                radius: Ui.r(12)
                color: "white"
                border.color: OrderTheme.accent
                Column {
                    anchors.centerIn: parent
                    spacing: Ui.h(2)
                    AppIcon { name: "drafts"; size: Ui.w(18); color: OrderTheme.accent; anchors.horizontalCenter: parent.horizontalCenter }
                    Label { text: qsTrId("park_order"); color: OrderTheme.accent; font.pixelSize: Ui.sp(11); font.bold: true }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: if (panel.controller) panel.controller.startSubmitOrder(true, true)
                }
            }
            Rectangle {
                objectName: "placeOrderButton"
                width: parent.width - parkButton.width - parent.spacing
                height: Ui.h(56)
                radius: Ui.r(12)
                color: OrderTheme.accent
                Row {
                    anchors.centerIn: parent
                    spacing: Ui.w(8)
                    Label { text: qsTrId("place_order"); color: "white"; font.pixelSize: Ui.sp(16); font.bold: true }
                    AppIcon { name: "arrowForward"; size: Ui.w(18); color: "white"; anchors.verticalCenter: parent.verticalCenter }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: if (panel.controller) panel.controller.showCheckout()
                }
            }
        }
    }
}
