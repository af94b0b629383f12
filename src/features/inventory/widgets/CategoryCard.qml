import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core

// One tile of the category grid: picture, names, product count and status; the edit and delete
// buttons only when the grid hands their actions.
Rectangle {
    id: card
    objectName: "categoryCard"

    property bool wide: true
    property string name
    property string nameAr
    property string imageUrl
    property bool isActive: true
    property int productCount: 0
    property bool canEdit: false
    property bool canDelete: false

    signal editRequested()
    signal deleteRequested()

    readonly property color accent: "#2563EB"

    radius: Ui.r(14)
    color: "white"
    border.color: "#E5E7EB"

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: card.wide ? Ui.w(24) : Ui.w(16)
        anchors.rightMargin: anchors.leftMargin
        anchors.topMargin: Ui.h(12)
        anchors.bottomMargin: Ui.h(12)
        spacing: Ui.h(2)

        RowLayout {
            Layout.fillWidth: true
            spacing: Ui.w(4)
            Rectangle {
                objectName: "categoryPicture"
                // On a phone the picture gives way so both buttons stay inside a narrow tile.
                readonly property real side: card.wide
                    ? Ui.r(88)
                    : Math.min(Ui.r(72), card.width - 2 * Ui.w(16) - 2 * Ui.r(32) - 2 * Ui.w(4))
                Layout.preferredWidth: side
                Layout.preferredHeight: side
                radius: Ui.r(12)
                color: "#EFF6FF"
                clip: true
                AppCachedImage {
                    objectName: "categoryImage"
                    anchors.fill: parent
                    visible: card.imageUrl !== ""
                    imageUrl: card.imageUrl
                }
                AppIcon {
                    objectName: "categoryIcon"
                    anchors.centerIn: parent
                    visible: card.imageUrl === ""
                    name: "category"
                    size: Ui.r(32)
                    color: card.accent
                }
            }
            Item { Layout.fillWidth: true }
            ToolButton {
                objectName: "editCategoryButton"
                implicitWidth: Ui.r(32)
                implicitHeight: Ui.r(32)
                padding: 0
                visible: card.canEdit
                contentItem: AppIcon { name: "edit"; size: Ui.r(20); color: card.accent }
                ToolTip.visible: hovered
                ToolTip.text: "Edit Category"
                onClicked: card.editRequested()
            }
            ToolButton {
                objectName: "deleteCategoryButton"
                implicitWidth: Ui.r(32)
                implicitHeight: Ui.r(32)
                padding: 0
                visible: card.canDelete
                contentItem: AppIcon { name: "delete"; size: Ui.r(20); color: "#DC2626" }
                ToolTip.visible: hovered
                ToolTip.text: "Delete Category"
                onClicked: card.deleteRequested()
            }
        }
        Label {
            objectName: "categoryName"
            horizontalAlignment: Text.AlignLeft
            Layout.fillWidth: true
            text: card.name
            font.bold: true
            font.pixelSize: Ui.sp(16)
            color: "#111827"
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Label {
            objectName: "categoryNameAr"
            horizontalAlignment: Text.AlignLeft
            Layout.fillWidth: true
            visible: card.nameAr !== "" && card.nameAr !== card.name
            text: card.nameAr
            font.pixelSize: Ui.sp(13)
            color: "#6B7280"
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        RowLayout {
            Layout.fillWidth: true
            // A phone's tile is narrow: the count and the chip draw tighter to keep the whole count.
            spacing: card.wide ? Ui.w(6) : Ui.w(4)
            Label {
                horizontalAlignment: Text.AlignLeft
                objectName: "categoryProductCount"
                Layout.fillWidth: true
                text: card.productCount + " Products"
                font.pixelSize: card.wide ? Ui.sp(13) : Ui.sp(12)
                color: "#4B5563"
                elide: Text.ElideRight
            }
            Rectangle {
                objectName: "categoryStatusChip"
                implicitWidth: statusText.implicitWidth + (card.wide ? Ui.w(16) : Ui.w(10))
                implicitHeight: statusText.implicitHeight + Ui.h(2)
                radius: height / 2
                color: card.isActive ? "#DCFCE7" : "#FEE2E2"
                border.color: card.isActive ? "#22C55E" : "#EF4444"
                Label {
                    id: statusText
                    objectName: "categoryStatusText"
                    anchors.centerIn: parent
                    text: card.isActive ? "Active" : "Inactive"
                    font.pixelSize: card.wide ? Ui.sp(12) : Ui.sp(11)
                    font.weight: Font.DemiBold
                    color: card.isActive ? "#166534" : "#991B1B"
                }
            }
        }
    }
}
