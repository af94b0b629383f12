import QtQuick
import QtQuick.Controls
import Valdrin.Kit

// One small label on a store card.
Rectangle {
    property alias text: label.text
    property color textColor: "#1E3A8A"

    implicitWidth: label.implicitWidth + Ui.w(16)
    implicitHeight: label.implicitHeight + Ui.h(6)
    radius: height / 2

    Label {
        id: label
        anchors.centerIn: parent
        color: parent.textColor
        font.pixelSize: Ui.sp(Units.tablet ? 12 : 11)
        font.weight: Font.DemiBold
    }
}
