import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core

// A small grey label over a drop-down of {text, value} entries that shows `current`. Choosing an
// entry reports it and leaves the shown entry to `current`, even when it is the same again.
ColumnLayout {
    id: box

    property string label
    property var entries: []
    property string current
    // Shown in place of the current entry's text when set (the days of a custom range).
    property string shownText
    property bool wide: false

    signal chosen(string value)

    spacing: Ui.h(4)

    Label {
        objectName: "filterLabel"
        text: box.label
        color: "#6B7280"
        font.pixelSize: Ui.sp(11)
        font.weight: Font.DemiBold
        Layout.fillWidth: true
        // Set, so that it mirrors with the layout whatever the script of the text.
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideRight
    }
    ComboBox {
        id: combo
        objectName: "filterMenu"
        Layout.fillWidth: true
        implicitHeight: Ui.h(wide ? 44 : 46)
        model: box.entries
        textRole: "text"
        valueRole: "value"
        font.pixelSize: Ui.sp(13)
        // Reading count follows a new list of entries as well as a new current value.
        currentIndex: count > 0 ? indexOfValue(box.current) : -1
        displayText: box.shownText !== "" ? box.shownText : currentIndex >= 0 ? currentText : ""
        onActivated: function(index) {
            const value = box.entries[index].value
            currentIndex = Qt.binding(function() { return count > 0 ? indexOfValue(box.current) : -1 })
            box.chosen(value)
        }
        background: Rectangle {
            radius: Ui.r(8)
            color: "white"
            border.color: "#D1D5DB"
            border.width: 1
        }
        indicator: AppIcon {
            x: box.mirrored ? Ui.w(8) : combo.width - width - Ui.w(8)
            anchors.verticalCenter: parent.verticalCenter
            name: "expandMore"
            size: Ui.sp(18)
            color: "#6B7280"
        }
    }

    readonly property bool mirrored: combo.mirrored
    readonly property alias menu: combo
}
