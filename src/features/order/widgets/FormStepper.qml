import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Order

// Minus, the number and plus; the owner decides what a proposal does. The greyed look tells which
// taps will do something.
Row {
    id: stepper
    property int value: 0
    property bool minusActive: true
    property bool plusActive: true
    signal proposed(int value)

    spacing: Ui.w(4)

    Rectangle {
        objectName: "formStepperMinus"
        width: Ui.w(30)
        height: width
        radius: width / 2
        color: stepper.minusActive ? OrderTheme.paleAccent : "#F3F4F6"
        AppIcon { anchors.centerIn: parent; name: "minus"; size: parent.width * 0.55; color: stepper.minusActive ? OrderTheme.accent : OrderTheme.disabled }
        MouseArea { anchors.fill: parent; onClicked: stepper.proposed(stepper.value - 1) }
    }
    Label {
        objectName: "formStepperValue"
        width: Ui.w(28)
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignHCenter
        text: String(stepper.value)
        font.bold: true
        font.pixelSize: Ui.sp(14)
        color: OrderTheme.text
    }
    Rectangle {
        objectName: "formStepperPlus"
        width: Ui.w(30)
        height: width
        radius: width / 2
        color: stepper.plusActive ? OrderTheme.paleAccent : "#F3F4F6"
        AppIcon { anchors.centerIn: parent; name: "plus"; size: parent.width * 0.55; color: stepper.plusActive ? OrderTheme.accent : OrderTheme.disabled }
        MouseArea { anchors.fill: parent; onClicked: stepper.proposed(stepper.value + 1) }
    }
}
