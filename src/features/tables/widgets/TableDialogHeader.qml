import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core

// The top row of a tables dialog: an icon, a title with a line below it, and a close button.
Item {
    id: header
    property string icon
    property string title
    property string subtitle
    property alias extra: extraSlot.data
    signal closeRequested()

    implicitHeight: Ui.h(52)

    Rectangle {
        id: mark
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: Ui.w(42)
        height: width
        radius: Ui.r(12)
        color: TableDialogTheme.paleSuccess
        AppIcon { anchors.centerIn: parent; name: header.icon; size: parent.width * 0.55; color: TableDialogTheme.success }
    }
    Column {
        anchors.left: mark.right
        anchors.leftMargin: Ui.w(12)
        anchors.right: closeButton.left
        anchors.rightMargin: Ui.w(8)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Ui.h(2)
        Label {
            objectName: "tableDialogTitle"
            width: parent.width
            text: header.title
            font.pixelSize: Ui.sp(18)
            font.bold: true
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            color: TableDialogTheme.text
        }
        Row {
            width: parent.width
            spacing: Ui.w(8)
            Label {
                visible: header.subtitle.length > 0
                text: header.subtitle
                font.pixelSize: Ui.sp(12)
                color: TableDialogTheme.mutedText
                anchors.verticalCenter: parent.verticalCenter
            }
            Item { id: extraSlot; width: childrenRect.width; height: childrenRect.height }
        }
    }
    ToolButton {
        id: closeButton
        objectName: "tableDialogClose"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        contentItem: AppIcon { name: "close"; size: Ui.w(20) }
        onClicked: header.closeRequested()
    }
}
