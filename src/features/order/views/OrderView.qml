import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Order

// The order tab: the wide screen when it is given more than 600 units of width, else the phone
// catalogue with its floating order bar. Both read the one order controller, so a resize across
// 600 keeps the cart and the catalogue.
Page {
    id: view
    objectName: "orderView"
    font.family: OrderTheme.fontFamily
    background: Rectangle { color: OrderTheme.page }

    readonly property bool wideForm: width > 600
    readonly property OrderController controller: OrderScreens.controller()

    Loader {
        id: form
        objectName: "orderForm"
        anchors.fill: parent
        sourceComponent: view.wideForm ? wideScreen : phoneLayout
    }

    Component {
        id: wideScreen
        TabletOrderView {}
    }

    Component {
        id: phoneLayout
        Item {
            id: phone
            objectName: "phoneOrderLayout"

            readonly property OrderController controller: OrderScreens.controller()
            readonly property int productCount: controller ? controller.products.count : 0
            readonly property bool loading: controller ? controller.isLoading : false
            readonly property bool failed: controller ? controller.hasError : false
            readonly property real gap: Ui.w(Units.tablet ? 32 : 16)
            readonly property real ratio: Units.tablet ? 0.72 : 0.85
            property var categoryEntries: OrderScreens.categories()

            Connections {
                target: phone.controller
                function onCategoriesChanged() { phone.categoryEntries = OrderScreens.categories() }
                function onBaseWebsiteUrlChanged() { phone.categoryEntries = OrderScreens.categories() }
            }
            Connections {
                target: Translator
                function onLanguageChanged() { phone.categoryEntries = OrderScreens.categories() }
            }

            LoadingShimmer {
                anchors.fill: parent
                visible: phone.loading && phone.productCount === 0
            }

            ErrorStateWidget {
                objectName: "errorState"
                anchors.fill: parent
                visible: !(phone.loading && phone.productCount === 0) && phone.failed && phone.productCount === 0
                message: phone.controller ? phone.controller.errorMessage : ""
                onRetry: OrderScreens.reload()
            }

            GridView {
                id: grid
                objectName: "phoneProductGrid"
                anchors.fill: parent
                anchors.leftMargin: Ui.w(16) - phone.gap / 2
                anchors.rightMargin: Ui.w(16) - phone.gap / 2
                visible: !(phone.loading && phone.productCount === 0) && !(phone.failed && phone.productCount === 0)
                clip: true
                boundsBehavior: Flickable.DragOverBounds
                cellWidth: width / 2
                cellHeight: (cellWidth - phone.gap) / phone.ratio + phone.gap
                model: phone.controller ? phone.controller.products : null

                header: Column {
                    id: phoneHeader
                    readonly property OrderController controller: OrderScreens.controller()
                    width: grid.width
                    spacing: Ui.h(12)
                    Item { width: 1; height: Ui.h(4) }
                    SearchBarWidget {
                        id: search
                        x: phone.gap / 2
                        width: parent.width - phone.gap
                        text: phoneHeader.controller ? phoneHeader.controller.searchQuery : ""
                        onChanged: text => OrderScreens.phoneSearchChanged(text)
                        onSubmitted: text => OrderScreens.submitSearch(text)
                    }
                    CategorySelector {
                        x: phone.gap / 2
                        width: parent.width - phone.gap
                        height: implicitHeight
                        categories: phone.categoryEntries
                        onCategorySelected: id => phoneHeader.controller.selectCategory(id)
                        selectedCategoryId: phoneHeader.controller ? phoneHeader.controller.selectedCategoryId : 0
                    }
                    MostSellingSection {
                        id: mostSelling
                        x: phone.gap / 2
                        width: parent.width - phone.gap
                        visible: phoneHeader.controller !== null && phoneHeader.controller.mostSellingProducts.count > 0
                                 && phoneHeader.controller.selectedCategoryId === 0 && phoneHeader.controller.searchQuery === ""
                        products: phoneHeader.controller ? phoneHeader.controller.mostSellingProducts : null
                        onAdd: row => OrderScreens.addProduct(phoneHeader.controller.mostSellingProducts, row)
                        onIncrement: row => OrderScreens.incrementProduct(phoneHeader.controller.mostSellingProducts, row)
                        onDecrement: row => OrderScreens.decrementProduct(phoneHeader.controller.mostSellingProducts, row)
                    }
                    SectionHeader {
                        objectName: "phoneCatalogueTitle"
                        x: phone.gap / 2
                        width: parent.width - phone.gap
                        title: {
                            if (!phoneHeader.controller)
                                return ""
                            phoneHeader.controller.selectedCategoryId
                            phone.categoryEntries
                            return OrderScreens.catalogueTitle(true)
                        }
                    }
                    Item { width: 1; height: Ui.h(2) }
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
                    ProductCard {
                        anchors.fill: parent
                        anchors.margins: phone.gap / 2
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

                footer: Column {
                    width: grid.width
                    EmptyStateWidget {
                        visible: phone.productCount === 0
                        width: parent.width
                        height: visible ? implicitHeight : 0
                        message: qsTrId("no_products_found")
                    }
                    Row {
                        visible: phone.productCount > 0 && phone.controller && phone.controller.isLoadingMore
                        Repeater {
                            model: 2
                            Item {
                                width: grid.cellWidth
                                height: grid.cellHeight
                                BusyIndicator { anchors.centerIn: parent; running: parent.visible }
                            }
                        }
                    }
                    // The last row scrolls clear of the floating order bar.
                    Item { width: 1; height: Ui.h(100) }
                }
            }

            CataloguePullIndicator { view: grid }

            Rectangle {
                id: orderBar
                objectName: "floatingOrderBar"
                NoticeClearance.keepClear: true
                visible: phone.controller !== null && phone.controller.cartCount !== 0
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: Ui.w(20)
                height: Ui.h(56)
                radius: Ui.r(14)
                color: OrderTheme.accent

                Row {
                    anchors.left: parent.left
                    anchors.leftMargin: Ui.w(16)
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Ui.w(8)
                    Label {
                        text: qsTrId("place_order")
                        color: "white"
                        font.pixelSize: Ui.sp(15)
                        font.bold: true
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Rectangle {
                        width: Math.max(height, countLabel.implicitWidth + Ui.w(10))
                        height: Ui.h(24)
                        radius: height / 2
                        color: "white"
                        anchors.verticalCenter: parent.verticalCenter
                        Label {
                            id: countLabel
                            objectName: "orderBarCount"
                            anchors.centerIn: parent
                            text: phone.controller ? String(phone.controller.cartCount) : ""
                            color: OrderTheme.accent
                            font.pixelSize: Ui.sp(12)
                            font.bold: true
                        }
                    }
                }
                Rectangle {
                    anchors.right: parent.right
                    anchors.rightMargin: Ui.w(10)
                    anchors.verticalCenter: parent.verticalCenter
                    height: Ui.h(34)
                    width: totalLabel.implicitWidth + Ui.w(16)
                    radius: Ui.r(10)
                    color: Qt.rgba(1, 1, 1, 0.2)
                    Label {
                        id: totalLabel
                        objectName: "orderBarTotal"
                        anchors.centerIn: parent
                        text: phone.controller ? phone.controller.formatMoney(phone.controller.totalAmount) : ""
                        color: "white"
                        font.pixelSize: Ui.sp(14)
                        font.bold: true
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: Navigator.push("/mobile-cart")
                }
            }
        }
    }
}
