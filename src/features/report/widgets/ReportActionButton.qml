import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core

// A dark filled button with an icon before its text.
Button {
    id: button
    property string iconName

    implicitHeight: Ui.h(44)
    contentItem: Row {
        spacing: Ui.w(6)
        anchors.centerIn: parent
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: button.iconName
            color: "white"
            size: Ui.sp(18)
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            color: "white"
            font.pixelSize: Ui.sp(13)
            font.weight: Font.DemiBold
        }
    }
    background: Rectangle {
        radius: Ui.r(8)
        color: button.down ? "#111827" : "#1F2937"
    }
}
