import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core
import Valdrin.History

// One line of the phone details: square picture, name, price line, extras and line total, the
// refund control at the end; a thin divider under every line but the last.
ColumnLayout {
    id: row
    objectName: "orderItemRow"
    property var line: ({})
    property var order: ({})
    property bool last: false
    readonly property HistoryController controller: HistoryScreens.controller()

    spacing: Ui.h(8)
    RowLayout {
        Layout.fillWidth: true
        spacing: Ui.w(10)
        Rectangle {
            Layout.alignment: Qt.AlignTop
            implicitWidth: Ui.r(52)
            implicitHeight: Ui.r(52)
            radius: Ui.r(8)
            clip: true
            color: "#E2E8F0"
            AppCachedImage {
                anchors.fill: parent
                imageUrl: row.line.image || ""
                baseUrl: row.controller ? row.controller.baseWebsiteUrl : ""
                cacheWidth: 150
                cacheHeight: 150
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Ui.h(2)
            Label {
                objectName: "lineName"
                Layout.fillWidth: true
                text: row.line.productName || ""
                font.bold: true
                font.pixelSize: Ui.sp(14)
                color: "#0F172A"
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
            Label {
                objectName: "priceLine"
                Layout.fillWidth: true
                text: qsTrId("price") + ": " + HistoryScreens.plainAmount(row.line.price || 0) + " | "
                      + qsTrId("qty") + ": " + (row.line.quantity || 0)
                font.pixelSize: Ui.sp(12)
                color: "#64748B"
                horizontalAlignment: Text.AlignLeft
            }
            OrderLineExtras { Layout.fillWidth: true; line: row.line }
            Label {
                objectName: "lineTotal"
                Layout.fillWidth: true
                text: HistoryScreens.plainAmount(row.line.total || 0)
                font.bold: true
                font.pixelSize: Ui.sp(14)
                color: "#0F172A"
                horizontalAlignment: Text.AlignLeft
            }
        }
        RefundControl {
            Layout.alignment: Qt.AlignTop
            line: row.line
            order: row.order
            wide: false
        }
    }
    Rectangle {
        objectName: "lineDivider"
        visible: !row.last
        Layout.fillWidth: true
        implicitHeight: 1
        color: "#E2E8F0"
    }
}
