import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core

// A filter section's heading: an accent icon and a bold title.
RowLayout {
    property string iconName
    property alias text: title.text

    Layout.fillWidth: true
    spacing: Ui.w(8)
    AppIcon { name: parent.iconName; size: Ui.sp(18); color: "#2563EB" }
    Label {
        id: title
        Layout.fillWidth: true
        font.pixelSize: Ui.sp(14)
        font.bold: true
        color: "#0F172A"
        horizontalAlignment: Text.AlignLeft
    }
}
