import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Order

// A section's title at the leading edge, with a fire mark when asked.
Item {
    id: header
    property string title
    property bool showFireIcon: false

    implicitHeight: titleLabel.implicitHeight
    implicitWidth: row.implicitWidth
    // Across its row, so the title stands at the leading edge in either direction.
    width: parent ? parent.width : implicitWidth

    Row {
        id: row
        anchors.left: parent.left
        spacing: Ui.w(6)
        Label {
            visible: header.showFireIcon
            text: "🔥"
            font.pixelSize: Ui.sp(Units.tablet ? 20 : 18)
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            id: titleLabel
            objectName: "sectionTitle"
            text: header.title
            font.family: OrderTheme.fontFamily
            font.pixelSize: Ui.sp(Units.tablet ? 20 : 18)
            font.bold: true
            color: "black"
        }
    }
}
