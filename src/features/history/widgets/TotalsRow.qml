import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit

// A label at the start and its value at the end.
RowLayout {
    property string label
    property string value
    property color tint: "#334155"
    property bool strong: false
    property real valueSize: Ui.sp(14)
    property color valueColor: tint

    Layout.fillWidth: true
    spacing: Ui.w(12)
    Label {
        objectName: "totalsLabel"
        Layout.fillWidth: true
        text: parent.label
        color: parent.tint
        font.pixelSize: Ui.sp(13)
        font.bold: parent.strong
        horizontalAlignment: Text.AlignLeft
    }
    Label {
        objectName: "totalsValue"
        text: parent.value
        color: parent.valueColor
        font.pixelSize: parent.valueSize
        font.bold: parent.strong
    }
}
