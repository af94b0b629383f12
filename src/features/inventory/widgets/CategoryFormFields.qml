import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Inventory

// The fields column of the category form.
ColumnLayout {
    id: fields
    property InventoryController controller
    property bool wide: true
    readonly property color accent: "#2563EB"

    spacing: Ui.h(10)

    Rectangle {
        objectName: "categoryStatusBox"
        Layout.fillWidth: true
        implicitHeight: statusGrid.implicitHeight + Ui.h(28)
        radius: Ui.r(12)
        color: "#F9FAFB"
        border.color: "#E5E7EB"
        GridLayout {
            id: statusGrid
            x: Ui.w(16)
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 2 * x
            columns: fields.wide ? 2 : 1
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Ui.h(2)
                Label { text: "Category Status"; font.bold: true; color: "#111827" }
                Label {
                    horizontalAlignment: Text.AlignLeft
                    Layout.fillWidth: true
                    text: "Is this category currently active and visible in the POS?"
                    wrapMode: Text.Wrap
                    font.pixelSize: Ui.sp(12)
                    color: "#6B7280"
                }
            }
            Row {
                RadioButton {
                    objectName: "categoryStatusActive"
                    text: "Active"
                    checked: fields.controller ? fields.controller.categoryStatus === "Active" : false
                    onToggled: if (checked) fields.controller.categoryStatus = "Active"
                }
                RadioButton {
                    objectName: "categoryStatusInactive"
                    text: "Inactive"
                    checked: fields.controller ? fields.controller.categoryStatus === "Inactive" : false
                    onToggled: if (checked) fields.controller.categoryStatus = "Inactive"
                }
            }
        }
    }

    Label { text: "English Category Name *"; font.weight: Font.DemiBold; color: "#374151" }
    TextField {
        objectName: "categoryNameField"
        Layout.fillWidth: true
        placeholderText: fields.controller && fields.controller.isGarmentMode ? "e.g. Shirts" : "e.g. Beverages"
        text: fields.controller ? fields.controller.categoryNameController.text : ""
        onTextEdited: {
            fields.controller.categoryNameController.text = text
            fields.controller.onCategoryNameEnChanged(text)
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Label {
            horizontalAlignment: Text.AlignLeft
            Layout.fillWidth: true
            text: "Arabic Category Name *"
            font.weight: Font.DemiBold
            color: "#374151"
        }
        TranslateLink {
            objectName: "categoryTranslate"
            translating: fields.controller ? fields.controller.isTranslatingCategoryName : false
            busyText: qsTrId("translating")
            linkText: qsTrId("auto_translate")
            onTriggered: fields.controller.translateCategoryNameNow()
        }
    }
    TextField {
        objectName: "categoryNameArField"
        Layout.fillWidth: true
        // Arabic text stands at the right in both interface languages.
        LayoutMirroring.enabled: false
        horizontalAlignment: TextInput.AlignRight
        placeholderText: "مشروبات .e.g"
        text: fields.controller ? fields.controller.categoryNameArController.text : ""
        onTextEdited: fields.controller.categoryNameArController.text = text
    }
    Label {
        Layout.fillWidth: true
        LayoutMirroring.enabled: false
        horizontalAlignment: Text.AlignRight
        text: "يرجى إدخال اسم الفئة باللغة العربية"
        font.pixelSize: Ui.sp(11)
        color: "#9CA3AF"
    }

    Label { text: "Display Order"; font.weight: Font.DemiBold; color: "#374151" }
    Rectangle {
        objectName: "displayOrderStepper"
        implicitWidth: Ui.w(120)
        implicitHeight: Ui.h(48)
        radius: Ui.r(10)
        border.color: "#D1D5DB"
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: Ui.w(12)
            Label {
                horizontalAlignment: Text.AlignLeft
                objectName: "displayOrderValue"
                Layout.fillWidth: true
                text: fields.controller ? fields.controller.categoryPriority : 0
                font.bold: true
                font.pixelSize: Ui.sp(16)
            }
            ColumnLayout {
                spacing: 0
                ToolButton {
                    objectName: "displayOrderUp"
                    Layout.preferredHeight: Ui.h(22)
                    contentItem: AppIcon { name: "expandLess"; size: Ui.r(16) }
                    onClicked: fields.controller.categoryPriority = fields.controller.categoryPriority + 1
                }
                ToolButton {
                    objectName: "displayOrderDown"
                    Layout.preferredHeight: Ui.h(22)
                    contentItem: AppIcon { name: "expandMore"; size: Ui.r(16) }
                    onClicked: {
                        if (fields.controller.categoryPriority > 0)
                            fields.controller.categoryPriority = fields.controller.categoryPriority - 1
                    }
                }
            }
        }
    }
}
