import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Order

// One offered add-on of the add-on editor: tick box, name and price, and its quantity stepper.
Item {
    id: row
    objectName: "addonChoiceRow"

    required property var modelData
    property AddonFormState form
    property bool wideForm: true

    readonly property int addonId: modelData.id
    // Redrawn with the whole form on every accepted change.
    readonly property int quantity: { form ? form.totalText : ""; return form ? form.addonQuantity(addonId) : 0 }
    readonly property bool chosen: quantity > 0

    implicitHeight: Ui.h(56)

    CheckBox {
        id: tick
        objectName: "addonTick"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        checked: row.chosen
        onToggled: row.form.setTicked(row.addonId, checked)
    }
    Column {
        anchors.left: tick.right
        anchors.leftMargin: Ui.w(6)
        anchors.right: stepper.left
        anchors.rightMargin: Ui.w(8)
        anchors.verticalCenter: parent.verticalCenter
        Label {
            objectName: "addonName"
            width: parent.width
            text: row.modelData.name
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: Ui.sp(15)
            font.weight: row.chosen ? Font.Bold : Font.Normal
            color: OrderTheme.text
        }
        Label {
            width: parent.width
            text: (row.wideForm ? "" : "+ ") + row.modelData.priceText
            font.pixelSize: Ui.sp(12)
            color: OrderTheme.accent
        }
    }
    FormStepper {
        id: stepper
        objectName: "addonStepper"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        value: row.quantity
        minusActive: row.quantity > 0
        plusActive: row.wideForm || row.quantity > 0
        onProposed: value => row.form.proposeAddonQuantity(row.addonId, value)
    }
}
