import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core

// The drawers' header on the accent band: avatar letter, user name, role, POS name and the branch pill.
Rectangle {
    id: header
    required property AppDrawerModel model
    color: "#2563EB"
    height: column.height + Ui.h(48)

    Column {
        id: column
        x: Ui.w(20)
        y: Ui.h(28)
        width: parent.width - Ui.w(40)
        spacing: Ui.h(4)

        // Anchored and aligned explicitly, so the page's mirroring puts them at the start edge in Arabic.
        Rectangle {
            anchors.left: parent.left
            width: Ui.w(56)
            height: Ui.w(56)
            radius: width / 2
            color: "white"
            Label {
                objectName: "drawerAvatarLetter"
                anchors.centerIn: parent
                text: header.model.avatarLetter
                color: "#2563EB"
                font.pixelSize: Ui.sp(24)
                font.bold: true
            }
        }
        Item { width: 1; height: Ui.h(4) }
        Label {
            objectName: "drawerUserName"
            width: parent.width
            text: header.model.userName
            color: "white"
            horizontalAlignment: Text.AlignLeft
            font.pixelSize: Ui.sp(17)
            font.bold: true
            elide: Text.ElideRight
        }
        Label {
            width: parent.width
            text: header.model.userRole
            color: Qt.rgba(1, 1, 1, 0.8)
            horizontalAlignment: Text.AlignLeft
            font.pixelSize: Ui.sp(12)
            elide: Text.ElideRight
        }
        Label {
            objectName: "drawerPosName"
            width: parent.width
            text: header.model.posName
            color: "white"
            horizontalAlignment: Text.AlignLeft
            font.pixelSize: Ui.sp(14)
            elide: Text.ElideRight
        }
        Rectangle {
            objectName: "drawerBranchPill"
            anchors.left: parent.left
            visible: header.model.activeBranchName !== ""
            height: Ui.h(26)
            width: Math.min(pill.implicitWidth + Ui.w(20), column.width)
            radius: height / 2
            color: Qt.rgba(1, 1, 1, 0.2)
            Row {
                id: pill
                anchors.centerIn: parent
                spacing: Ui.w(4)
                AppIcon { name: "store"; size: Ui.w(14); color: "white"; anchors.verticalCenter: parent.verticalCenter }
                Label {
                    objectName: "drawerBranchName"
                    text: header.model.activeBranchName
                    color: "white"
                    font.pixelSize: Ui.sp(12)
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
    }
}
