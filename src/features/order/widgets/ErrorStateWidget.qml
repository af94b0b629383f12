import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Order

// A failed load with no products to show: the message and a way to load again.
Item {
    id: state
    property string message
    signal retry()

    Column {
        anchors.centerIn: parent
        width: parent.width - Ui.w(32)
        spacing: Ui.h(14)
        AppIcon {
            name: "error"
            size: Ui.w(64)
            color: OrderTheme.error
            anchors.horizontalCenter: parent.horizontalCenter
        }
        Label {
            objectName: "errorStateMessage"
            width: parent.width
            text: state.message
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: "#374151"
            font.family: OrderTheme.fontFamily
            font.pixelSize: Ui.sp(15)
        }
        Button {
            objectName: "retryButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTrId("retry")
            font.family: OrderTheme.fontFamily
            palette.buttonText: "white"
            background: Rectangle { radius: Ui.r(8); color: OrderTheme.accent }
            onClicked: state.retry()
        }
    }
}
