import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Inventory

// The store's products a page at a time: a table on wide screens, cards on phones. Inside the
// dashboard `embedded` is set and `navigate` asks for a tab; opened as its own route it pushes the
// product form's route instead.
Page {
    id: screen
    objectName: "productListingView"

    property bool embedded: false
    signal navigate(int tab)

    readonly property InventoryController controller: InventoryScreens.controller()
    readonly property PermissionService permissions: CoreServices.permissions()
    readonly property bool wide: ProductScreens.isWide(width)
    readonly property bool loading: controller ? controller.isLoading : false
    readonly property color accent: "#2563EB"
    property string pendingDeleteTitle

    background: Rectangle { color: "#F5F7FB" }

    DashboardStatus { id: dashboard }

    function openForm(productId) {
        if (!controller)
            return
        if (productId === undefined)
            controller.prepareNewProductForm()
        else
            controller.editProduct(productId)
        if (embedded)
            navigate(7)
        else
            Navigator.push("/add-product")
    }

    function refresh() {
        searchField.text = ""
        if (controller)
            controller.reloadInventory()
    }

    function askDelete(productId) {
        deleteDialog.productId = productId
        deleteDialog.open()
    }

    component OutlinedButton: Button {
        id: outlined
        property string iconName
        property bool busy: false
        implicitHeight: Ui.h(40)
        leftPadding: Ui.w(14)
        rightPadding: Ui.w(14)
        background: Rectangle {
            radius: Ui.r(8)
            color: outlined.down ? "#EFF6FF" : "white"
            border.color: "#CBD5E1"
        }
        contentItem: RowLayout {
            spacing: Ui.w(6)
            BusyIndicator {
                visible: outlined.busy
                running: visible
                Layout.preferredWidth: Ui.r(18)
                Layout.preferredHeight: Ui.r(18)
            }
            AppIcon {
                visible: !outlined.busy && outlined.iconName !== ""
                name: outlined.iconName
                size: Ui.r(18)
                color: "#334155"
            }
            Label {
                text: outlined.text
                font.pixelSize: Ui.sp(13)
                font.bold: true
                color: "#334155"
            }
        }
    }

    Dialog {
        id: deleteDialog
        objectName: "deleteProductDialog"
        property var productId
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: Math.min(Ui.w(420), screen.width - Ui.w(32))
        // The overlay stands outside the page's mirroring: each part takes the page's direction, and
        // the texts' set alignment puts the English text at the right in Arabic.
        header: Label {
            objectName: "deleteProductTitle"
            LayoutMirroring.enabled: Translator.rightToLeft
            horizontalAlignment: Text.AlignLeft
            text: "Delete Product"
            font.bold: true
            font.pixelSize: Ui.sp(16)
            padding: Ui.w(16)
            bottomPadding: 0
        }
        contentItem: Label {
            objectName: "deleteProductMessage"
            LayoutMirroring.enabled: Translator.rightToLeft
            horizontalAlignment: Text.AlignLeft
            text: screen.controller && deleteDialog.productId !== undefined
                  ? screen.controller.deleteQuestion(deleteDialog.productId) : ""
            wrapMode: Text.Wrap
            font.pixelSize: Ui.sp(14)
        }
        footer: DialogButtonBox {
            LayoutMirroring.enabled: Translator.rightToLeft
            LayoutMirroring.childrenInherit: true
            Button {
                objectName: "deleteProductCancel"
                text: "Cancel"
                flat: true
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            Button {
                id: confirmDelete
                objectName: "deleteProductConfirm"
                text: "Delete"
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
                background: Rectangle { radius: Ui.r(8); color: confirmDelete.down ? "#B91C1C" : "#DC2626" }
                contentItem: Label {
                    text: confirmDelete.text
                    color: "white"
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
        onAccepted: if (screen.controller) screen.controller.deleteProductById(productId)
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: screen.wide ? Ui.w(20) : Ui.w(10)
        spacing: Ui.h(12)

        RowLayout {
            Layout.fillWidth: true
            spacing: Ui.w(12)
            Button {
                objectName: "productListMenu"
                visible: screen.wide
                implicitWidth: Ui.r(44)
                implicitHeight: Ui.r(44)
                contentItem: AppIcon { name: "menu"; size: Ui.r(22); color: "white" }
                background: Rectangle { radius: Ui.r(10); color: screen.accent }
                onClicked: dashboard.showNavigationDrawer()
            }
            TextField {
                id: searchField
                objectName: "productSearchField"
                Layout.fillWidth: true
                placeholderText: "Search products, SKUs, or categories..."
                leftPadding: Ui.w(38)
                text: screen.controller ? screen.controller.productSearchQuery : ""
                onTextEdited: if (screen.controller) screen.controller.searchProducts(text)
                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    x: Ui.w(10)
                    name: "search"
                    size: Ui.r(18)
                    color: "#94A3B8"
                }
            }
        }

        RowLayout {
            visible: screen.wide
            Layout.fillWidth: true
            spacing: Ui.w(10)
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Ui.h(2)
                Label {
                    text: "Product Listing"
                    font.pixelSize: Ui.sp(22)
                    font.bold: true
                    color: "#0F172A"
                }
                Label {
                    horizontalAlignment: Text.AlignLeft
                    text: "Manage your inventory, prices, and stock levels across all categories."
                    font.pixelSize: Ui.sp(13)
                    color: "#64748B"
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }
            OutlinedButton {
                objectName: "refreshProductsButton"
                text: "Refresh"
                iconName: "refresh"
                busy: screen.loading
                onClicked: screen.refresh()
            }
            OutlinedButton {
                objectName: "exportProductsButton"
                text: "Export List"
                iconName: "download"
                onClicked: if (screen.controller) screen.controller.exportProducts()
            }
            Button {
                id: addButton
                objectName: "addProductButton"
                visible: screen.permissions ? screen.permissions.canAddProduct : false
                implicitHeight: Ui.h(40)
                text: "Add Product"
                onClicked: screen.openForm()
                background: Rectangle { radius: Ui.r(8); color: addButton.down ? "#1D4ED8" : screen.accent }
                contentItem: RowLayout {
                    spacing: Ui.w(6)
                    AppIcon { name: "plus"; size: Ui.r(18); color: "white" }
                    Label { text: addButton.text; color: "white"; font.bold: true; font.pixelSize: Ui.sp(13) }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: Ui.r(12)
            color: "white"
            border.color: "#E2E8F0"
            clip: true

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 1
                spacing: 0

                GridLayout {
                    Layout.fillWidth: true
                    Layout.margins: Ui.w(12)
                    columns: screen.wide ? 3 : 2
                    columnSpacing: Ui.w(10)
                    rowSpacing: Ui.h(8)
                    ComboBox {
                        id: categoryFilter
                        objectName: "categoryFilter"
                        Layout.preferredWidth: screen.wide ? Ui.w(220) : -1
                        Layout.fillWidth: !screen.wide
                        model: screen.controller ? screen.controller.productCategoryChoices : []
                        textRole: "name"
                        valueRole: "id"
                        currentIndex: screen.controller ? Math.max(0, indexOfValue(screen.controller.categoryFilterId)) : 0
                        onActivated: if (screen.controller) screen.controller.filterProductsByCategory(currentValue)
                    }
                    ComboBox {
                        id: statusFilter
                        objectName: "statusFilter"
                        Layout.preferredWidth: screen.wide ? Ui.w(170) : -1
                        Layout.fillWidth: !screen.wide
                        model: [{ text: "All Statuses", value: "All" }, { text: "Active", value: "Active" },
                                { text: "Inactive", value: "Inactive" }]
                        textRole: "text"
                        valueRole: "value"
                        currentIndex: screen.controller ? Math.max(0, indexOfValue(screen.controller.productStatusFilter)) : 0
                        onActivated: if (screen.controller) screen.controller.filterProductsByStatus(currentValue)
                    }
                    Label {
                        objectName: "productCountLine"
                        Layout.columnSpan: screen.wide ? 1 : 2
                        Layout.fillWidth: true
                        horizontalAlignment: screen.wide ? Text.AlignRight : Text.AlignLeft
                        text: screen.controller ? screen.controller.productCountText : ""
                        font.pixelSize: Ui.sp(12)
                        color: "#64748B"
                    }
                }

                Rectangle { Layout.fillWidth: true; height: 1; color: "#E2E8F0" }

                Rectangle {
                    objectName: "productTableHeader"
                    visible: screen.wide
                    Layout.fillWidth: true
                    implicitHeight: Ui.h(44)
                    color: "#1E3A8A"
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: Ui.w(16) + 48 + Ui.w(12)
                        anchors.rightMargin: Ui.w(16)
                        spacing: 0
                        Repeater {
                            model: [["Product Name (EN / AR)", 3], ["Category", 2], ["Price", 2], ["Quantity", 2],
                                    ["Status", 2]]
                            Label {
                                horizontalAlignment: Text.AlignLeft
                                required property var modelData
                                text: modelData[0]
                                color: "white"
                                font.bold: true
                                font.pixelSize: Ui.sp(12)
                                elide: Text.ElideRight
                                Layout.fillWidth: true
                                Layout.preferredWidth: modelData[1]
                            }
                        }
                        Label {
                            text: "Actions"
                            color: "white"
                            font.bold: true
                            font.pixelSize: Ui.sp(12)
                            Layout.preferredWidth: Ui.r(76)
                        }
                    }
                }

                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true

                    BusyIndicator {
                        objectName: "productListLoading"
                        anchors.centerIn: parent
                        visible: screen.loading
                        running: visible
                    }
                    Label {
                        objectName: "noProductsText"
                        anchors.centerIn: parent
                        visible: !screen.loading && productRows.count === 0
                        text: "No products found."
                        color: "#64748B"
                        font.pixelSize: Ui.sp(14)
                    }
                    ListView {
                        id: productRows
                        objectName: "productRows"
                        anchors.fill: parent
                        visible: !screen.loading
                        clip: true
                        model: screen.controller ? screen.controller.productPage : null
                        readonly property bool wide: screen.wide
                        signal editRequested(var productId)
                        signal deleteRequested(var productId)
                        onEditRequested: productId => screen.openForm(productId)
                        onDeleteRequested: productId => screen.askDelete(productId)
                        boundsBehavior: Flickable.StopAtBounds
                        delegate: ProductTableRow {
                            id: productRow
                            required property var model
                            readonly property InventoryController inventory: InventoryScreens.controller()
                            readonly property PermissionService rights: CoreServices.permissions()
                            width: ListView.view.width
                            wide: ListView.view.wide
                            baseUrl: inventory ? inventory.websiteBaseUrl() : ""
                            productId: model.productId
                            title: model.title
                            secondTitle: model.secondTitle
                            skuText: model.skuText
                            categoryName: model.categoryName
                            priceText: model.priceText
                            quantity: model.quantity
                            stockTracked: model.stockTracked
                            isActive: model.isActive
                            pictureUrl: model.pictureUrl
                            canEdit: rights ? rights.canEditProduct : false
                            canDelete: rights ? rights.canDeleteProduct : false
                            onEdit: productRows.editRequested(productId)
                            onRemove: productRows.deleteRequested(productId)
                            onStockChange: step => productRow.inventory.stepProductStock(productId, step)
                        }
                    }
                }

                Rectangle { Layout.fillWidth: true; height: 1; color: "#E2E8F0" }

                RowLayout {
                    objectName: "productPageBar"
                    Layout.fillWidth: true
                    Layout.margins: Ui.w(10)
                    spacing: Ui.w(8)
                    Label {
                        text: screen.wide ? "Rows per page: " : "Rows: "
                        font.pixelSize: Ui.sp(12)
                        color: "#475569"
                    }
                    ComboBox {
                        objectName: "rowsPerPage"
                        model: [10, 25, 50]
                        implicitWidth: Ui.w(80)
                        currentIndex: screen.controller ? Math.max(0, indexOfValue(screen.controller.rowsPerPage)) : 0
                        onActivated: if (screen.controller) screen.controller.chooseRowsPerPage(currentValue)
                    }
                    Item { Layout.fillWidth: true }
                    ToolButton {
                        objectName: "previousPage"
                        enabled: screen.controller ? screen.controller.canGoToPreviousPage : false
                        opacity: enabled ? 1 : 0.35
                        contentItem: AppIcon { name: "arrowBack"; size: Ui.r(18); color: "#334155" }
                        onClicked: screen.controller.goToPreviousPage()
                    }
                    Label {
                        objectName: "productPageText"
                        text: screen.controller
                              ? (screen.wide ? screen.controller.productPageText : screen.controller.productPageTextShort)
                              : ""
                        font.pixelSize: Ui.sp(12)
                        color: "#334155"
                    }
                    ToolButton {
                        objectName: "nextPage"
                        enabled: screen.controller ? screen.controller.canGoToNextPage : false
                        opacity: enabled ? 1 : 0.35
                        contentItem: AppIcon { name: "arrowForward"; size: Ui.r(18); color: "#334155" }
                        onClicked: screen.controller.goToNextPage()
                    }
                }
            }
        }
    }
}
