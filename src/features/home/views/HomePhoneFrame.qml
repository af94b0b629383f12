import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Home
import Valdrin.Order
import Valdrin.Inventory

// The dashboard's phone frame: the top bar (menu, the tab's title and actions), the phone drawer, the
// offline bar and a stack of every section, all built with the frame and kept while it lives. Only the
// shown section is enabled, so a hidden one takes no key, click or focus.
Page {
    id: frame
    objectName: "phoneFrame"

    required property HomeController controller
    required property OrderController order
    // The twelve sections' components, in tab order.
    required property list<Component> sections

    readonly property int tabIndex: controller ? controller.tabIndex : 0
    readonly property int shownTab: tabIndex >= 0 && tabIndex < sections.length ? tabIndex : 0
    readonly property InventoryController inventory: InventoryScreens.controller()
    readonly property ConnectivityService connectivity: CoreServices.connectivity()
    readonly property PermissionService permissions: CoreServices.permissions()

    DashboardStatus { id: dashboardStatus }

    function openDrawer() {
        phoneDrawer.open()
    }

    function navigate(tab) {
        if (frame.controller)
            frame.controller.changeTabIndex(tab)
    }

    function titleOf(tab) {
        switch (tab) {
        case 1: return qsTrId("history")
        case 2: return qsTrId("report")
        case 3: return qsTrId("archived")
        case 4: return qsTrId("event_reports")
        case 5: return qsTrId("draft_orders")
        case 6: return qsTrId("product_listing")
        case 7: return frame.inventory && frame.inventory.isEditingProduct ? "Edit Product" : qsTrId("add_product")
        case 8: return qsTrId("category_listing")
        case 9: return frame.inventory && frame.inventory.isEditingCategory ? "Edit Category" : qsTrId("add_category")
        case 10: return qsTrId("addons")
        case 11: return qsTrId("table_management")
        default: return frame.controller ? frame.controller.posName : ""
        }
    }

    // The back key never pops the dashboard: the controller closes what is open, returns to the first
    // tab or leaves on a second press.
    Shortcut {
        sequences: ["Back", "Alt+Left"]
        context: Qt.ApplicationShortcut
        // Not while another route covers the dashboard.
        enabled: frame.visible
        onActivated: if (frame.controller) frame.controller.handleMobileBackPress()
    }

    header: ToolBar {
        objectName: "phoneTopBar"
        height: Ui.h(56)
        NoticeClearance.keepClear: true
        background: Rectangle {
            color: "white"
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: "#E5E7EB" }
        }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: Ui.w(4)
            anchors.rightMargin: Ui.w(8)
            spacing: Ui.w(4)
            ToolButton {
                objectName: "phoneMenuButton"
                contentItem: AppIcon { name: "menu"; size: Ui.w(24) }
                onClicked: frame.openDrawer()
            }
            Label {
                objectName: "phoneTitle"
                Layout.fillWidth: true
                text: frame.titleOf(frame.tabIndex)
                color: frame.shownTab === 0 || frame.tabIndex < 0 || frame.tabIndex > 11 ? "#2563EB" : "#111827"
                font.pixelSize: Ui.sp(17)
                font.bold: true
                elide: Text.ElideRight
            }
            Loader {
                objectName: "phoneActions"
                Layout.alignment: Qt.AlignVCenter
                sourceComponent: frame.actions(frame.tabIndex)
            }
        }
    }

    function actions(tab) {
        switch (tab) {
        case 0: return orderActions
        case 6: return frame.inventory ? productListActions : null
        case 7: return frame.inventory ? productFormActions : null
        case 8: return frame.inventory && frame.permissions && frame.permissions.canAddCategory ? categoryListActions : null
        case 9: return frame.inventory ? categoryFormActions : null
        case 10: return frame.inventory ? addonsActions : null
        case 11: return tablesActions
        default: return null
        }
    }

    component RefreshButton: ToolButton {
        id: refresh
        property bool busy: false
        ToolTip.text: "Refresh"
        ToolTip.visible: hovered
        contentItem: Item {
            implicitWidth: Ui.w(24)
            implicitHeight: Ui.w(24)
            BusyIndicator { anchors.fill: parent; visible: refresh.busy; running: visible }
            AppIcon { anchors.centerIn: parent; visible: !refresh.busy; name: "refresh"; size: Ui.w(22) }
        }
    }

    component AccentButton: Button {
        id: accent
        property string iconName
        property bool busy: false
        implicitHeight: Ui.h(36)
        background: Rectangle { radius: Ui.r(8); color: accent.enabled ? "#2563EB" : "#93C5FD" }
        contentItem: Item {
            implicitWidth: row.implicitWidth + Ui.w(8)
            implicitHeight: row.implicitHeight
            BusyIndicator { anchors.centerIn: parent; width: Ui.w(18); height: Ui.w(18); visible: accent.busy; running: visible }
            Row {
                id: row
                anchors.centerIn: parent
                visible: !accent.busy
                spacing: Ui.w(4)
                AppIcon { visible: accent.iconName !== ""; name: accent.iconName; size: Ui.w(16); color: "white"; anchors.verticalCenter: parent.verticalCenter }
                Label { text: accent.text; color: "white"; font.bold: true; font.pixelSize: Ui.sp(13); anchors.verticalCenter: parent.verticalCenter }
            }
        }
    }

    Component {
        id: orderActions
        Row {
            id: chips
            // A component's content reaches the controller itself.
            readonly property HomeController home: HomeScreens.controller()
            spacing: Ui.w(6)
            ItemDelegate {
                objectName: "branchChip"
                anchors.verticalCenter: parent.verticalCenter
                implicitHeight: Ui.h(32)
                leftPadding: Ui.w(8)
                rightPadding: Ui.w(8)
                background: Rectangle { radius: height / 2; color: "#EFF4FF" }
                contentItem: Row {
                    spacing: Ui.w(4)
                    AppIcon { name: "store"; size: Ui.w(16); color: "#2563EB"; anchors.verticalCenter: parent.verticalCenter }
                    Label {
                        objectName: "branchChipName"
                        visible: text !== ""
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, Ui.w(85))
                        text: chips.home ? chips.home.activeBranchName : ""
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: Ui.sp(12)
                        color: "#1F2937"
                    }
                }
                onClicked: chips.home.showBranchSelection()
            }
            ItemDelegate {
                id: eventChip
                objectName: "eventChip"
                readonly property bool eventMode: chips.home !== null && chips.home.activeEventId !== ""
                anchors.verticalCenter: parent.verticalCenter
                implicitHeight: Ui.h(32)
                leftPadding: Ui.w(8)
                rightPadding: Ui.w(8)
                background: Rectangle {
                    radius: height / 2
                    color: eventChip.eventMode ? "#ECFDF5" : "transparent"
                    border.width: eventChip.eventMode ? 1 : 0
                    border.color: "#10B981"
                }
                contentItem: Row {
                    spacing: Ui.w(4)
                    AppIcon {
                        name: "eventAvailable"
                        size: Ui.w(16)
                        color: eventChip.eventMode ? "#059669" : "#2563EB"
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Label {
                        objectName: "eventChipName"
                        visible: eventChip.eventMode && text !== ""
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, Ui.w(85))
                        text: dashboardStatus.knownEventName
                        elide: Text.ElideRight
                        font.pixelSize: Ui.sp(12)
                        font.bold: true
                        color: "#059669"
                    }
                }
                onClicked: chips.home.showEventSelection()
            }
        }
    }

    Component {
        id: productListActions
        Row {
            id: listActions
            readonly property PermissionService rights: CoreServices.permissions()
            spacing: Ui.w(6)
            RefreshButton {
                objectName: "phoneRefresh"
                anchors.verticalCenter: parent.verticalCenter
                busy: frame.inventory.isLoading
                onClicked: frame.inventory.reloadInventory()
            }
            AccentButton {
                objectName: "phoneAdd"
                anchors.verticalCenter: parent.verticalCenter
                visible: listActions.rights === null || listActions.rights.canAddProduct
                text: "Add"
                iconName: "plus"
                onClicked: {
                    frame.inventory.prepareNewProductForm()
                    frame.navigate(7)
                }
            }
        }
    }

    Component {
        id: productFormActions
        Row {
            spacing: Ui.w(6)
            ToolButton {
                objectName: "phoneCancel"
                anchors.verticalCenter: parent.verticalCenter
                text: "Cancel"
                onClicked: frame.navigate(6)
            }
            AccentButton {
                objectName: "phoneSave"
                anchors.verticalCenter: parent.verticalCenter
                text: "Save"
                enabled: !frame.inventory.isSaving
                busy: frame.inventory.isSaving
                onClicked: frame.inventory.saveProductForm()
            }
        }
    }

    Component {
        id: categoryListActions
        AccentButton {
            objectName: "phoneAdd"
            text: "Add"
            iconName: "plus"
            onClicked: {
                frame.inventory.prepareNewCategoryForm()
                frame.navigate(9)
            }
        }
    }

    Component {
        id: categoryFormActions
        Row {
            spacing: Ui.w(6)
            ToolButton {
                objectName: "phoneCancel"
                anchors.verticalCenter: parent.verticalCenter
                text: "Cancel"
                onClicked: frame.navigate(8)
            }
            AccentButton {
                objectName: "phoneSave"
                anchors.verticalCenter: parent.verticalCenter
                text: "Save"
                enabled: !frame.inventory.isSaving
                busy: frame.inventory.isSaving
                onClicked: frame.inventory.submitCategoryForm()
            }
        }
    }

    Component {
        id: addonsActions
        Row {
            spacing: Ui.w(6)
            RefreshButton {
                objectName: "phoneRefresh"
                anchors.verticalCenter: parent.verticalCenter
                busy: frame.inventory.isLoadingAddons
                onClicked: frame.inventory.reloadAddons()
            }
            AccentButton {
                objectName: "phoneAdd"
                anchors.verticalCenter: parent.verticalCenter
                text: "Add"
                iconName: "plus"
                onClicked: {
                    const section = sectionRepeater.itemAt(10)
                    const addons = section ? section.item : null
                    if (addons)
                        addons.addAddon()
                }
            }
        }
    }

    Component {
        id: tablesActions
        Loader {
            objectName: "tablesPhoneActions"
            source: HomeScreens.sectionBarActions(11)
        }
    }

    HomePhoneDrawer {
        id: phoneDrawer
        order: frame.order
        // The back key closes an open drawer first.
        onOpened: if (frame.controller) frame.controller.phoneDrawerOpen = true
        onClosed: if (frame.controller) frame.controller.phoneDrawerOpen = false
    }

    Connections {
        target: frame.controller
        function onPhoneDrawerCloseRequested() {
            phoneDrawer.close()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "offlineBar"
            Layout.fillWidth: true
            Layout.preferredHeight: Ui.h(28)
            visible: frame.connectivity !== null && !frame.connectivity.isOnline
            color: "#F97316"
            Row {
                anchors.centerIn: parent
                spacing: Ui.w(6)
                AppIcon { name: "wifi"; struckThrough: true; size: Ui.w(14); color: "white"; anchors.verticalCenter: parent.verticalCenter }
                Label {
                    text: "Offline — will sync when connected"
                    color: "white"
                    font.pixelSize: Ui.sp(12)
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }

        StackLayout {
            id: stack
            objectName: "phoneSections"
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: frame.shownTab
            Repeater {
                id: sectionRepeater
                model: frame.sections
                delegate: Loader {
                    required property int index
                    required property Component modelData
                    objectName: "phoneSection_" + index
                    // A hidden section is disabled: it takes no key, click or focus.
                    enabled: index === frame.shownTab
                    sourceComponent: modelData
                }
            }
        }
    }
}
