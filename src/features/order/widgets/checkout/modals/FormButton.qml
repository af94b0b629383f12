import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Order

// A full-width or half-width button of a checkout form: blue when enabled, light grey with grey text
// when not; a spinner in place of its label while `busy`.
AbstractButton {
    id: button
    property color fill: OrderTheme.accent
    property color textColor: "white"
    property bool outlined: false
    property bool busy: false
    property string iconName: ""
    property real buttonHeight: 48
    property real textSize: 16

    height: Ui.h(buttonHeight)
    implicitWidth: Ui.w(120)
    font.pixelSize: Ui.sp(textSize)
    font.bold: true
    focusPolicy: Qt.NoFocus

    readonly property color shownText: enabled ? (outlined ? fill : textColor) : OrderTheme.mutedText

    background: Rectangle {
        radius: Ui.r(10)
        color: button.busy ? button.fill : !button.enabled ? OrderTheme.page : button.outlined ? "white" : button.fill
        border.width: button.outlined ? 1 : 0
        border.color: button.enabled ? button.fill : OrderTheme.border
        opacity: button.pressed ? 0.85 : 1
    }
    contentItem: Item {
        BusyIndicator {
            anchors.centerIn: parent
            visible: button.busy
            running: visible
            width: Ui.h(22)
            height: width
            palette.dark: "white"
        }
        Row {
            anchors.centerIn: parent
            visible: !button.busy
            spacing: Ui.w(6)
            AppIcon {
                visible: button.iconName !== ""
                anchors.verticalCenter: parent.verticalCenter
                name: button.iconName
                size: Ui.sp(button.textSize + 2)
                color: button.shownText
            }
            Label {
                objectName: "buttonLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                font: button.font
                color: button.shownText
            }
        }
    }
}
