import QtQuick
import QtQuick.Controls
import Valdrin.Kit

// Shows the notice the queue holds, at the top or the bottom of the window.
Item {
    id: overlay
    anchors.fill: parent
    z: 1000

    Component.onCompleted: Notices.overlayAttached()
    Component.onDestruction: Notices.overlayDetached()

    Rectangle {
        id: bar
        objectName: "noticeBar"
        visible: Notices.visible
        color: Notices.background
        radius: Ui.r(8)
        width: Math.min(parent.width - Ui.w(24), Ui.w(720))
        height: column.implicitHeight + Ui.h(20)
        anchors.horizontalCenter: parent.horizontalCenter
        y: Notices.atBottom ? parent.height - height - Ui.h(16) : Ui.h(16)

        Column {
            id: column
            anchors.centerIn: parent
            width: parent.width - Ui.w(24)
            spacing: Ui.h(4)
            Label {
                width: parent.width
                text: Notices.title
                visible: text.length > 0
                color: Notices.textColor
                font.bold: true
                wrapMode: Text.Wrap
            }
            Label {
                width: parent.width
                text: Notices.message
                visible: text.length > 0
                color: Notices.textColor
                wrapMode: Text.Wrap
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: Notices.dismiss()
        }
    }
}
