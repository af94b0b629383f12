import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Order

// The table chosen from the store's list: each row shows the number and a chip with the table's type
// as received, green for a free table and red for any other; a taken table can still be chosen. A
// held number that no table carries selects nothing and shows the hint.
ComboBox {
    id: box
    // Each "number", "type" and "free".
    property var items: []
    property string hint
    property real fieldHeight: 48
    property bool sheet: false
    signal chosen(string value)

    readonly property var numbers: items.map(table => table.number)
    // The row of the held value among the items, -1 for none.
    property int heldIndex: -1

    width: parent ? parent.width : implicitWidth
    height: Ui.h(fieldHeight)
    model: numbers
    currentIndex: heldIndex
    // The box resets its index when its items change; the shown value follows the held one only.
    displayText: heldIndex < 0 ? hint : numbers[heldIndex]
    onCountChanged: currentIndex = Qt.binding(() => box.heldIndex)
    font.pixelSize: Ui.sp(sheet ? 14 : 16)
    onActivated: index => {
        chosen(index >= 0 && index < numbers.length ? numbers[index] : "")
        currentIndex = Qt.binding(() => box.heldIndex)
    }
    background: Rectangle {
        radius: Ui.r(10)
        color: "white"
        border.width: box.activeFocus ? 2 : 1
        border.color: box.activeFocus ? OrderTheme.accent : OrderTheme.border
    }
    contentItem: Label {
        leftPadding: Ui.w(12)
        rightPadding: box.indicator.width
        text: box.displayText
        font: box.font
        color: box.heldIndex < 0 ? OrderTheme.mutedText : OrderTheme.text
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    delegate: ItemDelegate {
        id: row
        objectName: "tableItem"
        required property int index
        readonly property var table: box.items[index]
        width: box.width
        height: Ui.h(box.fieldHeight)
        highlighted: box.highlightedIndex === index
        contentItem: Item {
            Label {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: row.table.number
                font: box.font
                color: OrderTheme.text
            }
            Rectangle {
                objectName: "tableChip"
                readonly property bool free: row.table.free
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: chipLabel.implicitWidth + Ui.w(16)
                height: Ui.h(24)
                radius: height / 2
                color: free ? "#DCFCE7" : "#FEE2E2"
                Label {
                    id: chipLabel
                    objectName: "tableChipLabel"
                    anchors.centerIn: parent
                    text: row.table.type
                    font.pixelSize: Ui.sp(12)
                    font.bold: true
                    color: parent.free ? "#166534" : "#991B1B"
                }
            }
        }
    }
}
