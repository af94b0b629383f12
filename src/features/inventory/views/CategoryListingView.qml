import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Inventory

// The category grid: search and status over the loaded categories, each tile with its product
// count; add and edit lead to the category form, delete asks first.
Page {
    id: screen
    objectName: "categoryListingView"

    // Switches the dashboard's tab; none when the screen is its own route.
    property var navigate: null

    readonly property InventoryController controller: InventoryScreens.controller()
    readonly property PermissionService permissions: CoreServices.permissions()
    readonly property bool wide: width > 600
    readonly property color accent: "#2563EB"
    readonly property bool canEdit: permissions ? permissions.canEditCategory : false
    readonly property bool canDelete: permissions ? permissions.canDeleteCategory : false
    readonly property bool loading: controller ? controller.isLoading : false
    readonly property int tileCount: controller ? controller.categoryGrid.count : 0

    function openForm() {
        if (navigate)
            navigate(9)
        else if (Navigator.currentRoute !== "/add-category")
            Navigator.push("/add-category")
    }
    function addCategory() {
        controller.prepareNewCategoryForm()
        openForm()
    }
    function editCategory(id) {
        controller.prepareCategoryFormWithId(id)
        openForm()
    }
    function askDelete(id, name) {
        Dialogs.openDialog(Qt.resolvedUrl("../widgets/InventoryDeleteDialog.qml"),
                           { kind: "category", itemId: id, itemName: name })
    }

    background: Rectangle { color: "#F5F6FA" }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: screen.wide ? Ui.w(24) : Ui.w(12)
        spacing: Ui.h(16)

        RowLayout {
            objectName: "categoryHeader"
            visible: screen.wide
            Layout.fillWidth: true
            spacing: Ui.w(16)
            InventoryMenuButton {}
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Ui.h(2)
                Label {
                    horizontalAlignment: Text.AlignLeft
                    objectName: "screenTitle"
                    Layout.fillWidth: true
                    text: "Category Listing"
                    font.pixelSize: Ui.sp(22)
                    font.bold: true
                    color: "#111827"
                    elide: Text.ElideRight
                }
                Label {
                    horizontalAlignment: Text.AlignLeft
                    Layout.fillWidth: true
                    text: "Manage and organize your product catalog."
                    font.pixelSize: Ui.sp(13)
                    color: "#6B7280"
                    elide: Text.ElideRight
                }
            }
            InventoryButton {
                objectName: "addCategoryButton"
                visible: screen.permissions ? screen.permissions.canAddCategory : false
                label: "Add Category"
                iconName: "plus"
                onClicked: screen.addCategory()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Ui.w(12)
            TextField {
                objectName: "categorySearchField"
                Layout.fillWidth: true
                Layout.preferredHeight: Ui.h(44)
                placeholderText: "Search categories..."
                // The icon's side follows the page's direction; the padding does not by itself.
                leftPadding: LayoutMirroring.enabled ? Ui.w(12) : Ui.w(40)
                rightPadding: LayoutMirroring.enabled ? Ui.w(40) : Ui.w(12)
                // The stored search is shown again, so the field says what filters the grid.
                text: screen.controller ? screen.controller.categorySearchQuery : ""
                onTextEdited: screen.controller.categorySearchQuery = text.trim()
                AppIcon {
                    anchors.left: parent.left
                    anchors.leftMargin: Ui.w(12)
                    anchors.verticalCenter: parent.verticalCenter
                    name: "search"
                    size: Ui.r(18)
                    color: "#9CA3AF"
                }
            }
            ComboBox {
                objectName: "categoryStatusFilter"
                Layout.preferredHeight: Ui.h(44)
                Layout.preferredWidth: Ui.w(170)
                textRole: "text"
                valueRole: "value"
                model: [
                    { text: "All Statuses", value: "All" },
                    { text: "Active Only", value: "Active" },
                    { text: "Inactive Only", value: "Inactive" }
                ]
                currentIndex: Math.max(0, ["All", "Active", "Inactive"].indexOf(
                                              screen.controller ? screen.controller.categoryStatusFilter : "All"))
                onActivated: screen.controller.categoryStatusFilter = currentValue
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "categoriesSpinner"
                anchors.centerIn: parent
                visible: screen.loading
                running: visible
            }

            Column {
                objectName: "categoriesEmpty"
                anchors.centerIn: parent
                visible: !screen.loading && screen.tileCount === 0
                spacing: Ui.h(12)
                AppIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "category"
                    size: Ui.r(72)
                    color: "#CBD5E1"
                }
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "No categories found"
                    font.pixelSize: Ui.sp(16)
                    color: "#6B7280"
                }
            }

            GridView {
                id: grid
                objectName: "categoryGrid"
                anchors.fill: parent
                visible: !screen.loading && screen.tileCount > 0
                clip: true
                readonly property real gap: screen.wide ? Ui.w(16) : Ui.w(10)
                readonly property real rowGap: screen.wide ? Ui.h(16) : Ui.h(10)
                readonly property int columns: screen.controller ? screen.controller.categoryGridColumns(width / Ui.w(1), screen.wide) : 1
                cellWidth: width / columns
                cellHeight: (screen.wide ? Ui.h(175) : Ui.h(160)) + rowGap
                model: screen.controller ? screen.controller.categoryGrid : null
                delegate: Item {
                    id: cell
                    required property var categoryId
                    required property string name
                    required property string nameAr
                    required property string imageUrl
                    required property bool isActive
                    required property int productCount
                    width: grid.cellWidth
                    height: grid.cellHeight
                    CategoryCard {
                        x: grid.gap / 2
                        width: parent.width - grid.gap
                        height: parent.height - grid.rowGap
                        wide: screen.wide
                        name: cell.name
                        nameAr: cell.nameAr
                        imageUrl: cell.imageUrl
                        isActive: cell.isActive
                        productCount: cell.productCount
                        canEdit: screen.canEdit
                        canDelete: screen.canDelete
                        onEditRequested: screen.editCategory(cell.categoryId)
                        onDeleteRequested: screen.askDelete(cell.categoryId, cell.name)
                    }
                }
            }
        }
    }
}
