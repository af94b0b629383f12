import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Order

// One cart line of both cart lists: picture, title, unit price, the chosen variation, add-ons and
// note, and on the trailing side the stepper with its editable quantity, Remove and, when the
// owner allows it, Edit.
Item {
    id: line
    objectName: "cartLine"

    property int row: -1
    property string title
    property string formattedPrice
    property int cartQuantity: 0
    // The roles an edit of the line changes; the details follow them.
    property var selectedAddonIds
    property string specialRequest
    property string variationSummary
    // The owner's edit rule; no Edit control without it.
    property bool editable: info.canEdit === true

    signal increment()
    signal decrement()
    signal remove()
    signal edit()

    readonly property OrderController controller: OrderScreens.controller()
    readonly property var info: {
        line.selectedAddonIds
        line.specialRequest
        line.variationSummary
        line.cartQuantity
        return row >= 0 ? OrderScreens.cartLine(row) : ({})
    }
    readonly property int maxAvailable: {
        if (!controller)
            return 0
        controller.cartCount
        controller.cartItems.count
        return OrderScreens.maxAvailableForCartLine(row)
    }
    readonly property bool plusEnabled: cartQuantity < maxAvailable

    implicitHeight: Math.max(details.implicitHeight, actions.implicitHeight, picture.height) + Ui.h(20)

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: Ui.h(4)
        anchors.bottomMargin: Ui.h(4)
        radius: Ui.r(10)
        color: "white"
        border.color: OrderTheme.border
    }

    Rectangle {
        id: picture
        anchors.left: parent.left
        anchors.leftMargin: Ui.w(10)
        anchors.verticalCenter: parent.verticalCenter
        width: Ui.w(Units.tablet ? 52 : 56)
        height: width
        radius: Ui.r(8)
        clip: true
        color: OrderTheme.page
        AppCachedImage {
            anchors.fill: parent
            imageUrl: line.info.imageUrl || ""
            baseUrl: line.controller ? line.controller.baseWebsiteUrl : ""
            cacheWidth: 150
            cacheHeight: 150
        }
    }

    Column {
        id: details
        objectName: "cartLineDetails"
        anchors.left: picture.right
        anchors.leftMargin: Ui.w(10)
        anchors.right: actions.left
        anchors.rightMargin: Ui.w(8)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Ui.h(2)

        Label {
            objectName: "cartLineTitle"
            horizontalAlignment: Text.AlignLeft
            width: parent.width
            text: line.title
            font.family: OrderTheme.fontFamily
            font.bold: true
            font.pixelSize: Ui.sp(14)
            elide: Text.ElideRight
            maximumLineCount: 1
            color: OrderTheme.text
        }
        Label {
            objectName: "cartLinePrice"
            horizontalAlignment: Text.AlignLeft
            width: parent.width
            text: line.formattedPrice
            font.family: OrderTheme.fontFamily
            font.pixelSize: Ui.sp(12)
            color: OrderTheme.mutedText
            elide: Text.ElideRight
        }
        Repeater {
            model: line.info.variationRows || []
            delegate: Row {
                required property string modelData
                spacing: Ui.w(5)
                width: details.width
                Rectangle { width: Ui.w(5); height: width; radius: width / 2; color: OrderTheme.accent; anchors.verticalCenter: parent.verticalCenter }
                Label {
                    objectName: "variationRow"
                    horizontalAlignment: Text.AlignLeft
                    width: parent.width - Ui.w(10)
                    text: modelData
                    color: OrderTheme.accent
                    font.family: OrderTheme.fontFamily
                    font.pixelSize: Ui.sp(11)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }
        Repeater {
            model: line.info.addonRows || []
            delegate: Item {
                required property var modelData
                width: details.width
                height: addonName.implicitHeight
                // Anchored, not placed at x 0, so that it stands at the start of the line in Arabic too and
                // the name beside it stays inside the column.
                Rectangle { id: dot; anchors.left: parent.left; width: Ui.w(5); height: width; radius: width / 2; color: OrderTheme.accent; anchors.verticalCenter: parent.verticalCenter }
                Label {
                    id: addonName
                    objectName: "addonRowName"
                    horizontalAlignment: Text.AlignLeft
                    anchors.left: dot.right
                    anchors.leftMargin: Ui.w(5)
                    anchors.right: addonAmount.left
                    anchors.rightMargin: Ui.w(4)
                    text: modelData.name
                    font.family: OrderTheme.fontFamily
                    font.pixelSize: Ui.sp(11)
                    color: "#374151"
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Label {
                    id: addonAmount
                    objectName: "addonRowAmount"
                    anchors.right: parent.right
                    text: OrderTheme.isolated(modelData.amount)
                    font.family: OrderTheme.fontFamily
                    font.pixelSize: Ui.sp(11)
                    color: "#374151"
                }
            }
        }
        Label {
            objectName: "cartLineNote"
            horizontalAlignment: Text.AlignLeft
            visible: line.info.hasNote === true
            width: parent.width
            text: qsTrId("note") + ": " + (line.info.note || "")
            font.family: OrderTheme.fontFamily
            font.italic: true
            font.pixelSize: Ui.sp(11)
            color: OrderTheme.mutedText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }

    Column {
        id: actions
        anchors.right: parent.right
        anchors.rightMargin: Ui.w(10)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Ui.h(6)

        Rectangle {
            objectName: "cartLineStepper"
            anchors.right: parent.right
            width: stepperRow.implicitWidth + Ui.w(4)
            height: Ui.h(Units.tablet ? 34 : 32)
            radius: Ui.r(8)
            color: "white"
            border.color: OrderTheme.accent
            Row {
                id: stepperRow
                anchors.centerIn: parent
                Item {
                    objectName: "cartLineMinus"
                    width: Ui.w(28)
                    height: Ui.h(30)
                    AppIcon { anchors.centerIn: parent; name: "minus"; size: Ui.w(16); color: OrderTheme.accent }
                    MouseArea { anchors.fill: parent; onClicked: line.decrement() }
                }
                EditableQtyField {
                    width: Ui.w(38)
                    height: Ui.h(30)
                    quantity: line.cartQuantity
                    onQuantitySubmitted: value => OrderScreens.updateCartLineQuantity(line.row, value)
                }
                Item {
                    objectName: "cartLinePlus"
                    readonly property bool active: line.plusEnabled
                    width: Ui.w(28)
                    height: Ui.h(30)
                    AppIcon { anchors.centerIn: parent; name: "plus"; size: Ui.w(16); color: parent.active ? OrderTheme.accent : OrderTheme.disabled }
                    MouseArea { anchors.fill: parent; onClicked: if (parent.active) line.increment() }
                }
            }
        }
        Row {
            anchors.right: parent.right
            spacing: Ui.w(10)
            Row {
                objectName: "removeAction"
                spacing: Ui.w(3)
                AppIcon { name: "delete"; size: Ui.w(14); color: OrderTheme.error; anchors.verticalCenter: parent.verticalCenter }
                Label { text: qsTrId("remove"); color: OrderTheme.error; font.family: OrderTheme.fontFamily; font.pixelSize: Ui.sp(12) }
                TapHandler { onTapped: line.remove() }
            }
            Row {
                objectName: "editAction"
                visible: line.editable
                spacing: Ui.w(3)
                AppIcon { name: "edit"; size: Ui.w(14); color: OrderTheme.accent; anchors.verticalCenter: parent.verticalCenter }
                Label { text: qsTrId("edit"); color: OrderTheme.accent; font.family: OrderTheme.fontFamily; font.pixelSize: Ui.sp(12) }
                TapHandler { onTapped: line.edit() }
            }
        }
    }
}
