import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Order

// Nothing to show: a grey inbox mark over the message.
Item {
    id: state
    property string message
    implicitHeight: column.implicitHeight + Ui.h(48)

    Column {
        id: column
        anchors.centerIn: parent
        width: parent.width - Ui.w(32)
        spacing: Ui.h(12)
        AppIcon {
            name: "inbox"
            size: Ui.w(56)
            color: OrderTheme.disabled
            anchors.horizontalCenter: parent.horizontalCenter
        }
        Label {
            objectName: "emptyStateMessage"
            width: parent.width
            text: state.message
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: OrderTheme.mutedText
            font.family: OrderTheme.fontFamily
            font.pixelSize: Ui.sp(15)
        }
    }
}
