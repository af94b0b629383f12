import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core

// One block of a report: its name, the column headings and its lines. The wide form sets a closing
// total line apart (a divider above it, bold texts).
Rectangle {
    id: card
    objectName: "reportGroupCard"

    property var group: ({ name: "", data: [] })
    property bool wide: false
    readonly property var lines: group && group.data ? group.data : []

    color: "white"
    radius: Ui.r(10)
    border.color: "#E5E7EB"
    border.width: 1
    implicitHeight: column.implicitHeight + Ui.h(16)

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: Ui.w(wide ? 14 : 12)
        spacing: Ui.h(6)

        Label {
            objectName: "groupName"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: card.group ? card.group.name : ""
            font.bold: true
            font.pixelSize: Ui.sp(wide ? 16 : 15)
            color: "#1F2937"
            wrapMode: Text.Wrap
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: "#E5E7EB"
        }
        ReportLineRow {
            objectName: "headingRow"
            Layout.fillWidth: true
            heading: true
            name: qsTrId(card.wide ? "title" : "report_title_col")
            quantity: qsTrId("qty")
            amount: qsTrId("amt_kd")
        }
        Repeater {
            model: card.lines
            delegate: ColumnLayout {
                id: lineBlock
                required property var modelData
                required property int index
                readonly property bool last: card.wide && modelData.isTotal === true
                Layout.fillWidth: true
                spacing: Ui.h(4)
                Rectangle {
                    objectName: "lastLineDivider"
                    visible: lineBlock.last
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: "#D1D5DB"
                }
                ReportLineRow {
                    objectName: "lineRow"
                    Layout.fillWidth: true
                    name: lineBlock.modelData.name
                    quantity: String(lineBlock.modelData.quantity)
                    amount: lineBlock.modelData.amount
                    refunded: lineBlock.modelData.name === "Refunded"
                    bold: lineBlock.last
                }
            }
        }
        Item { implicitHeight: Ui.h(4) }
    }
}
