import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Inventory

// The category form: status, the two names (the Arabic one translated while the English is typed),
// the display order and the picture, all held by the inventory controller.
Page {
    id: screen
    objectName: "addEditCategoryView"

    // Switches the dashboard's tab; none when the form is its own route.
    property var navigate: null

    readonly property InventoryController controller: InventoryScreens.controller()
    readonly property bool wide: width > 600
    readonly property color accent: "#2563EB"
    // Decided when the form is made.
    property bool editing: controller ? controller.isEditingCategory : false
    readonly property string imagePath: controller ? controller.categoryImagePath : ""
    readonly property bool saving: controller ? controller.isSaving : false

    function goBack() {
        if (navigate)
            navigate(8)
        else
            Navigator.pop()
    }

    Component.onCompleted: editing = editing

    Connections {
        target: screen.controller
        function onCategorySaveFinished(saved) {
            if (saved)
                screen.goBack()
        }
    }

    background: Rectangle { color: "#F5F6FA" }

    Flickable {
        objectName: "categoryFormFlick"
        anchors.fill: parent
        contentWidth: width
        contentHeight: page.implicitHeight + Ui.h(48)
        clip: true

        ColumnLayout {
            id: page
            x: screen.wide ? Ui.w(24) : Ui.w(12)
            y: Ui.h(20)
            width: parent.width - 2 * x
            spacing: Ui.h(16)

            ColumnLayout {
                objectName: "categoryFormHeader"
                visible: screen.wide
                Layout.fillWidth: true
                spacing: Ui.h(8)
                RowLayout {
                    spacing: Ui.w(10)
                    InventoryMenuButton { side: Ui.r(36) }
                    AbstractButton {
                        objectName: "backToListing"
                        implicitWidth: backLabel.implicitWidth
                        implicitHeight: backLabel.implicitHeight
                        contentItem: Label { id: backLabel; text: "Category Listing"; color: "#6B7280" }
                        onClicked: screen.goBack()
                    }
                    AppIcon { name: "chevronForward"; size: Ui.r(16); color: "#9CA3AF" }
                    Label {
                        text: screen.editing ? "Edit Category" : "Add Category"
                        color: screen.accent
                        font.weight: Font.DemiBold
                    }
                }
                Label {
                    objectName: "screenTitle"
                    text: screen.editing ? "Edit Category" : "Create New Category"
                    font.pixelSize: Ui.sp(24)
                    font.bold: true
                    color: "#111827"
                }
                Label {
                    text: "Define a new product classification for the inventory system."
                    font.pixelSize: Ui.sp(13)
                    color: "#6B7280"
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: card.implicitHeight + Ui.h(48)
                radius: Ui.r(16)
                color: "white"
                border.color: "#E5E7EB"

                ColumnLayout {
                    id: card
                    x: Ui.w(24)
                    y: Ui.h(24)
                    width: parent.width - 2 * x
                    spacing: Ui.h(20)

                    GridLayout {
                        id: columns
                        readonly property bool sideBySide: card.width > 650
                        Layout.fillWidth: true
                        columns: sideBySide ? 2 : 1
                        columnSpacing: Ui.w(24)
                        rowSpacing: Ui.h(20)
                        layoutDirection: Qt.LeftToRight

                        CategoryImageColumn {
                            Layout.row: columns.sideBySide ? 0 : 1
                            Layout.column: 0
                            Layout.preferredWidth: columns.sideBySide ? Ui.w(240) : -1
                            Layout.fillWidth: !columns.sideBySide
                            Layout.alignment: Qt.AlignTop
                            controller: screen.controller
                            imagePath: screen.imagePath
                        }
                        CategoryFormFields {
                            Layout.row: 0
                            Layout.column: columns.sideBySide ? 1 : 0
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignTop
                            controller: screen.controller
                            wide: screen.wide
                        }
                    }

                    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: "#E5E7EB" }

                    Flow {
                        Layout.fillWidth: true
                        layoutDirection: Qt.RightToLeft
                        spacing: Ui.w(12)
                        InventoryButton {
                            objectName: "saveCategoryButton"
                            label: screen.saving ? "Saving..." : "Save Category"
                            iconName: "save"
                            busy: screen.saving
                            enabled: !screen.saving
                            onClicked: screen.controller.submitCategoryForm()
                        }
                        InventoryButton {
                            objectName: "cancelCategoryButton"
                            label: "Cancel"
                            outlined: true
                            onClicked: screen.goBack()
                        }
                    }
                }
            }
        }
    }
}
