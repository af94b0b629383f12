import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core

// A filled, rounded input with an icon at its start; its border turns accent blue while focused.
TextField {
    id: field
    property string iconName
    property alias trailing: trailingSlot.data

    readonly property real leadingPadding: Ui.w(Units.tablet ? 48 : 44)
    readonly property real trailingPadding: trailingSlot.children.length > 0 ? Ui.w(Units.tablet ? 48 : 44) : Ui.w(16)

    implicitHeight: Ui.h(Units.tablet ? 56 : 50)
    // Padding does not follow the mirroring of the anchored icons by itself.
    leftPadding: Translator.rightToLeft ? trailingPadding : leadingPadding
    rightPadding: Translator.rightToLeft ? leadingPadding : trailingPadding
    font.pixelSize: Ui.sp(Units.tablet ? 16 : 15)
    color: "#111827"
    placeholderTextColor: "#9CA3AF"
    selectByMouse: true
    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase | Qt.ImhSensitiveData
    verticalAlignment: TextInput.AlignVCenter

    background: Rectangle {
        radius: Ui.r(12)
        color: "#F9FAFB"
        border.width: field.activeFocus ? 2 : 1
        border.color: field.activeFocus ? "#2563EB" : "#E5E7EB"
    }

    AppIcon {
        name: field.iconName
        size: Ui.w(Units.tablet ? 22 : 20)
        color: field.activeFocus ? "#2563EB" : "#9CA3AF"
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: parent.left
        anchors.leftMargin: Ui.w(14)
    }

    Item {
        id: trailingSlot
        width: Ui.w(Units.tablet ? 44 : 40)
        height: parent.height
        anchors.right: parent.right
        anchors.rightMargin: Ui.w(4)
    }
}
