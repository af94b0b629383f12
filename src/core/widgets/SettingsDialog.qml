import QtQuick
import Valdrin.Kit
import Valdrin.Core

// The settings panel as a dialog of the wide layout.
Rectangle {
    id: frame
    objectName: "settingsDialog"
    property int dialogId: -1

    implicitWidth: Ui.w(400)
    implicitHeight: panel.implicitHeight + Ui.h(24)
    radius: Ui.r(20)
    color: "white"

    SettingsPanel {
        id: panel
        dialogId: frame.dialogId
        anchors.fill: parent
        anchors.leftMargin: Ui.w(20)
        anchors.rightMargin: Ui.w(12)
        anchors.bottomMargin: Ui.h(12)
    }
}
