import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit

// The three columns of a report line, 3 : 1 : 2 wide.
RowLayout {
    id: row
    property string name
    property string quantity
    property string amount
    property bool heading: false
    property bool refunded: false
    property bool bold: false

    readonly property color nameColour: refunded ? "#E53935" : heading ? "#6B7280" : "#1F2937"
    readonly property color quantityColour: refunded ? "#E53935" : heading ? "#6B7280" : "#64748B"
    readonly property int weight: bold ? Font.Bold : heading ? Font.DemiBold : Font.Medium
    readonly property real textSize: Ui.sp(heading ? 12 : 13)

    spacing: Ui.w(6)

    Label {
        objectName: "lineName"
        Layout.fillWidth: true
        Layout.preferredWidth: 3
        text: row.name
        color: row.nameColour
        font.weight: row.weight
        font.pixelSize: row.textSize
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideRight
    }
    Label {
        objectName: "lineQuantity"
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        text: row.quantity
        color: row.quantityColour
        font.weight: row.weight
        font.pixelSize: row.textSize
        horizontalAlignment: Text.AlignHCenter
    }
    Label {
        objectName: "lineAmount"
        Layout.fillWidth: true
        Layout.preferredWidth: 2
        text: row.amount
        color: row.nameColour
        font.weight: row.weight
        font.pixelSize: row.textSize
        horizontalAlignment: Text.AlignRight
        elide: Text.ElideLeft
    }
}
