import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Order

// A catalogue card, in the phone form or the wide one: picture with its badge, title, description,
// price and the add button that becomes a stepper once the cart holds the product.
Rectangle {
    id: card
    objectName: "productCard"

    property bool wide: false
    // The list and row the card shows; the roles below come from the same row.
    property var list
    property int row: -1
    property string title
    property string formattedPrice
    property int cartQuantity: 0
    property bool inStock: true

    signal add()
    signal increment()
    signal decrement()

    readonly property OrderController controller: OrderScreens.controller()
    readonly property var info: list && row >= 0 ? OrderScreens.productCard(list, row) : ({})
    // The back office sent no price the till sells at: shown as unavailable, and a tap lets the
    // controller say so.
    readonly property bool priceMissing: info.priceMissing === true
    readonly property bool available: inStock && !priceMissing
    // Follows the cart by itself: any change of the cart lines may move the limit.
    readonly property int stockLimit: {
        if (!controller)
            return 0
        controller.cartCount
        controller.cartItems.count
        return OrderScreens.stockLimitForProduct(list, row)
    }
    readonly property bool plusEnabled: cartQuantity < stockLimit
    readonly property string badgeText: wide ? (info.wideBadge ? qsTrId("offer") : "")
                                             : (info.phoneBadge ? qsTrId(info.phoneBadge) : "")
    readonly property color badgeColor: wide || info.phoneBadge === "hot" ? OrderTheme.orange : OrderTheme.error

    radius: Ui.r(12)
    color: "white"
    border.color: OrderTheme.border
    opacity: available ? 1 : 0.6
    clip: true

    function tapped() {
        if (priceMissing) {
            add()
            return
        }
        if (!inStock)
            return
        if (cartQuantity <= 0)
            add()
        else
            increment()
    }

    MouseArea {
        objectName: "cardTapArea"
        anchors.fill: parent
        onClicked: card.tapped()
    }

    Item {
        id: picture
        objectName: "productPicture"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: card.wide ? card.height * 4 / 7 : Math.max(0, card.height - details.implicitHeight - Ui.h(16))

        AppCachedImage {
            anchors.fill: parent
            imageUrl: card.info.imageUrl || ""
            baseUrl: card.controller ? card.controller.baseWebsiteUrl : ""
            cacheWidth: 300
            cacheHeight: 300
        }

        Rectangle {
            objectName: "productBadge"
            visible: card.badgeText !== ""
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: Ui.w(6)
            radius: Ui.r(6)
            color: card.badgeColor
            width: badgeLabel.implicitWidth + Ui.w(12)
            height: badgeLabel.implicitHeight + Ui.h(4)
            Label {
                id: badgeLabel
                objectName: "productBadgeText"
                anchors.centerIn: parent
                text: card.badgeText
                color: "white"
                font.family: OrderTheme.fontFamily
                font.pixelSize: Ui.sp(card.wide ? 11 : 10)
                font.bold: true
            }
        }

        Rectangle {
            objectName: "outOfStockVeil"
            anchors.fill: parent
            visible: !card.available
            color: Qt.rgba(0, 0, 0, 0.55)
            Rectangle {
                anchors.centerIn: parent
                radius: Ui.r(6)
                color: "#B71C1C"
                width: stockLabel.implicitWidth + Ui.w(14)
                height: stockLabel.implicitHeight + Ui.h(6)
                Label {
                    id: stockLabel
                    anchors.centerIn: parent
                    text: card.priceMissing ? qsTrId("price_missing") : qsTrId("out_of_stock")
                    color: "white"
                    font.family: OrderTheme.fontFamily
                    font.pixelSize: Ui.sp(card.wide ? 12 : 11)
                    font.bold: true
                }
            }
        }
    }

    Item {
        id: details
        anchors.top: picture.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Ui.w(8)
        implicitHeight: titleText.implicitHeight + descriptionText.implicitHeight + priceRow.implicitHeight + Ui.h(8)

        Label {
            id: titleText
            objectName: "productTitle"
            anchors.top: parent.top
            width: parent.width
            height: card.wide ? Ui.sp(16) * 1.5 : implicitHeight
            text: card.title
            font.family: OrderTheme.fontFamily
            font.bold: true
            font.pixelSize: Ui.sp(card.wide ? 15 : 13)
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: card.wide ? 10 : 8
            maximumLineCount: card.wide ? 1 : 2
            wrapMode: card.wide ? Text.NoWrap : Text.Wrap
            elide: Text.ElideRight
            color: OrderTheme.text
        }
        Label {
            id: descriptionText
            objectName: "productDescription"
            anchors.top: titleText.bottom
            width: parent.width
            text: card.info.description ? card.info.description : qsTrId("n_a")
            font.family: OrderTheme.fontFamily
            font.pixelSize: Ui.sp(card.wide ? 12 : 11)
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: card.wide ? 10 : 8
            maximumLineCount: 1
            elide: Text.ElideRight
            color: OrderTheme.mutedText
        }

        // The price and the add button or stepper share one line whatever the cart holds, so the
        // picture keeps its height; a price too long for what the stepper leaves shrinks to fit.
        Item {
            id: priceRow
            anchors.bottom: parent.bottom
            width: parent.width
            implicitHeight: Math.max(priceColumn.implicitHeight, quantityControl.height)
            height: implicitHeight

            Column {
                id: priceColumn
                anchors.left: parent.left
                anchors.right: quantityControl.left
                anchors.rightMargin: Ui.w(4)
                anchors.verticalCenter: parent.verticalCenter
                Label {
                    objectName: "productPrice"
                    width: parent.width
                    text: card.formattedPrice
                    font.family: OrderTheme.fontFamily
                    font.bold: true
                    font.weight: card.wide ? Font.ExtraBold : Font.Bold
                    font.pixelSize: Ui.sp(card.wide ? 14 : 13)
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: card.wide ? 10 : 9
                    maximumLineCount: 1
                    color: OrderTheme.accent
                }
                Label {
                    objectName: "struckPrice"
                    visible: (card.info.struckPrice || "") !== ""
                    width: parent.width
                    text: card.info.struckPrice || ""
                    font.family: OrderTheme.fontFamily
                    font.strikeout: true
                    font.pixelSize: Ui.sp(10)
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 7
                    maximumLineCount: 1
                    color: OrderTheme.mutedText
                }
            }

            Item {
                id: quantityControl
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                readonly property bool showStepper: card.cartQuantity >= 1
                // The stepper's minus and plus: narrower than high on a phone card, which leaves
                // the price more room.
                readonly property real stepWidth: card.wide ? height : Ui.w(24)
                height: Ui.w(card.wide ? 34 : 30)
                width: showStepper ? stepper.implicitWidth : addButton.width
                Behavior on width { NumberAnimation { duration: 300; easing.type: Easing.OutCubic } }

                Rectangle {
                    id: addButton
                    objectName: "add_btn"
                    anchors.right: parent.right
                    width: parent.height
                    height: parent.height
                    radius: Ui.r(8)
                    color: card.available ? OrderTheme.paleAccent : "#E5E7EB"
                    opacity: quantityControl.showStepper ? 0 : 1
                    visible: opacity > 0
                    scale: quantityControl.showStepper ? 0.4 : 1
                    transformOrigin: Item.Right
                    Behavior on opacity { NumberAnimation { duration: 300 } }
                    Behavior on scale { NumberAnimation { duration: 300 } }
                    AppIcon {
                        anchors.centerIn: parent
                        name: "plus"
                        size: parent.height * 0.6
                        color: card.available ? OrderTheme.accent : OrderTheme.disabled
                    }
                    MouseArea {
                        anchors.fill: parent
                        enabled: !quantityControl.showStepper
                        onClicked: card.tapped()
                    }
                }

                Rectangle {
                    id: stepper
                    objectName: "stepper"
                    anchors.right: parent.right
                    height: parent.height
                    implicitWidth: stepperRow.implicitWidth + Ui.w(4)
                    width: implicitWidth
                    radius: Ui.r(8)
                    color: OrderTheme.paleAccent
                    opacity: quantityControl.showStepper ? 1 : 0
                    visible: opacity > 0
                    scale: quantityControl.showStepper ? 1 : 0.4
                    transformOrigin: Item.Right
                    Behavior on opacity { NumberAnimation { duration: 300 } }
                    Behavior on scale { NumberAnimation { duration: 300 } }

                    Row {
                        id: stepperRow
                        anchors.centerIn: parent
                        Item {
                            objectName: "stepperMinus"
                            width: quantityControl.stepWidth
                            height: stepper.height
                            AppIcon { anchors.centerIn: parent; name: "minus"; size: parent.height * 0.55; color: OrderTheme.accent }
                            MouseArea { anchors.fill: parent; enabled: quantityControl.showStepper; onClicked: card.decrement() }
                        }
                        Label {
                            objectName: "stepperQuantity"
                            anchors.verticalCenter: parent.verticalCenter
                            text: String(card.cartQuantity)
                            font.family: OrderTheme.fontFamily
                            font.bold: true
                            font.pixelSize: Ui.sp(card.wide ? 14 : 13)
                            color: OrderTheme.accent
                            horizontalAlignment: Text.AlignHCenter
                            width: Math.max(implicitWidth, Ui.w(card.wide ? 16 : 12))
                        }
                        Item {
                            objectName: "stepperPlus"
                            readonly property bool active: card.plusEnabled
                            width: quantityControl.stepWidth
                            height: stepper.height
                            AppIcon {
                                anchors.centerIn: parent
                                name: "plus"
                                size: parent.height * 0.55
                                color: parent.active ? OrderTheme.accent : OrderTheme.disabled
                            }
                            MouseArea {
                                anchors.fill: parent
                                enabled: quantityControl.showStepper
                                onClicked: if (parent.active) card.increment()
                            }
                        }
                    }
                }
            }
        }
    }
}
