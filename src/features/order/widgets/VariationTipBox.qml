import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core

Rectangle {
    id: box
    height: tip.implicitHeight + Ui.h(20)
    radius: Ui.r(10)
    color: "#EFF6FF"
    AppIcon {
        id: icon
        anchors.left: parent.left
        anchors.leftMargin: Ui.w(10)
        anchors.verticalCenter: parent.verticalCenter
        name: "help"
        size: Ui.w(18)
        color: "#2563EB"
    }
    Label {
        id: tip
        anchors.left: icon.right
        anchors.leftMargin: Ui.w(8)
        anchors.right: parent.right
        anchors.rightMargin: Ui.w(10)
        anchors.verticalCenter: parent.verticalCenter
        wrapMode: Text.Wrap
        textFormat: Text.StyledText
        font.pixelSize: Ui.sp(11)
        color: "#1E3A8A"
        text: "<b>Pro Tip: </b>Real-time stock reflects current floor and back-office inventory. Pull from drawer A-12 for this item."
    }
}
