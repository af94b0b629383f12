import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core

// One add-on of the catalogue: names, status, group, description, limits and price, with its edit
// and delete buttons.
Rectangle {
    id: tile
    objectName: "addonTile"

    property bool wide: true
    property string title
    property string titleAr
    property string description
    property int min: 0
    property int max: 0
    property real price: 0
    property int groupId: 1
    property int status: 1
    property string currency

    signal editRequested()
    signal deleteRequested()

    readonly property color accent: "#2563EB"
    readonly property bool active: status === 1
    readonly property bool showsArabic: titleAr !== "" && titleAr !== title
    readonly property string priceText: price.toFixed(3) + " " + currency
    readonly property string limitsText: wide ? "Limits: Min " + min + " / Max " + max
                                              : "Limits: " + min + "-" + max

    implicitHeight: (wide ? wideRow.implicitHeight : phoneColumn.implicitHeight) + Ui.h(28)
    radius: Ui.r(12)
    color: "white"
    border.color: "#E5E7EB"

    component Chip: Rectangle {
        id: chip
        property alias text: chipLabel.text
        property color ink
        implicitWidth: chipLabel.implicitWidth + Ui.w(14)
        implicitHeight: chipLabel.implicitHeight + Ui.h(4)
        radius: height / 2
        Label {
            id: chipLabel
            anchors.centerIn: parent
            font.pixelSize: Ui.sp(11)
            font.weight: Font.DemiBold
            color: chip.ink
        }
    }
    component SquareButton: AbstractButton {
        id: square
        property string iconName
        property color ink
        property color ground
        implicitWidth: Ui.r(34)
        implicitHeight: Ui.r(34)
        contentItem: AppIcon { name: square.iconName; size: Ui.r(18); color: square.ink }
        background: Rectangle { radius: Ui.r(8); color: square.ground }
    }
    component PuzzleBox: Rectangle {
        id: box
        property real side: Ui.r(44)
        implicitWidth: side
        implicitHeight: side
        radius: Ui.r(10)
        color: "#EFF6FF"
        AppIcon { anchors.centerIn: parent; name: "puzzle"; size: box.side / 2; color: "#2563EB" }
    }

    RowLayout {
        id: wideRow
        visible: tile.wide
        x: Ui.w(14)
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - 2 * x
        spacing: Ui.w(14)
        PuzzleBox {}
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Ui.h(3)
            RowLayout {
                Layout.fillWidth: true
                spacing: Ui.w(8)
                Label {
                    objectName: "addonName"
                    horizontalAlignment: Text.AlignLeft
                    Layout.fillWidth: true
                    Layout.maximumWidth: implicitWidth
                    text: tile.title
                    font.bold: true
                    font.pixelSize: Ui.sp(15)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Chip {
                    objectName: "addonStatusChip"
                    text: tile.active ? "Active" : "Inactive"
                    color: tile.active ? "#DCFCE7" : "#F3F4F6"
                    ink: tile.active ? "#15803D" : "#6B7280"
                }
                Chip {
                    objectName: "addonGroupChip"
                    text: "Group Sr. No. " + tile.groupId
                    color: "#DBEAFE"
                    ink: "#1D4ED8"
                }
                Item { Layout.fillWidth: true }
            }
            Label {
                objectName: "addonNameAr"
                horizontalAlignment: Text.AlignLeft
                visible: tile.showsArabic
                Layout.fillWidth: true
                text: tile.titleAr
                font.pixelSize: Ui.sp(12)
                color: "#6B7280"
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Label {
                objectName: "addonDescription"
                horizontalAlignment: Text.AlignLeft
                visible: tile.description !== ""
                Layout.fillWidth: true
                text: tile.description
                font.pixelSize: Ui.sp(12)
                color: "#9CA3AF"
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Label {
                objectName: "addonLimits"
                text: tile.limitsText
                font.pixelSize: Ui.sp(12)
                color: "#6B7280"
            }
        }
        Label {
            objectName: "addonPrice"
            text: tile.priceText
            font.bold: true
            font.pixelSize: Ui.sp(16)
            color: tile.accent
        }
        SquareButton {
            objectName: "editAddonButton"
            iconName: "edit"; ink: "#4B5563"; ground: "#F3F4F6"
            onClicked: tile.editRequested()
        }
        SquareButton {
            objectName: "deleteAddonButton"
            iconName: "delete"; ink: "#DC2626"; ground: "#FEE2E2"
            onClicked: tile.deleteRequested()
        }
    }

    ColumnLayout {
        id: phoneColumn
        visible: !tile.wide
        x: Ui.w(12)
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - 2 * x
        spacing: Ui.h(8)
        RowLayout {
            Layout.fillWidth: true
            spacing: Ui.w(10)
            PuzzleBox { side: Ui.r(36); Layout.alignment: Qt.AlignTop }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Ui.h(2)
                Label {
                    objectName: "addonName"
                    horizontalAlignment: Text.AlignLeft
                    Layout.fillWidth: true
                    text: tile.title
                    font.bold: true
                    font.pixelSize: Ui.sp(14)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Label {
                    objectName: "addonNameAr"
                    horizontalAlignment: Text.AlignLeft
                    visible: tile.showsArabic
                    Layout.fillWidth: true
                    text: tile.titleAr
                    font.pixelSize: Ui.sp(12)
                    color: "#6B7280"
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            Label {
                objectName: "addonPrice"
                Layout.alignment: Qt.AlignTop
                text: tile.priceText
                font.bold: true
                color: tile.accent
            }
        }
        Label {
            objectName: "addonDescription"
            horizontalAlignment: Text.AlignLeft
            visible: tile.description !== ""
            Layout.fillWidth: true
            text: tile.description
            font.pixelSize: Ui.sp(12)
            color: "#9CA3AF"
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 2
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: "#E5E7EB" }
        RowLayout {
            Layout.fillWidth: true
            Flow {
                Layout.fillWidth: true
                spacing: Ui.w(6)
                Chip {
                    objectName: "addonStatusChip"
                    text: tile.active ? "Active" : "Inactive"
                    color: tile.active ? "#DCFCE7" : "#F3F4F6"
                    ink: tile.active ? "#15803D" : "#6B7280"
                }
                Chip {
                    objectName: "addonGroupChip"
                    text: "Group Sr. No. " + tile.groupId
                    color: "#DBEAFE"
                    ink: "#1D4ED8"
                }
                Label {
                    objectName: "addonLimits"
                    text: tile.limitsText
                    font.pixelSize: Ui.sp(12)
                    color: "#6B7280"
                }
            }
            SquareButton {
                objectName: "editAddonButton"
                iconName: "edit"; ink: "#4B5563"; ground: "#F3F4F6"
                onClicked: tile.editRequested()
            }
            SquareButton {
                objectName: "deleteAddonButton"
                iconName: "delete"; ink: "#DC2626"; ground: "#FEE2E2"
                onClicked: tile.deleteRequested()
            }
        }
    }
}
