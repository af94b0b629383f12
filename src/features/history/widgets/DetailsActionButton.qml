import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core

// One of the phone details' three actions: an icon above its label on a filled box, all of it the
// tap target.
AbstractButton {
    id: button
    property string iconName
    property color ground
    property color tint

    Layout.fillWidth: true
    Layout.preferredWidth: 1
    Layout.fillHeight: true
    background: Rectangle { radius: Ui.r(12); color: button.ground; opacity: button.down ? 0.85 : 1 }
    contentItem: Item {
        Column {
            anchors.centerIn: parent
            spacing: Ui.h(4)
            AppIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: button.iconName
                size: Ui.r(20)
                color: button.tint
            }
            Label {
                objectName: "actionLabel"
                anchors.horizontalCenter: parent.horizontalCenter
                text: button.text
                color: button.tint
                font.bold: true
                font.pixelSize: Ui.sp(12)
            }
        }
    }
}
