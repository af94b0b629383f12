import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Order

// One value of an attribute with its status line. Out of stock wins over the selection and takes no tap.
Rectangle {
    id: card
    property string name
    property string statusLine
    property color statusColour: "#16A34A"
    property bool selected: false
    property bool outOfStock: false
    // The phone's out-of-stock card is greyer than the wide one's.
    property bool phone: false
    signal tapped()

    radius: Ui.r(10)
    color: outOfStock ? (phone ? "#FAFAFA" : Qt.rgba(1, 0.922, 0.933, 0.5)) : selected ? "#EFF6FF" : "white"
    border.width: outOfStock ? 1 : selected ? 2 : 1
    border.color: outOfStock ? (phone ? "#EEEEEE" : "#EF9A9A") : selected ? "#2563EB" : OrderTheme.border

    Column {
        anchors.centerIn: parent
        width: parent.width - Ui.w(8)
        spacing: Ui.h(2)
        Label {
            objectName: "valueCardName"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: card.name
            elide: Text.ElideRight
            font.pixelSize: Ui.sp(14)
            font.bold: true
            font.strikeout: card.outOfStock
            color: card.outOfStock ? "#BDBDBD" : card.selected ? "#2563EB" : OrderTheme.text
        }
        Label {
            objectName: "valueCardStatus"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: card.statusLine
            elide: Text.ElideRight
            font.pixelSize: Ui.sp(9)
            font.bold: true
            color: card.statusColour
        }
    }

    MouseArea {
        objectName: "valueCardTap"
        anchors.fill: parent
        enabled: !card.outOfStock
        onClicked: card.tapped()
    }
}
