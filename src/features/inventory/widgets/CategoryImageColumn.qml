import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Inventory

// The picture column of the category form: the drop zone, which picks a picture when tapped, and
// crop, change and remove once there is one.
ColumnLayout {
    id: column
    property InventoryController controller
    property string imagePath
    readonly property bool hasImage: imagePath.trim() !== ""
    readonly property color accent: "#2563EB"

    spacing: Ui.h(10)

    Label {
        textFormat: Text.StyledText
        text: "Category Image<font color=\"#DC2626\"> *</font>"
        font.weight: Font.DemiBold
        color: "#374151"
    }
    Label {
        horizontalAlignment: Text.AlignLeft
        Layout.fillWidth: true
        text: "Upload a recognizable icon or image representing this category. Recommended size: 400×400px."
        wrapMode: Text.Wrap
        font.pixelSize: Ui.sp(12)
        color: "#6B7280"
    }
    AbstractButton {
        objectName: "categoryDropZone"
        Layout.fillWidth: true
        Layout.preferredHeight: Ui.h(200)
        onClicked: column.controller.chooseCategoryImage()
        background: Rectangle {
            radius: Ui.r(14)
            color: "#F8FAFF"
            border.color: "#BFDBFE"
            border.width: 2
        }
        contentItem: Item {
            Image {
                id: preview
                objectName: "categoryPreview"
                anchors.fill: parent
                anchors.margins: 2
                visible: column.hasImage
                fillMode: Image.PreserveAspectCrop
                source: column.hasImage && column.controller ? column.controller.categoryPreviewSource(column.imagePath) : ""
                asynchronous: true
            }
            Image {
                objectName: "categoryPreviewFallback"
                anchors.fill: parent
                anchors.margins: 2
                visible: column.hasImage && preview.status === Image.Error
                fillMode: Image.PreserveAspectCrop
                source: visible ? "qrc:/Valdrin/Core/assets/images/no_image.jpeg" : ""
            }
            Column {
                objectName: "categoryDropZoneEmpty"
                anchors.centerIn: parent
                visible: !column.hasImage
                spacing: Ui.h(6)
                AppIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "cloudUpload"
                    size: Ui.r(40)
                    color: column.accent
                }
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Browse files"
                    font.bold: true
                    color: column.accent
                }
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "or drag and drop"
                    color: "#6B7280"
                }
            }
        }
    }
    RowLayout {
        objectName: "categoryImageActions"
        visible: column.hasImage
        Layout.fillWidth: true
        spacing: Ui.w(8)
        InventoryButton {
            objectName: "cropCategoryImage"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            label: "Crop"
            iconName: "crop"
            onClicked: column.controller.cropCategoryImage()
        }
        InventoryButton {
            objectName: "changeCategoryImage"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            label: "Change"
            iconName: "refresh"
            outlined: true
            onClicked: column.controller.chooseCategoryImage()
        }
        ToolButton {
            objectName: "removeCategoryImage"
            ToolTip.visible: hovered
            ToolTip.text: "Remove Image"
            contentItem: AppIcon { name: "delete"; size: Ui.r(18); color: "#DC2626" }
            background: Rectangle { radius: Ui.r(10); color: "#FEE2E2" }
            onClicked: column.controller.categoryImagePath = ""
        }
    }
}
