import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Order

// The catalogue while its first load runs.
Item {
    Column {
        anchors.centerIn: parent
        spacing: Ui.h(12)
        BusyIndicator {
            objectName: "loadingSpinner"
            running: true
            palette.dark: OrderTheme.accent
            anchors.horizontalCenter: parent.horizontalCenter
        }
        Label {
            text: qsTrId("loading")
            color: OrderTheme.mutedText
            font.family: OrderTheme.fontFamily
            font.pixelSize: Ui.sp(14)
            anchors.horizontalCenter: parent.horizontalCenter
        }
    }
}
