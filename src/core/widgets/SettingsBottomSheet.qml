import QtQuick
import Valdrin.Kit
import Valdrin.Core

// The settings panel as a bottom sheet of the phone layout; curved top corners only.
Item {
    id: frame
    objectName: "settingsBottomSheet"
    property int dialogId: -1
    // Room for the system's bottom inset; desktop windows have none.
    property real bottomInset: 0

    implicitHeight: panel.implicitHeight + Ui.h(24) + bottomInset

    Rectangle {
        anchors.fill: parent
        anchors.bottomMargin: -radius
        radius: Ui.r(24)
        color: "white"
    }
    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        y: Ui.h(8)
        width: Ui.w(40)
        height: Ui.h(4)
        radius: height / 2
        color: "#D1D5DB"
    }
    SettingsPanel {
        id: panel
        dialogId: frame.dialogId
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: Ui.h(8)
        anchors.leftMargin: Ui.w(20)
        anchors.rightMargin: Ui.w(12)
    }
}
