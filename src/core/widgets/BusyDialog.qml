import QtQuick
import QtQuick.Controls
import Valdrin.Kit

// A spinner that blocks the screen while a long call runs; its opener closes it.
Item {
    objectName: "busyDialog"
    property int dialogId: -1
    property bool blocking: true
    implicitWidth: Ui.r(96)
    implicitHeight: Ui.r(96)

    Rectangle {
        anchors.fill: parent
        radius: Ui.r(12)
        color: "white"
    }
    BusyIndicator {
        anchors.centerIn: parent
        running: true
    }
}
