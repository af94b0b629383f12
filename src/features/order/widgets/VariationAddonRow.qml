import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Order

// One offered add-on of the picker: its tick, name, price per unit and a stepper bounded by its maximum
// (0: none).
Rectangle {
    id: row
    property VariationPickerState picker
    property var addon: ({})
    readonly property int quantity: addon.quantity || 0
    readonly property bool ticked: quantity > 0
    readonly property bool canAdd: addon.max === 0 || quantity < addon.max

    height: Ui.h(60)
    radius: Ui.r(10)
    color: ticked ? "#EFF6FF" : "white"
    border.width: ticked ? 1.5 : 1
    border.color: ticked ? "#2563EB" : OrderTheme.border

    CheckBox {
        id: tick
        objectName: "variationAddonTick"
        anchors.left: parent.left
        anchors.leftMargin: Ui.w(6)
        anchors.verticalCenter: parent.verticalCenter
        checked: row.ticked
        onToggled: row.picker.setAddonTicked(row.addon.id, checked)
    }
    Column {
        anchors.left: tick.right
        anchors.right: stepper.left
        anchors.rightMargin: Ui.w(8)
        anchors.verticalCenter: parent.verticalCenter
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignLeft
            text: row.addon.name || ""
            elide: Text.ElideRight
            font.pixelSize: Ui.sp(14)
            font.bold: row.ticked
            color: OrderTheme.text
        }
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignLeft
            text: row.addon.priceText || ""
            font.pixelSize: Ui.sp(12)
            color: "#2563EB"
        }
    }
    Row {
        id: stepper
        anchors.right: parent.right
        anchors.rightMargin: Ui.w(8)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Ui.w(6)
        Rectangle {
            objectName: "variationAddonMinus"
            width: Ui.w(28)
            height: width
            radius: width / 2
            color: "#F3F4F6"
            AppIcon { anchors.centerIn: parent; name: "minus"; size: parent.width * 0.55; color: row.quantity >= 1 ? "#111827" : OrderTheme.disabled }
            MouseArea {
                anchors.fill: parent
                enabled: row.quantity >= 1
                onClicked: row.picker.proposeAddonQuantity(row.addon.id, row.quantity - 1)
            }
        }
        Label {
            objectName: "variationAddonQuantity"
            width: Ui.w(24)
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignHCenter
            text: String(row.quantity)
            font.bold: true
            color: OrderTheme.text
        }
        Rectangle {
            objectName: "variationAddonPlus"
            width: Ui.w(28)
            height: width
            radius: width / 2
            color: row.canAdd ? "#2563EB" : "#E0E0E0"
            AppIcon { anchors.centerIn: parent; name: "plus"; size: parent.width * 0.55; color: "white" }
            MouseArea {
                anchors.fill: parent
                enabled: row.canAdd
                onClicked: row.picker.proposeAddonQuantity(row.addon.id, row.quantity + 1)
            }
        }
    }
}
