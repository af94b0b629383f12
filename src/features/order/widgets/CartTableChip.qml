import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Order

// The small chip beside a cart's order title that names the table the cart belongs to; hidden when it
// belongs to none.
Rectangle {
    id: chip
    objectName: "cartTableChip"

    property string label

    visible: label !== ""
    height: Ui.h(26)
    width: visible ? chipRow.implicitWidth + Ui.w(14) : 0
    radius: height / 2
    color: OrderTheme.paleAccent

    Row {
        id: chipRow
        anchors.centerIn: parent
        spacing: Ui.w(4)
        AppIcon { name: "table"; size: Ui.w(14); color: OrderTheme.accent; anchors.verticalCenter: parent.verticalCenter }
        Label {
            objectName: "cartTableChipText"
            anchors.verticalCenter: parent.verticalCenter
            text: chip.label
            color: OrderTheme.accent
            font.pixelSize: Ui.sp(12)
            font.bold: true
        }
    }
}
