import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Inventory

// One product of the list: a table row in the wide form, a card on phones. It changes nothing
// itself; its buttons raise the signals the list gives meaning to.
Rectangle {
    id: row
    objectName: "productRow"

    property bool wide: true
    property string baseUrl
    property var productId
    property string title
    property string secondTitle
    property string skuText
    property string categoryName
    property string priceText
    property int quantity: 0
    property bool stockTracked: false
    property bool isActive: false
    property string pictureUrl
    property bool canEdit: false
    property bool canDelete: false

    signal edit()
    signal remove()
    signal stockChange(int step)

    implicitHeight: wide ? Ui.h(72) : (form.item ? form.item.implicitHeight : 0) + Ui.h(20)
    color: "white"

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: "#E5E7EB"
    }

    component Picture: Rectangle {
        radius: Ui.r(6)
        color: "#F3F4F6"
        clip: true
        AppIcon {
            objectName: "noPictureIcon"
            anchors.centerIn: parent
            visible: row.pictureUrl === ""
            name: "fastFood"
            color: "#2563EB"
            size: parent.width * 0.5
        }
        AppCachedImage {
            anchors.fill: parent
            visible: row.pictureUrl !== ""
            imageUrl: row.pictureUrl
            baseUrl: row.baseUrl
            errorBuilder: Item {
                property string reason
                AppIcon {
                    objectName: "brokenPictureIcon"
                    anchors.centerIn: parent
                    name: "grid"
                    struckThrough: true
                    color: "#9CA3AF"
                    size: parent.width * 0.5
                }
            }
        }
    }

    component StatusChip: Rectangle {
        implicitWidth: chipText.implicitWidth + Ui.w(16)
        implicitHeight: chipText.implicitHeight + Ui.h(6)
        radius: height / 2
        color: row.isActive ? "#DCFCE7" : "#FEE2E2"
        Label {
            id: chipText
            objectName: "statusChip"
            anchors.centerIn: parent
            text: row.isActive ? "Active" : "Inactive"
            font.pixelSize: Ui.sp(11)
            font.bold: true
            color: row.isActive ? "#166534" : "#991B1B"
        }
    }

    component Stepper: RowLayout {
        spacing: Ui.w(4)
        ToolButton {
            objectName: "stockMinus"
            implicitWidth: Ui.r(30)
            implicitHeight: Ui.r(30)
            contentItem: AppIcon { name: "minus"; size: Ui.r(16); color: "#374151" }
            onClicked: row.stockChange(-1)
        }
        Label {
            objectName: "stockQuantity"
            text: row.quantity
            font.bold: true
            font.pixelSize: Ui.sp(14)
            color: row.quantity === 0 ? "#DC2626" : "#111827"
            horizontalAlignment: Text.AlignHCenter
            Layout.minimumWidth: Ui.w(28)
        }
        ToolButton {
            objectName: "stockPlus"
            implicitWidth: Ui.r(30)
            implicitHeight: Ui.r(30)
            contentItem: AppIcon { name: "plus"; size: Ui.r(16); color: "#374151" }
            onClicked: row.stockChange(1)
        }
    }

    component Actions: RowLayout {
        spacing: Ui.w(4)
        ToolButton {
            objectName: "editProductButton"
            visible: row.canEdit
            implicitWidth: Ui.r(34)
            implicitHeight: Ui.r(34)
            contentItem: AppIcon { name: "edit"; size: Ui.r(18); color: "#2563EB" }
            onClicked: row.edit()
        }
        ToolButton {
            objectName: "deleteProductButton"
            visible: row.canDelete
            implicitWidth: Ui.r(34)
            implicitHeight: Ui.r(34)
            contentItem: AppIcon { name: "delete"; size: Ui.r(18); color: "#DC2626" }
            onClicked: row.remove()
        }
    }

    Loader {
        id: form
        anchors.fill: parent
        anchors.leftMargin: row.wide ? Ui.w(16) : Ui.w(10)
        anchors.rightMargin: row.wide ? Ui.w(16) : Ui.w(10)
        anchors.topMargin: row.wide ? 0 : Ui.h(10)
        anchors.bottomMargin: row.wide ? 0 : Ui.h(10)
        sourceComponent: row.wide ? tableForm : cardForm
    }

    Component {
        id: tableForm
    RowLayout {
        objectName: "tableRow"
        spacing: 0

        Picture {
            Layout.preferredWidth: 48
            Layout.preferredHeight: 48
            Layout.rightMargin: Ui.w(12)
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 3
            spacing: Ui.h(2)
            Label {
                horizontalAlignment: Text.AlignLeft
                objectName: "productTitle"
                text: row.title
                font.bold: true
                font.pixelSize: Ui.sp(14)
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            Label {
                objectName: "productSecondTitle"
                visible: row.secondTitle !== ""
                text: row.secondTitle
                horizontalAlignment: Text.AlignLeft
                font.pixelSize: Ui.sp(12)
                color: "#6B7280"
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            Label {
                horizontalAlignment: Text.AlignLeft
                objectName: "productSku"
                text: "SKU: " + row.skuText
                font.pixelSize: Ui.sp(11)
                color: "#9CA3AF"
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }
        Label {
            horizontalAlignment: Text.AlignLeft
            objectName: "productCategory"
            text: row.categoryName
            elide: Text.ElideRight
            font.pixelSize: Ui.sp(13)
            Layout.fillWidth: true
            Layout.preferredWidth: 2
        }
        Label {
            horizontalAlignment: Text.AlignLeft
            text: row.priceText
            font.bold: true
            font.pixelSize: Ui.sp(13)
            color: "#2563EB"
            Layout.fillWidth: true
            Layout.preferredWidth: 2
        }
        Item {
            Layout.fillWidth: true
            Layout.preferredWidth: 2
            implicitHeight: wideStepper.implicitHeight
            Stepper { id: wideStepper; anchors.left: parent.left; visible: row.stockTracked }
        }
        Item {
            Layout.fillWidth: true
            Layout.preferredWidth: 2
            implicitHeight: wideChip.implicitHeight
            StatusChip { id: wideChip; anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter }
        }
        Actions {}
    }
    }

    Component {
        id: cardForm
    RowLayout {
        objectName: "phoneCard"
        spacing: Ui.w(10)

        Picture {
            Layout.preferredWidth: 52
            Layout.preferredHeight: 52
            Layout.alignment: Qt.AlignTop
        }
        ColumnLayout {
            id: cardColumn
            Layout.fillWidth: true
            spacing: Ui.h(4)
            RowLayout {
                Layout.fillWidth: true
                Label {
                    horizontalAlignment: Text.AlignLeft
                    text: row.title
                    font.bold: true
                    font.pixelSize: Ui.sp(14)
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                StatusChip {}
            }
            Label {
                visible: row.secondTitle !== ""
                text: row.secondTitle
                horizontalAlignment: Text.AlignLeft
                font.pixelSize: Ui.sp(12)
                color: "#6B7280"
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            Label {
                horizontalAlignment: Text.AlignLeft
                text: row.categoryName + " • SKU: " + row.skuText
                font.pixelSize: Ui.sp(11)
                color: "#6B7280"
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            RowLayout {
                Layout.fillWidth: true
                Label {
                    horizontalAlignment: Text.AlignLeft
                    text: row.priceText
                    font.bold: true
                    font.pixelSize: Ui.sp(13)
                    color: "#2563EB"
                    Layout.fillWidth: true
                }
                Stepper { visible: row.stockTracked }
                Actions {}
            }
        }
    }
    }
}
