import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Order

// The phone cart page: the dashboard's order controller's lines, the totals and the way on to
// checkout. It stays open when its last line goes.
Page {
    id: view
    objectName: "mobileCartView"
    font.family: OrderTheme.fontFamily
    background: Rectangle { color: OrderTheme.page }

    readonly property OrderController controller: OrderScreens.controller()
    readonly property bool hasLines: controller !== null && controller.cartItems.count > 0

    TapHandler {
        onTapped: focusSink.forceActiveFocus()
    }
    Item { id: focusSink }

    header: ToolBar {
        height: Ui.h(56)
        background: Rectangle { color: "white" }
        ToolButton {
            id: back
            objectName: "cartBackButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            contentItem: AppIcon { name: "arrowBack"; size: Ui.w(22) }
            onClicked: Navigator.pop()
        }
        Label {
            id: cartTitle
            objectName: "mobileCartTitle"
            anchors.centerIn: parent
            text: qsTrId("cart")
            font.pixelSize: Ui.sp(18)
            font.bold: true
            color: OrderTheme.text
        }
        // The order title and the table chip keep to the trailing side of the centred title: on a
        // narrow bar the order title's letters shrink to leave the chip its room.
        Row {
            id: orderTitleRow
            readonly property real room: parent.width / 2 - cartTitle.implicitWidth / 2 - Ui.w(20)
            anchors.right: parent.right
            anchors.rightMargin: Ui.w(12)
            anchors.verticalCenter: parent.verticalCenter
            spacing: Ui.w(6)
            Label {
                objectName: "mobileOrderTitle"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, Math.min(implicitWidth, orderTitleRow.room - tableChip.width
                                            - (tableChip.visible ? orderTitleRow.spacing : 0)))
                text: qsTrId("order") + " " + OrderTheme.isolated("#" + (view.controller && view.controller.currentOrderId !== "" ? view.controller.currentOrderId : "New"))
                font.pixelSize: Ui.sp(13)
                font.bold: true
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: Ui.sp(9)
                elide: Text.ElideRight
                color: OrderTheme.accent
            }
            CartTableChip {
                id: tableChip
                anchors.verticalCenter: parent.verticalCenter
                label: view.controller ? view.controller.currentTableLabel : ""
            }
        }
    }

    ListView {
        objectName: "mobileCartList"
        anchors.top: parent.top
        anchors.bottom: footer.visible ? footer.top : parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: Ui.w(10)
        clip: true
        visible: view.hasLines
        model: view.controller ? view.controller.cartItems : null
        delegate: CartLineDelegate {
            width: ListView.view.width
        }
    }

    CartEmptyState {
        anchors.fill: parent
        visible: !view.hasLines
        pictureSize: Ui.w(160)
    }

    Rectangle {
        id: footer
        objectName: "mobileCartFooter"
        visible: view.hasLines
        anchors.bottom: parent.bottom
        width: parent.width
        height: footerColumn.implicitHeight + Ui.h(28)
        color: "white"
        Rectangle {
            anchors.bottom: parent.top
            width: parent.width
            height: Ui.h(4)
            gradient: Gradient {
                GradientStop { position: 0; color: "#00000000" }
                GradientStop { position: 1; color: "#14000000" }
            }
        }

        Column {
            id: footerColumn
            anchors.centerIn: parent
            width: parent.width - Ui.w(32)
            spacing: Ui.h(4)
            CartSummaryRow {
                width: parent.width
                label: qsTrId("subtotal")
                amount: view.controller ? view.controller.formatMoney(view.controller.subtotal) : ""
            }
            CartSummaryRow {
                objectName: "mobileDiscountRow"
                width: parent.width
                visible: view.controller !== null && view.controller.discountAmount > 0
                label: qsTrId("discount")
                amount: view.controller ? "-" + view.controller.formatMoney(view.controller.discountAmount) : ""
                valueColor: OrderTheme.error
            }
            CartSummaryRow {
                objectName: "mobileDeliveryRow"
                width: parent.width
                visible: view.controller !== null && view.controller.deliveryCharge > 0
                label: qsTrId("delivery_amount")
                amount: view.controller ? view.controller.formatMoney(view.controller.deliveryCharge) : ""
            }
            Rectangle { width: parent.width; height: 1; color: OrderTheme.border }
            CartSummaryRow {
                width: parent.width
                emphasised: true
                label: qsTrId("total")
                amount: view.controller ? view.controller.formatMoney(view.controller.totalAmount) : ""
            }
            Item { width: 1; height: Ui.h(6) }
            Rectangle {
                objectName: "mobilePlaceOrderButton"
                NoticeClearance.keepClear: true
                width: parent.width
                height: Ui.h(52)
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
                    onClicked: {
                        const order = view.controller
                        Navigator.pop()
                        if (order)
                            order.showCheckout()
                    }
                }
            }
        }
    }
}
