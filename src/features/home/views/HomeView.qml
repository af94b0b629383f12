import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Home
import Valdrin.Order
import Valdrin.Report
import Valdrin.History
import Valdrin.Inventory

// The dashboard. Wider than 600 units it is the selected section's own screen, whose menu button opens
// the wide drawer; at 600 or less it is the phone frame: a top bar with the selected tab's title and
// actions, the phone drawer, the offline bar and all twelve sections, kept alive, the selected one shown.
Page {
    id: home
    objectName: "homeView"
    background: Rectangle { color: "#F5F5F5" }

    readonly property HomeController controller: HomeScreens.controller()
    readonly property OrderController order: OrderScreens.controller()
    readonly property int tabIndex: controller ? controller.tabIndex : 0
    readonly property bool wide: width > 600
    readonly property int tablesTab: 11

    function navigate(tab) {
        if (home.controller)
            home.controller.changeTabIndex(tab)
    }

    Connections {
        target: home.controller
        function onNavigationDrawerRequested() {
            if (home.wide)
                tabletDrawer.open()
            else if (phoneForm.item)
                phoneForm.item.openDrawer()
        }
    }

    Loader {
        id: wideForm
        objectName: "wideSection"
        anchors.fill: parent
        active: home.wide
        visible: active
        sourceComponent: home.wide ? home.sectionComponent(home.tabIndex) : null
    }

    AppTabletDrawer {
        id: tabletDrawer
    }

    Loader {
        id: phoneForm
        anchors.fill: parent
        active: !home.wide
        visible: active
        sourceComponent: phoneFrame
    }

    // The section screen of a tab in the wide form; TabletOrderView for any tab outside 0 to 11.
    function sectionComponent(tab) {
        switch (tab) {
        case 1: return historySection
        case 2: return salesReportSection
        case 3: return archivedSection
        case 4: return eventReportSection
        case 5: return draftsSection
        case 6: return productListSection
        case 7: return productFormSection
        case 8: return categoryListSection
        case 9: return categoryFormSection
        case 10: return addonsSection
        case 11: return tablesSection
        default: return wideOrderSection
        }
    }

    Component { id: wideOrderSection; TabletOrderView {} }
    Component { id: phoneOrderSection; OrderView {} }
    Component { id: historySection; HistoryView {} }
    Component { id: salesReportSection; ReportView {} }
    Component { id: archivedSection; HistoryView { isArchived: true } }
    Component { id: eventReportSection; EventReportView {} }
    Component { id: draftsSection; HistoryView { isDraft: true } }
    Component {
        id: productListSection
        ProductListingView {
            embedded: true
            onNavigate: tab => home.navigate(tab)
        }
    }
    Component {
        id: productFormSection
        AddEditProductView {
            embedded: true
            onNavigate: tab => home.navigate(tab)
        }
    }
    Component { id: categoryListSection; CategoryListingView { navigate: tab => home.navigate(tab) } }
    Component { id: categoryFormSection; AddEditCategoryView { navigate: tab => home.navigate(tab) } }
    Component { id: addonsSection; AddonsView {} }
    // The tables live in a feature the dashboard cannot see; it provides its screen through a seam.
    Component {
        id: tablesSection
        Loader {
            objectName: "tablesSection"
            source: HomeScreens.sectionScreen(home.tablesTab)
            onLoaded: item.onNavigate = tab => home.navigate(tab)
        }
    }

    Component {
        id: phoneFrame
        HomePhoneFrame {
            controller: HomeScreens.controller()
            order: home.order
            sections: [phoneOrderSection, historySection, salesReportSection, archivedSection,
                eventReportSection, draftsSection, productListSection, productFormSection,
                categoryListSection, categoryFormSection, addonsSection, tablesSection]
        }
    }
}
