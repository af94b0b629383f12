import QtQuick
import QtQuick.Layouts
import Valdrin.Kit

// The thick grey band between the phone details' sections.
Rectangle {
    Layout.fillWidth: true
    implicitHeight: Ui.h(8)
    color: "#F1F5F9"
}
