import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Order

// The staff member chosen from the store's list. A held name that no member has selects nothing and
// shows the hint; it stays held until a member is chosen.
ComboBox {
    id: box
    property var items: []
    property string hint
    property real fieldHeight: 48
    property bool sheet: false
    signal chosen(string value)

    // The row of the held value among the items, -1 for none.
    property int heldIndex: -1

    width: parent ? parent.width : implicitWidth
    height: Ui.h(fieldHeight)
    model: items
    currentIndex: heldIndex
    // The box resets its index when its items change; the shown value follows the held one only.
    displayText: heldIndex < 0 ? hint : items[heldIndex]
    onCountChanged: currentIndex = Qt.binding(() => box.heldIndex)
    font.pixelSize: Ui.sp(sheet ? 14 : 16)
    onActivated: index => {
        chosen(index >= 0 && index < items.length ? items[index] : "")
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
        objectName: "staffItem"
        width: box.width
        height: Ui.h(box.fieldHeight)
        text: modelData
        font: box.font
        highlighted: box.highlightedIndex === index
    }
}
