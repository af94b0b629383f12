import QtQuick
import QtQuick.Controls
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
    contentItem: Item {
        Row {
            anchors.centerIn: parent
            width: Math.min(implicitWidth, chip.width - Ui.w(8))
            spacing: Ui.w(6)
            Label {
                objectName: "chipText"
                width: Math.min(implicitWidth, parent.width - (icon.visible ? icon.width + parent.spacing : 0))
                anchors.verticalCenter: parent.verticalCenter
                text: chip.text
                elide: Text.ElideRight
                color: chip.selected ? "white" : "#334155"
                font.bold: chip.selected
                font.pixelSize: Ui.sp(12)
            }
            AppIcon {
                id: icon
                visible: chip.iconName !== ""
                anchors.verticalCenter: parent.verticalCenter
                name: chip.iconName
                size: Ui.sp(16)
                color: chip.selected ? "white" : "#94A3B8"
            }
        }
    }
}
