import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Order

// The checkout of the open order, in its phone form (full page) or its wide form (the order screen's
// right panel): the same regions, rules and taps, laid out as `wide` says. It keeps nothing of the
// order; every value comes from the order controller, every tap goes to it or to CheckoutPanelState.
Rectangle {
    id: panel
    objectName: "checkoutPanel"

    property bool wide: false
    readonly property OrderController controller: OrderScreens.controller()
    readonly property bool tabletScreen: Units.tablet
    // The wide header reads the number once, when the panel is built.
    property string wideOrderNumber: ""

    function money(amount) { return OrderTheme.isolated(panel.controller ? panel.controller.formatMoney(amount) : "") }

    color: wide ? "white" : OrderTheme.page
    radius: wide ? Ui.r(16) : 0
    border.color: wide ? OrderTheme.border : "transparent"

    Component.onCompleted: {
        const id = controller ? controller.currentOrderId : ""
        wideOrderNumber = "Order Id #" + (id !== "" ? id : "New")
    }

    CheckoutPanelState { id: checkout }

    property int cancelDialogId: -1
    Connections {
        target: panel.controller
        function onCancelConfirmationRequested() {
            panel.cancelDialogId = Dialogs.openDialog(Qt.resolvedUrl("CancelOrderDialog.qml"), {})
        }
    }
    Connections {
        target: Dialogs
        function onFinished(id, result) {
            if (id !== panel.cancelDialogId)
                return
            panel.cancelDialogId = -1
            if (panel.controller)
                panel.controller.answerCancelConfirmation(result === true)
        }
    }

    // --- header
    Item {
        id: header
        objectName: "checkoutHeader"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: Ui.h(56)

        Rectangle { anchors.fill: parent; color: "white"; radius: panel.radius; visible: !panel.wide }
        Row {
            anchors.left: parent.left
            anchors.leftMargin: Ui.w(8)
            anchors.verticalCenter: parent.verticalCenter
            spacing: Ui.w(4)
            ToolButton {
                objectName: "checkoutBack"
                anchors.verticalCenter: parent.verticalCenter
                contentItem: AppIcon { name: "arrowBack"; size: Ui.w(panel.wide ? 20 : 22) }
                onClicked: if (panel.controller) panel.controller.showCart()
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTrId("checkout")
                font.pixelSize: Ui.sp(18)
                font.bold: true
                color: OrderTheme.text
            }
        }
        Label {
            objectName: "checkoutOrderNumber"
            anchors.right: parent.right
            anchors.rightMargin: Ui.w(14)
            anchors.verticalCenter: parent.verticalCenter
            text: panel.wide ? OrderTheme.isolated(panel.wideOrderNumber)
                             : qsTrId("order_id") + " " + OrderTheme.isolated("#" + (panel.controller && panel.controller.currentOrderId !== ""
                                                                                   ? panel.controller.currentOrderId : qsTrId("new")))
            font.pixelSize: Ui.sp(14)
            font.bold: true
            color: OrderTheme.accent
        }
    }

    // --- amount card: below the header on the phone, above the footer in the wide form
    Rectangle {
        id: amountCard
        objectName: "amountCard"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: scroller.anchors.leftMargin
        anchors.rightMargin: scroller.anchors.rightMargin
        y: panel.wide ? footer.y - height - Ui.h(10) : header.y + header.height + Ui.h(10)
        height: Ui.h(panel.wide && panel.tabletScreen ? 96 : 76)
        radius: Ui.r(14)
        color: panel.wide ? "#EFF6FF" : "white"
        border.color: panel.wide ? "#BFDBFE" : OrderTheme.border
        Column {
            anchors.centerIn: parent
            width: parent.width - Ui.w(20)
            spacing: Ui.h(2)
            Label {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: qsTrId("amount_to_pay") + ":"
                font.pixelSize: Ui.sp(13)
                font.bold: true
                color: OrderTheme.mutedText
            }
            Label {
                objectName: "amountToPay"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: panel.money(panel.controller ? panel.controller.totalAmount : 0)
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 8
                font.pixelSize: Ui.sp(panel.wide && panel.tabletScreen ? 30 : 24)
                font.bold: true
                color: OrderTheme.accent
            }
        }
    }

    // --- the scrolling area: order source, payment, summary
    Flickable {
        id: scroller
        objectName: "checkoutScroll"
        anchors.top: panel.wide ? header.bottom : amountCard.bottom
        anchors.topMargin: Ui.h(10)
        anchors.bottom: panel.wide ? amountCard.top : footer.top
        anchors.bottomMargin: Ui.h(10)
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Ui.w(panel.wide ? (panel.tabletScreen ? 40 : 20) : 10)
        anchors.rightMargin: anchors.leftMargin
        clip: true
        contentWidth: width
        contentHeight: body.implicitHeight
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: body
            // Clear of the clipped edge, so the cards keep their borders.
            x: 1
            width: scroller.width - 2
            spacing: Ui.h(16)

            // Order source.
            Column {
                id: sourceRegion
                objectName: "sourceRegion"
                width: parent.width
                visible: checkout.showsSourceRegion
                spacing: Ui.h(10)
                Label {
                    text: qsTrId("order_by")
                    font.pixelSize: Ui.sp(panel.wide ? 15 : 16)
                    font.bold: true
                    color: OrderTheme.text
                }
                Grid {
                    id: sourceGrid
                    objectName: "sourceGrid"
                    visible: !checkout.isTableOrder
                    width: parent.width
                    columns: 2
                    spacing: Ui.w(10)
                    readonly property real tileWidth: (width - spacing) / 2
                    Repeater {
                        model: sourceGrid.visible ? checkout.sourceTiles : []
                        delegate: CheckoutTile {
                            id: sourceTile
                            required property var modelData
                            required property int index
                            readonly property OrderController controller: OrderScreens.controller()
                            objectName: "sourceTile"
                            readonly property string sourceName: modelData.name
                            width: sourceGrid.tileWidth
                            height: width / (panel.wide ? 5 : 3.4)
                            label: modelData.label
                            imageUrl: modelData.imageUrl
                            baseUrl: sourceTile.controller ? sourceTile.controller.baseWebsiteUrl : ""
                            iconName: "fastFood"
                            selected: modelData.selected
                            iconSize: Ui.w(panel.wide ? 20 : (panel.tabletScreen ? 28 : 24))
                            fontSize: Ui.sp(panel.wide ? 12 : (panel.tabletScreen ? 15 : 13))
                            onTapped: checkout.tapSource(index)
                        }
                    }
                }
                Column {
                    objectName: "tableOrderSection"
                    visible: checkout.isTableOrder
                    width: parent.width
                    spacing: Ui.h(10)
                    CheckoutTile {
                        objectName: "tableOrderTile"
                        width: (parent.width - Ui.w(10)) / 2
                        height: width / (panel.wide ? 5 : 3.4)
                        label: qsTrId("dine_in") !== "" ? qsTrId("dine_in") : "Dine In"
                        iconName: "restaurant"
                        selected: true
                        iconSize: Ui.w(panel.wide ? 20 : 24)
                        fontSize: Ui.sp(panel.wide ? 12 : 13)
                    }
                    Rectangle {
                        width: parent.width
                        height: Ui.h(64)
                        radius: Ui.r(12)
                        color: "white"
                        border.color: OrderTheme.border
                        Row {
                            anchors.fill: parent
                            anchors.margins: Ui.w(10)
                            spacing: Ui.w(10)
                            readonly property real partWidth: checkout.waiterName !== "" ? (width - Ui.w(21)) / 2 : width
                            Row {
                                width: parent.partWidth
                                height: parent.height
                                spacing: Ui.w(8)
                                AppIcon { anchors.verticalCenter: parent.verticalCenter; name: "table"; size: Ui.w(22); color: OrderTheme.accent }
                                Column {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: parent.width - Ui.w(30)
                                    Label { text: qsTrId("table_number"); font.pixelSize: Ui.sp(11); color: OrderTheme.mutedText }
                                    Label {
                                        objectName: "tableOrderText"
                                        width: parent.width
                                        text: checkout.tableText
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                        font.pixelSize: Ui.sp(14)
                                        font.bold: true
                                        color: OrderTheme.text
                                    }
                                }
                            }
                            Rectangle {
                                visible: checkout.waiterName !== ""
                                width: 1
                                height: parent.height
                                color: OrderTheme.border
                            }
                            Row {
                                visible: checkout.waiterName !== ""
                                width: parent.partWidth
                                height: parent.height
                                spacing: Ui.w(8)
                                AppIcon { anchors.verticalCenter: parent.verticalCenter; name: "person"; size: Ui.w(22); color: OrderTheme.accent }
                                Column {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: parent.width - Ui.w(30)
                                    Label { text: qsTrId("waiter"); font.pixelSize: Ui.sp(11); color: OrderTheme.mutedText }
                                    Label {
                                        objectName: "waiterText"
                                        width: parent.width
                                        text: checkout.waiterName
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                        font.pixelSize: Ui.sp(14)
                                        font.bold: true
                                        color: OrderTheme.text
                                    }
                                }
                            }
                        }
                    }
                }
            }

            // Payment, cash and the discount button.
            Column {
                id: paymentRegion
                objectName: "paymentRegion"
                width: parent.width
                visible: checkout.showsPaymentRegion
                spacing: Ui.h(10)
                Label {
                    text: qsTrId("select_payment")
                    font.pixelSize: Ui.sp(panel.wide ? 15 : 16)
                    font.bold: true
                    color: OrderTheme.text
                }
                Button {
                    objectName: "loadPaymentMethods"
                    visible: checkout.paymentTiles.length === 0
                    flat: true
                    onClicked: if (panel.controller) panel.controller.startLoadCheckoutSources()
                    contentItem: Row {
                        spacing: Ui.w(6)
                        AppIcon { name: "refresh"; size: Ui.w(18); color: OrderTheme.accent; anchors.verticalCenter: parent.verticalCenter }
                        Label { text: "Load Payment Methods"; color: OrderTheme.accent; font.pixelSize: Ui.sp(14); font.bold: true }
                    }
                }
                Grid {
                    id: paymentGrid
                    objectName: "paymentGrid"
                    visible: checkout.paymentTiles.length > 0
                    width: parent.width
                    columns: 3
                    spacing: Ui.w(10)
                    readonly property real tileWidth: (width - 2 * spacing) / 3
                    Repeater {
                        model: checkout.paymentTiles
                        delegate: CheckoutTile {
                            id: paymentTile
                            required property var modelData
                            required property int index
                            readonly property OrderController controller: OrderScreens.controller()
                            objectName: "paymentTile"
                            readonly property string methodName: modelData.name
                            width: paymentGrid.tileWidth
                            height: width / (panel.wide ? 2.2 : (panel.tabletScreen ? 1.5 : 2))
                            stacked: true
                            label: modelData.label
                            imageUrl: modelData.imageUrl
                            baseUrl: paymentTile.controller ? paymentTile.controller.baseWebsiteUrl : ""
                            iconName: "payment"
                            selected: modelData.selected
                            iconSize: Ui.w(panel.wide ? 18 : (panel.tabletScreen ? 28 : 22))
                            fontSize: Ui.sp(panel.wide ? 11 : (panel.tabletScreen ? 14 : 12))
                            onTapped: checkout.tapPayment(index)
                        }
                    }
                }
                // Made anew each time cash is chosen, so the field starts empty.
                Loader {
                    objectName: "cashFields"
                    width: parent.width
                    active: checkout.showsCashFields
                    visible: active
                    sourceComponent: Row {
                        spacing: Ui.w(12)
                        Column {
                            width: (parent.width - parent.spacing) / 2
                            spacing: Ui.h(6)
                            Label { text: qsTrId("collected_amount"); font.pixelSize: Ui.sp(13); color: OrderTheme.text }
                            TextField {
                                objectName: "cashField"
                                width: parent.width
                                height: Ui.h(panel.wide ? 35 : 42)
                                font.pixelSize: Ui.sp(14)
                                inputMethodHints: Qt.ImhFormattedNumbersOnly
                                onTextChanged: checkout.cashTextChanged(text)
                            }
                        }
                        Column {
                            width: (parent.width - parent.spacing) / 2
                            spacing: Ui.h(6)
                            Label {
                                objectName: "changeLabel"
                                width: parent.width
                                // Its line stays level with the collected amount's: a longer
                                // label ("Amount To Be Refunded") draws smaller, not cut.
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: Math.round(Ui.sp(9))
                                elide: Text.ElideRight
                                text: checkout.changeLabel
                                font.pixelSize: Ui.sp(13)
                                color: checkout.changeLabelRed ? OrderTheme.error : OrderTheme.text
                            }
                            Rectangle {
                                objectName: "changeBox"
                                readonly property string boxState: checkout.changeState
                                width: parent.width
                                height: Ui.h(panel.wide ? 35 : 40)
                                radius: Ui.r(8)
                                color: boxState === "due" ? "#FFEBEE" : (boxState === "refund" ? "#E8F5E9" : "white")
                                border.color: boxState === "due" ? OrderTheme.error : (boxState === "refund" ? "#2E7D32" : OrderTheme.disabled)
                                Label {
                                    objectName: "changeText"
                                    anchors.centerIn: parent
                                    text: checkout.changeText === "" ? "" : OrderTheme.isolated(checkout.changeText)
                                    font.pixelSize: Ui.sp(14)
                                    font.bold: true
                                    color: parent.boxState === "due" ? OrderTheme.error : "#2E7D32"
                                }
                            }
                        }
                    }
                }
                Button {
                    id: discountButton
                    objectName: "discountButton"
                    width: parent.width
                    height: Ui.h(44)
                    onClicked: checkout.openDiscount()
                    background: Rectangle {
                        radius: Ui.r(10)
                        color: discountButton.down ? OrderTheme.paleAccent : "white"
                        border.color: OrderTheme.accent
                    }
                    contentItem: Row {
                        spacing: Ui.w(8)
                        leftPadding: (discountButton.availableWidth - implicitWidth) / 2
                        AppIcon { name: "tag"; size: Ui.w(18); color: OrderTheme.accent; anchors.verticalCenter: parent.verticalCenter }
                        Label { text: qsTrId("discount"); color: OrderTheme.accent; font.pixelSize: Ui.sp(panel.wide ? 13 : 15); font.bold: true; anchors.verticalCenter: parent.verticalCenter }
                    }
                }
            }

            // Order summary.
            Rectangle {
                objectName: "orderSummary"
                width: parent.width
                height: summary.implicitHeight + Ui.h(20)
                radius: Ui.r(12)
                color: "white"
                border.color: OrderTheme.border
                Column {
                    id: summary
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.margins: Ui.w(14)
                    spacing: Ui.h(4)
                    CartSummaryRow {
                        objectName: "totalItemsRow"
                        width: parent.width
                        label: qsTrId("total_items")
                        amount: panel.controller ? String(panel.controller.cartItems.count) : "0"
                    }
                    Rectangle { width: parent.width; height: 1; color: OrderTheme.border }
                    CartSummaryRow {
                        objectName: "totalQuantityRow"
                        width: parent.width
                        label: qsTrId("total_quantity")
                        amount: panel.controller ? String(panel.controller.cartCount) : "0"
                    }
                    Rectangle { width: parent.width; height: 1; color: OrderTheme.border }
                    CartSummaryRow {
                        objectName: "checkoutSubtotalRow"
                        width: parent.width
                        label: qsTrId("subtotal")
                        amount: panel.money(panel.controller ? panel.controller.subtotal : 0)
                    }
                    Rectangle { width: parent.width; height: 1; color: OrderTheme.border; visible: checkoutDiscountRow.visible }
                    CartSummaryRow {
                        id: checkoutDiscountRow
                        objectName: "checkoutDiscountRow"
                        width: parent.width
                        visible: panel.controller !== null && panel.controller.discountAmount > 0
                        label: qsTrId("discount")
                        amount: "- " + panel.money(panel.controller ? panel.controller.discountAmount : 0)
                        valueColor: OrderTheme.error
                    }
                    Rectangle { width: parent.width; height: 1; color: OrderTheme.border; visible: checkoutDeliveryRow.visible }
                    CartSummaryRow {
                        id: checkoutDeliveryRow
                        objectName: "checkoutDeliveryRow"
                        width: parent.width
                        visible: checkout.showsDeliveryRow
                        label: qsTrId("delivery_amount")
                        amount: panel.money(panel.controller ? panel.controller.deliveryCharge : 0)
                        valueColor: panel.wide ? OrderTheme.error : OrderTheme.text
                    }
                }
            }
        }
    }

    // --- footer
    Row {
        id: footer
        objectName: "checkoutFooter"
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: Ui.w(12)
        height: Ui.h(52)
        spacing: Ui.w(10)
        NoticeClearance.keepClear: true
        readonly property real buttonWidth: (width - 2 * spacing) / 3
        readonly property bool loading: panel.controller !== null
                                        && (panel.controller.isLoading || panel.controller.isSubmitting)

        CheckoutFooterButton {
            objectName: "cancelButton"
            width: footer.buttonWidth
            height: parent.height
            fill: OrderTheme.error
            iconName: "close"
            text: qsTrId("cancel")
            enabled: !footer.loading
            onClicked: if (panel.controller) panel.controller.startCancelCheckoutAndOrder()
        }
        CheckoutFooterButton {
            objectName: "draftButton"
            width: footer.buttonWidth
            height: parent.height
            fill: "#424242"
            text: qsTrId("draft")
            enabled: !footer.loading
            onClicked: if (panel.controller) panel.controller.startSubmitOrder(true, true)
        }
        CheckoutFooterButton {
            objectName: "submitButton"
            width: footer.buttonWidth
            height: parent.height
            fill: OrderTheme.accent
            iconName: "check"
            text: qsTrId("submit")
            busy: footer.loading
            enabled: checkout.submitEnabled
            onClicked: if (panel.controller) panel.controller.startSubmitOrder(false)
        }
    }
}
