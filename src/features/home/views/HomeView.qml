import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Home
import Valdrin.Order
import Valdrin.Report
import Valdrin.History
import Valdrin.Inventory

// The dashboard: the section of the current tab. The order tab is the wide order screen when the
// dashboard has more than 600 units of width, else the order view with its phone layout; the three
// history tabs and the two report tabs choose their own form.
Page {
    id: home
    objectName: "homeView"
    background: Rectangle { color: "#F5F5F5" }

    readonly property HomeController controller: HomeScreens.controller()
    readonly property int tabIndex: controller ? controller.tabIndex : 0

    Loader {
        objectName: "orderTab"
        anchors.fill: parent
        active: home.tabIndex === 0
        sourceComponent: home.width > 600 ? wideOrder : phoneOrder
    }

    Loader {
        objectName: "historyTab"
        anchors.fill: parent
        active: home.tabIndex === 1
        sourceComponent: HistoryView {}
    }

    Loader {
        objectName: "archivedTab"
        anchors.fill: parent
        active: home.tabIndex === 3
        sourceComponent: HistoryView { isArchived: true }
    }

    Loader {
        objectName: "draftsTab"
        anchors.fill: parent
        active: home.tabIndex === 5
        sourceComponent: HistoryView { isDraft: true }
    }

    Loader {
        objectName: "salesReportTab"
        anchors.fill: parent
        active: home.tabIndex === 2
        sourceComponent: ReportView {}
    }

    Loader {
        objectName: "eventReportTab"
        anchors.fill: parent
        active: home.tabIndex === 4
        sourceComponent: EventReportView {}
    }

    Loader {
        objectName: "productListTab"
        anchors.fill: parent
        active: home.tabIndex === 6
        sourceComponent: ProductListingView {
            embedded: true
            onNavigate: tab => home.controller.changeTabIndex(tab)
        }
    }

    Loader {
        objectName: "productFormTab"
        anchors.fill: parent
        active: home.tabIndex === 7
        sourceComponent: AddEditProductView {
            embedded: true
            onNavigate: tab => home.controller.changeTabIndex(tab)
        }
    }

    Loader {
        objectName: "categoryListingTab"
        anchors.fill: parent
        active: home.tabIndex === 8
        sourceComponent: CategoryListingView { navigate: index => home.controller.changeTabIndex(index) }
    }

    Loader {
        objectName: "categoryFormTab"
        anchors.fill: parent
        active: home.tabIndex === 9
        sourceComponent: AddEditCategoryView { navigate: index => home.controller.changeTabIndex(index) }
    }

    Loader {
        objectName: "addonsTab"
        anchors.fill: parent
        active: home.tabIndex === 10
        sourceComponent: AddonsView {}
    }

    Component {
        id: wideOrder
        TabletOrderView {}
    }
    Component {
        id: phoneOrder
        OrderView {}
    }
}
