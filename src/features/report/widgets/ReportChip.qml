import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core

// A rounded chip with an icon and a text in one accent colour on a pale ground.
AbstractButton {
    id: chip
    property string iconName
    property color accent
    property color ground

    implicitHeight: Ui.h(34)
    implicitWidth: row.implicitWidth + Ui.w(20)
    contentItem: Item {
        Row {
            id: row
            anchors.centerIn: parent
            spacing: Ui.w(6)
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: chip.iconName
                color: chip.accent
                size: Ui.sp(16)
            }
            Label {
                objectName: "chipText"
                anchors.verticalCenter: parent.verticalCenter
                text: chip.text
                color: chip.accent
                font.pixelSize: Ui.sp(12)
                font.weight: Font.DemiBold
            }
        }
    }
    background: Rectangle {
        radius: height / 2
        color: chip.ground
        border.color: Qt.darker(chip.ground, 1.1)
    }
}
