import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core
import Valdrin.History

// The payment section of an order's details: one row per split payment, else the single method.
ColumnLayout {
    id: section
    objectName: "paymentSection"
    property var order: ({})
    readonly property HistoryController controller: HistoryScreens.controller()
    readonly property var rows: HistoryScreens.revision >= 0 ? HistoryScreens.paymentRows(order) : []

    spacing: Ui.h(8)

    Label {
        text: qsTrId("payment_method")
        font.bold: true
        font.pixelSize: Ui.sp(14)
        color: "#0F172A"
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignLeft
    }
    Repeater {
        model: section.rows
        delegate: RowLayout {
            required property var modelData
            objectName: "paymentRow"
            Layout.fillWidth: true
            spacing: Ui.w(10)
            Rectangle {
                implicitWidth: Ui.r(36)
                implicitHeight: Ui.r(36)
                radius: Ui.r(8)
                color: modelData.imageUrl !== "" ? "white" : "#2563EB"
                border.color: modelData.imageUrl !== "" ? "#E2E8F0" : "transparent"
                AppCachedImage {
                    anchors.fill: parent
                    anchors.margins: Ui.r(4)
                    visible: modelData.imageUrl !== ""
                    imageUrl: modelData.imageUrl
                    fit: Image.PreserveAspectFit
                    cacheWidth: 100
                    cacheHeight: 100
                }
                AppIcon {
                    objectName: "paymentIcon"
                    anchors.centerIn: parent
                    visible: modelData.imageUrl === ""
                    name: modelData.icon
                    size: Ui.r(20)
                    color: "white"
                }
            }
            Label {
                objectName: "paymentLabel"
                Layout.fillWidth: true
                text: modelData.label
                font.pixelSize: Ui.sp(13)
                color: "#1F2937"
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
            Label {
                objectName: "paymentAmount"
                text: modelData.amount
                font.pixelSize: Ui.sp(13)
                font.bold: true
                color: "#0F172A"
            }
        }
    }
}
