import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core

// A date choice of the filter sheet: accent fill and white bold text when selected.
AbstractButton {
    id: chip
    property bool selected: false
    property string iconName

    implicitHeight: Ui.h(38)
    background: Rectangle {
        radius: Ui.r(10)
        color: chip.selected ? "#2563EB" : "white"
        border.color: chip.selected ? "#2563EB" : "#E2E8F0"
    }
    padding: Ui.w(6)
    contentItem: RowLayout {
        spacing: Ui.w(6)
        Item { Layout.fillWidth: true }
        Label {
            objectName: "chipText"
            Layout.maximumWidth: chip.availableWidth - (icon.visible ? icon.width + Ui.w(6) : 0)
            text: chip.text
            elide: Text.ElideRight
            color: chip.selected ? "white" : "#334155"
            font.bold: chip.selected
            font.pixelSize: Ui.sp(12)
        }
        AppIcon {
            id: icon
            visible: chip.iconName !== ""
            name: chip.iconName
            size: Ui.sp(16)
            color: chip.selected ? "white" : "#94A3B8"
        }
        Item { Layout.fillWidth: true }
    }
}
