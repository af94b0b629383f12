import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core

// An order-type, source or payment tile of the filter sheet: a picture or icon, a one-line label,
// and a check mark (order types) or a radio mark (sources and payments) at the end.
AbstractButton {
    id: tile
    property bool selected: false
    property string iconName
    property string imageUrl
    property bool checkMark: false

    readonly property color accent: "#2563EB"

    background: Rectangle {
        radius: Ui.r(10)
        color: tile.selected ? (tile.checkMark ? "#EFF6FF" : Qt.rgba(0.145, 0.388, 0.922, 0.05)) : "white"
        border.color: tile.selected ? tile.accent : "#E2E8F0"
        border.width: tile.selected ? 1.5 : 1
    }
    contentItem: RowLayout {
        spacing: Ui.w(6)
        Item {
            Layout.leftMargin: Ui.w(8)
            implicitWidth: Ui.r(24)
            implicitHeight: Ui.r(24)
            AppCachedImage {
                objectName: "tileImage"
                anchors.fill: parent
                visible: tile.imageUrl !== ""
                imageUrl: tile.imageUrl
                fit: Image.PreserveAspectFit
                cacheWidth: 100
                cacheHeight: 100
            }
            AppIcon {
                objectName: "tileIcon"
                anchors.centerIn: parent
                visible: tile.imageUrl === ""
                name: tile.iconName
                size: Ui.r(20)
                color: tile.checkMark ? (tile.selected ? tile.accent : "#475569") : "#94A3B8"
            }
        }
        Label {
            objectName: "tileLabel"
            Layout.fillWidth: true
            text: tile.text
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: Ui.sp(12)
            font.bold: tile.checkMark && tile.selected
            color: tile.checkMark && tile.selected ? tile.accent : "#0F172A"
            horizontalAlignment: Text.AlignLeft
        }
        Item {
            Layout.rightMargin: Ui.w(8)
            implicitWidth: Ui.r(18)
            implicitHeight: Ui.r(18)
            AppIcon {
                objectName: "tileCheck"
                anchors.centerIn: parent
                visible: tile.checkMark && tile.selected
                name: "checkCircle"
                size: Ui.r(18)
                color: tile.accent
            }
            Rectangle {
                objectName: "tileRadio"
                anchors.fill: parent
                visible: !tile.checkMark
                radius: width / 2
                color: "transparent"
                border.color: tile.selected ? tile.accent : "#CBD5E1"
                border.width: 2
                Rectangle {
                    anchors.centerIn: parent
                    width: parent.width / 2
                    height: width
                    radius: width / 2
                    color: tile.accent
                    visible: tile.selected
                }
            }
        }
    }
}
