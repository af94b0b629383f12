import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Inventory

// The product form's second column: the picture with its choose, crop, change and remove actions,
// and the organisation (category, brand in garment mode, tags).
ColumnLayout {
    id: side
    spacing: Ui.h(16)

    readonly property InventoryController controller: InventoryScreens.controller()
    readonly property string imagePath: controller ? controller.productImagePath : ""
    readonly property string previewSource: imagePath !== "" && controller
                                            ? ProductScreens.previewSource(imagePath, controller.websiteBaseUrl()) : ""
    // Web addresses go through the network image cache; picked files and data addresses are this
    // machine's own bytes and are shown as they are.
    readonly property bool networkPreview: previewSource.startsWith("http://") || previewSource.startsWith("https://")

    component SideCard: Rectangle {
        id: sideCard
        property string title
        default property alias content: sideBody.data
        Layout.fillWidth: true
        implicitHeight: sideColumn.implicitHeight + Ui.h(32)
        radius: Ui.r(12)
        color: "white"
        border.color: "#E5E7EB"
        ColumnLayout {
            id: sideColumn
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: Ui.w(16)
            spacing: Ui.h(12)
            Label { text: sideCard.title; font.bold: true; font.pixelSize: Ui.sp(15) }
            Rectangle { Layout.fillWidth: true; height: 1; color: "#E5E7EB" }
            ColumnLayout { id: sideBody; Layout.fillWidth: true; spacing: Ui.h(10) }
        }
    }

    SideCard {
        title: "Product Image *"
        Rectangle {
            objectName: "pictureDropZone"
            Layout.fillWidth: true
            implicitHeight: Ui.h(180)
            radius: Ui.r(10)
            color: "#F1F5F9"
            border.color: "#CBD5E1"
            clip: true
            AppCachedImage {
                objectName: "picturePreview"
                anchors.fill: parent
                anchors.margins: 1
                visible: side.imagePath !== "" && side.networkPreview
                imageUrl: side.networkPreview ? side.previewSource : ""
            }
            Image {
                id: ownPicture
                objectName: "ownPicturePreview"
                anchors.fill: parent
                anchors.margins: 1
                visible: side.imagePath !== "" && !side.networkPreview && status !== Image.Error
                source: side.imagePath !== "" && !side.networkPreview ? side.previewSource : ""
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
            }
            Image {
                objectName: "ownPictureFailed"
                anchors.fill: parent
                anchors.margins: 1
                visible: side.imagePath !== "" && !side.networkPreview
                         && (ownPicture.status === Image.Error || side.previewSource === "")
                source: visible ? "qrc:/Valdrin/Core/assets/images/no_image.jpeg" : ""
                fillMode: Image.PreserveAspectCrop
            }
            ColumnLayout {
                anchors.centerIn: parent
                visible: side.imagePath === ""
                AppIcon { name: "download"; size: Ui.r(32); color: "#2563EB"; rotation: 180; Layout.alignment: Qt.AlignHCenter }
                Label { text: "Click to upload image"; font.bold: true; Layout.alignment: Qt.AlignHCenter }
                Label { text: "PNG, JPG or WEBP (Max 2MB)"; font.pixelSize: Ui.sp(11); color: "#64748B"; Layout.alignment: Qt.AlignHCenter }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: side.controller.chooseProductPicture()
            }
        }
        RowLayout {
            visible: side.imagePath !== ""
            Layout.fillWidth: true
            Button {
                objectName: "cropPicture"
                text: "Crop"
                Layout.fillWidth: true
                onClicked: side.controller.cropProductPicture()
            }
            Button {
                objectName: "changePicture"
                text: "Change"
                Layout.fillWidth: true
                onClicked: side.controller.chooseProductPicture()
            }
            ToolButton {
                objectName: "removePicture"
                ToolTip.text: "Remove Image"
                ToolTip.visible: hovered
                background: Rectangle { radius: Ui.r(8); color: "#FEE2E2" }
                contentItem: AppIcon { name: "delete"; size: Ui.r(18); color: "#DC2626" }
                onClicked: side.controller.productImagePath = ""
            }
        }
        Button {
            objectName: "choosePicture"
            visible: side.imagePath === ""
            Layout.fillWidth: true
            text: "Choose File"
            onClicked: side.controller.chooseProductPicture()
        }
    }

    SideCard {
        title: "Organization"
        Label { text: "Category"; font.bold: true; font.pixelSize: Ui.sp(12) }
        ComboBox {
            id: categoryChoice
            objectName: "productCategoryChoice"
            Layout.fillWidth: true
            model: side.controller ? side.controller.categories : null
            textRole: "name"
            valueRole: "categoryId"
            // Read again once the rows are in: a form made for a product it was prepared with before
            // finds no row in an empty box.
            currentIndex: {
                count
                return side.controller && side.controller.selectedCategoryId !== undefined
                       ? indexOfValue(side.controller.selectedCategoryId) : -1
            }
            displayText: currentIndex < 0 ? "Select a category" : currentText
            onActivated: side.controller.selectedCategoryId = currentValue
        }
        Label {
            visible: side.controller ? side.controller.isGarmentMode : false
            text: "Brand / Manufacturer"
            font.bold: true
            font.pixelSize: Ui.sp(12)
        }
        ComboBox {
            objectName: "productBrandChoice"
            visible: side.controller ? side.controller.isGarmentMode : false
            Layout.fillWidth: true
            model: ["Valdrin", "Generic"]
            currentIndex: side.controller ? model.indexOf(side.controller.selectedBrand) : -1
            displayText: currentIndex < 0 ? "Select brand" : currentText
            onActivated: side.controller.selectedBrand = currentText
        }
        Label { text: "Tags"; font.bold: true; font.pixelSize: Ui.sp(12) }
        TextField {
            objectName: "productTagsField"
            Layout.fillWidth: true
            placeholderText: "e.g. summer, sale, new-arrival"
            text: side.controller ? side.controller.tagsController.text : ""
            onTextEdited: side.controller.tagsController.text = text
        }
        Label { text: "Separate tags with commas."; font.pixelSize: Ui.sp(11); color: "#64748B" }
    }
}
