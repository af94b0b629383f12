import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Order

// The wide order screen: the offline banner over the catalogue (top bar, categories, most selling,
// product grid) and the right panel with the open cart. Everything shown lives in the order
// controller; every control hands its action to it.
Page {
    id: view
    objectName: "tabletOrderView"
    font.family: OrderTheme.fontFamily
    background: Rectangle { color: OrderTheme.page }

    readonly property OrderController controller: OrderScreens.controller()
    readonly property ConnectivityService connectivity: CoreServices.connectivity()
    readonly property bool offline: connectivity !== null && !connectivity.isOnline
    readonly property int productCount: controller ? controller.products.count : 0
    readonly property bool loading: controller ? controller.isLoading : false
    property var categoryEntries: OrderScreens.categories()

    function refreshCategories() { categoryEntries = OrderScreens.categories() }

    DashboardStatus { id: dashboard }

    Connections {
        target: view.controller
        function onCategoriesChanged() { view.refreshCategories() }
        function onBaseWebsiteUrlChanged() { view.refreshCategories() }
    }
    Connections {
        target: Translator
        function onLanguageChanged() { view.refreshCategories() }
    }

    // A tap on nothing in particular takes the focus from a quantity being typed, which submits it.
    TapHandler {
        onTapped: focusSink.forceActiveFocus()
    }
    Item { id: focusSink; focus: false }

    Rectangle {
        id: offlineBanner
        objectName: "offlineBanner"
        anchors.top: parent.top
        width: parent.width
        height: view.offline ? Ui.h(36) : 0
        visible: view.offline
        color: OrderTheme.orange
        Row {
            anchors.centerIn: parent
            spacing: Ui.w(8)
            AppIcon { name: "wifi"; struckThrough: true; color: "white"; size: Ui.w(18); anchors.verticalCenter: parent.verticalCenter }
            Label {
                text: "You are offline — changes will sync when connected"
                color: "white"
                font.pixelSize: Ui.sp(14)
                font.bold: true
            }
        }
    }

    Item {
        id: catalogueRegion
        objectName: "catalogueRegion"
        anchors.top: offlineBanner.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        width: parent.width * 65 / 96

        TabletOrderTopBar {
            id: topBar
            anchors.top: parent.top
            width: parent.width
            controller: view.controller
            dashboard: dashboard
        }

        BusyIndicator {
            objectName: "catalogueSpinner"
            anchors.centerIn: grid
            visible: view.loading && view.productCount === 0
            running: visible
        }

        GridView {
            id: grid
            objectName: "productGrid"
            anchors.top: topBar.bottom
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: Ui.w(16)
            anchors.rightMargin: Ui.w(8)
            visible: !(view.loading && view.productCount === 0)
            clip: true
            boundsBehavior: Flickable.DragOverBounds
            cellWidth: width / 4
            cellHeight: cellWidth / 0.8
            cacheBuffer: cellHeight * 2
            model: view.controller ? view.controller.products : null
            // The header grows as the catalogue's first load lands, which would leave the view scrolled
            // into it: until the cashier scrolls, the view stays at the top.
            property bool keepAtTop: true
            onMovementEnded: keepAtTop = atYBeginning
            onOriginYChanged: if (keepAtTop && !moving) positionViewAtBeginning()

            header: Column {
                id: catalogueHeader
                readonly property OrderController controller: OrderScreens.controller()
                width: grid.width
                spacing: 0
                Item { width: 1; height: Ui.h(12) }
                HorizontalMouseScroll {
                    objectName: "categoryStrip"
                    width: parent.width
                    height: Ui.h(70) + Ui.h(44)
                    builder: Component {
                        ListView {
                            required property HorizontalScrollController scrollController
                            orientation: ListView.Horizontal
                            spacing: Ui.w(12)
                            clip: true
                            model: view.categoryEntries.length + 1
                            delegate: TabletCategoryCard {
                                id: categoryCard
                                required property int index
                                readonly property var entry: index === 0 ? null : view.categoryEntries[index - 1]
                                categoryId: entry ? entry.id : 0
                                name: entry ? entry.name : qsTrId("all_items")
                                imageUrl: entry ? entry.wideImageUrl : ""
                                isSelected: categoryCard.controller !== null && categoryId === categoryCard.controller.selectedCategoryId
                                onTapped: categoryCard.controller.selectCategory(categoryId)
                            }
                        }
                    }
                }
                MostSellingSection {
                    id: mostSelling
                    width: parent.width - Ui.w(8)
                    visible: catalogueHeader.controller !== null && catalogueHeader.controller.mostSellingProducts.count > 0
                             && catalogueHeader.controller.selectedCategoryId === 0 && catalogueHeader.controller.searchQuery === ""
                    products: catalogueHeader.controller ? catalogueHeader.controller.mostSellingProducts : null
                    onAdd: row => OrderScreens.addProduct(catalogueHeader.controller.mostSellingProducts, row)
                    onIncrement: row => OrderScreens.incrementProduct(catalogueHeader.controller.mostSellingProducts, row)
                    onDecrement: row => OrderScreens.decrementProduct(catalogueHeader.controller.mostSellingProducts, row)
                }
                Item { width: 1; height: mostSelling.visible ? Ui.h(Units.tablet ? 40 : 32) : 0 }
                SectionHeader {
                    objectName: "catalogueTitle"
                    title: {
                        if (!catalogueHeader.controller)
                            return ""
                        catalogueHeader.controller.selectedCategoryId
                        view.categoryEntries
                        return OrderScreens.catalogueTitle(false)
                    }
                }
                Item { width: 1; height: Ui.h(Units.tablet ? 40 : 20) }
            }

            delegate: Item {
                id: cell
                required property int index
                required property string title
                required property string formattedPrice
                required property int cartQuantity
                required property bool isInStock
                readonly property OrderController controller: OrderScreens.controller()
                width: grid.cellWidth
                height: grid.cellHeight

                TabletProductCard {
                    anchors.fill: parent
                    anchors.margins: Ui.w(6)
                    list: cell.controller ? cell.controller.products : null
                    row: cell.index
                    title: cell.title
                    formattedPrice: cell.formattedPrice
                    cartQuantity: cell.cartQuantity
                    inStock: cell.isInStock
                    onAdd: OrderScreens.addProduct(cell.controller.products, cell.index)
                    onIncrement: OrderScreens.incrementProduct(cell.controller.products, cell.index)
                    onDecrement: OrderScreens.decrementProduct(cell.controller.products, cell.index)
                }
            }

            footer: Item {
                width: grid.width
                height: view.productCount === 0 ? Ui.h(200) : (view.controller && view.controller.isLoadingMore ? grid.cellHeight : Ui.h(24))
                Label {
                    objectName: "noItemsFound"
                    anchors.centerIn: parent
                    visible: view.productCount === 0
                    text: qsTrId("no_items_found")
                    color: OrderTheme.mutedText
                    font.pixelSize: Ui.sp(16)
                }
                Row {
                    visible: view.productCount > 0 && view.controller && view.controller.isLoadingMore
                    Repeater {
                        model: 4
                        Item {
                            width: grid.cellWidth
                            height: grid.cellHeight
                            BusyIndicator { anchors.centerIn: parent; running: parent.visible }
                        }
                    }
                }
            }
        }

        CataloguePullIndicator { view: grid }

        Rectangle {
            objectName: "loadingOverlay"
            anchors.fill: parent
            visible: view.loading && view.productCount > 0
            color: Qt.rgba(1, 1, 1, 0.7)
            MouseArea { anchors.fill: parent; hoverEnabled: true; onWheel: wheel => wheel.accepted = true }
            BusyIndicator { anchors.centerIn: parent; running: parent.visible }
        }
    }

    Item {
        id: rightPanel
        objectName: "rightPanel"
        anchors.top: offlineBanner.bottom
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        width: parent.width * 31 / 96

        CartPanel {
            anchors.fill: parent
            anchors.margins: Ui.w(10)
            visible: view.controller !== null && view.controller.rightPanel === 0
            controller: view.controller
            dashboard: dashboard
        }
        // Built anew each time checkout opens, so it starts from the controller's fresh values.
        Loader {
            anchors.fill: parent
            anchors.margins: Ui.w(10)
            active: view.controller !== null && view.controller.rightPanel === 1
            sourceComponent: CheckoutPanel { wide: true }
        }
    }
}
