import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit

// A small grey heading over an amount, its currency code in smaller type.
ColumnLayout {
    id: column
    property string heading
    property string amount
    property string currency
    property bool strong: false

    spacing: Ui.h(2)
    Label {
        text: column.heading
        font.pixelSize: Ui.sp(10)
        font.weight: Font.DemiBold
        color: "#94A3B8"
        Layout.fillWidth: true
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignLeft
    }
    // The currency code follows the amount on its line, and goes under it where the column is too
    // narrow for both.
    Flow {
        Layout.fillWidth: true
        spacing: Ui.w(3)
        Label {
            id: amountLabel
            objectName: "amountText"
            text: column.amount
            font.pixelSize: Ui.sp(14)
            font.bold: column.strong
            color: "#0F172A"
        }
        Label {
            id: currencyLabel
            objectName: "amountCurrency"
            visible: text !== ""
            topPadding: Math.max(0, amountLabel.baselineOffset - codeMetrics.ascent)
            text: column.currency
            font.pixelSize: Ui.sp(10)
            color: "#64748B"
        }
        FontMetrics { id: codeMetrics; font: currencyLabel.font }
    }
}
