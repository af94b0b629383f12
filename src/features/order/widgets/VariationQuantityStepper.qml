import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Order

// The picker's quantity: minus from 2 up, plus up to what the chosen variation allows.
Row {
    id: stepper
    property VariationPickerState picker
    spacing: Ui.w(10)

    VariationStepperButton {
        objectName: "variationQuantityMinus"
        icon: "minus"
        active: stepper.picker && stepper.picker.canDecrease
        onTapped: stepper.picker.decreaseQuantity()
    }
    Label {
        objectName: "variationQuantity"
        width: Ui.w(32)
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignHCenter
        text: stepper.picker ? String(stepper.picker.quantity) : "1"
        font.pixelSize: Ui.sp(16)
        font.bold: true
        color: OrderTheme.text
    }
    VariationStepperButton {
        objectName: "variationQuantityPlus"
        icon: "plus"
        primary: true
        active: stepper.picker && stepper.picker.canIncrease
        onTapped: stepper.picker.increaseQuantity()
    }
}
