import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit

// A small grey heading over an amount, its currency code in smaller type.
ColumnLayout {
    property string heading
    property string amount
    property string currency
    property bool strong: false

    spacing: Ui.h(2)
    Label {
        text: parent.heading
        font.pixelSize: Ui.sp(10)
        font.weight: Font.DemiBold
        color: "#94A3B8"
        Layout.fillWidth: true
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignLeft
    }
    Row {
        spacing: Ui.w(3)
        Label {
            objectName: "amountText"
            text: parent.parent.amount
            font.pixelSize: Ui.sp(14)
            font.bold: parent.parent.strong
            color: "#0F172A"
        }
        Label {
            visible: text !== ""
            anchors.baseline: parent.children[0].baseline
            text: parent.parent.currency
            font.pixelSize: Ui.sp(10)
            color: "#64748B"
        }
    }
}
