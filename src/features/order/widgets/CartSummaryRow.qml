import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Order

// A label at the leading edge and its amount at the trailing edge.
Item {
    id: row
    property string label
    property string amount
    property bool emphasised: false
    property color valueColor: OrderTheme.text

    implicitHeight: Math.max(labelText.implicitHeight, amountText.implicitHeight) + Ui.h(6)

    Label {
        id: labelText
        objectName: "summaryLabel"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        text: row.label
        font.family: OrderTheme.fontFamily
        font.pixelSize: Ui.sp(row.emphasised ? 18 : 14)
        font.bold: row.emphasised
        color: row.emphasised ? OrderTheme.text : OrderTheme.mutedText
    }
    Label {
        id: amountText
        objectName: "summaryAmount"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: row.amount
        font.family: OrderTheme.fontFamily
        font.pixelSize: Ui.sp(row.emphasised ? 18 : 14)
        font.bold: true
        color: row.valueColor
    }
}
