import QtQuick
import QtQuick.Controls
import Valdrin.Kit

// The sign-in screen.
Page {
    objectName: "loginView"
    background: Rectangle { color: "#F5F5F5" }

    Column {
        anchors.centerIn: parent
        spacing: Ui.h(16)
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTrId("welcome_back")
            font.pixelSize: Ui.sp(Units.tablet ? 28 : 22)
            font.weight: Font.DemiBold
            color: "#1F2937"
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTrId("sign_in_master_account")
            font.pixelSize: Ui.sp(Units.tablet ? 14 : 13)
            color: "#6B7280"
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTrId("powered_by")
            font.pixelSize: Ui.sp(Units.tablet ? 11 : 11)
            color: "#9CA3AF"
        }
    }
}
