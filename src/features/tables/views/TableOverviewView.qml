import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Tables

// The waiters' screen: a live grid of table cards with the state chips, the search, the branch choice,
// a refresh and the entry to QR booking. It polls while it is on screen: not while another tab or
// page hides it, nor once it goes.
Page {
    id: overview
    objectName: "tableOverviewView"

    // The dashboard's tab change; the screen itself never calls it.
    property var onNavigate: null

    readonly property TableController tables: TablesScreens.list()
    readonly property TableCartController tableCart: TablesScreens.cart()
    readonly property bool wide: AppUtils.isTablet(width, height)

    font.family: TableDialogTheme.fontFamily
    background: Rectangle { color: "#F8FAFC" }

    function followVisibility() {
        if (!tables)
            return
        if (visible)
            tables.onScreenResume(overview)
        else
            tables.onScreenPause(overview)
    }
    Component.onCompleted: followVisibility()
    onVisibleChanged: followVisibility()
    Component.onDestruction: if (tables) tables.onScreenPause(overview)

    component BranchChoice: ComboBox {
        objectName: "tableBranchChoice"
        visible: overview.tables !== null && overview.tables.branches.length > 1
        textRole: "name"
        valueRole: "id"
        model: overview.tables ? [{ id: null, name: "All Branches" }].concat(overview.tables.branches) : []
        currentIndex: {
            if (!overview.tables)
                return 0
            const chosen = overview.tables.selectedBranchId
            for (let i = 0; i < model.length; ++i)
                if (model[i].id === chosen || (chosen === undefined && model[i].id === null))
                    return i
            return 0
        }
        onActivated: index => overview.tables.chooseBranch(model[index].id)
    }

    header: ToolBar {
        objectName: "tableTopBar"
        height: Ui.h(64)
        NoticeClearance.keepClear: true
        background: Rectangle { color: "white"; Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: "#E2E8F0" } }
        Row {
            anchors.fill: parent
            anchors.leftMargin: Ui.w(12)
            anchors.rightMargin: Ui.w(12)
            spacing: Ui.w(10)

            ToolButton {
                objectName: "tableMenu"
                visible: overview.wide
                anchors.verticalCenter: parent.verticalCenter
                contentItem: AppIcon { name: "menu"; size: Ui.w(22) }
                onClicked: drawerStatus.showNavigationDrawer()
                DashboardStatus { id: drawerStatus }
            }
            Label {
                visible: overview.wide
                anchors.verticalCenter: parent.verticalCenter
                text: qsTrId("table_management")
                font.pixelSize: Ui.sp(18)
                font.bold: true
                elide: Text.ElideRight
                width: Math.min(implicitWidth, Ui.w(260))
            }
            BranchChoice {
                visible: overview.wide && overview.tables !== null && overview.tables.branches.length > 1
                anchors.verticalCenter: parent.verticalCenter
                width: Ui.w(180)
            }
            Item {
                visible: overview.wide
                height: 1
                width: Math.max(0, parent.width - (overview.wide ? Ui.w(900) : 0))
            }
            TextField {
                id: searchField
                objectName: "tableSearch"
                anchors.verticalCenter: parent.verticalCenter
                width: overview.wide ? Ui.w(260) : parent.width - refreshButton.width - qrButton.width - Ui.w(20)
                placeholderText: "Search table or staff..."
                // The icon's side follows the page's direction; the padding does not by itself.
                // Set, so that the page's mirroring puts the hint at the right in Arabic.
                horizontalAlignment: TextInput.AlignLeft
                leftPadding: LayoutMirroring.enabled ? Ui.w(10) : Ui.w(34)
                rightPadding: LayoutMirroring.enabled ? Ui.w(34) : Ui.w(10)
                onTextChanged: overview.tables.updateSearch(text)
                AppIcon { anchors.left: parent.left; anchors.leftMargin: Ui.w(10); anchors.verticalCenter: parent.verticalCenter; name: "search"; size: Ui.w(16); color: "#94A3B8" }
            }
            ToolButton {
                id: refreshButton
                objectName: "tableRefresh"
                anchors.verticalCenter: parent.verticalCenter
                ToolTip.text: "Refresh tables"
                ToolTip.visible: hovered
                contentItem: Item {
                    implicitWidth: Ui.w(24); implicitHeight: Ui.w(24)
                    BusyIndicator {
                        objectName: "tableRefreshBusy"
                        anchors.fill: parent
                        visible: overview.tables !== null && overview.tables.isPolling
                        running: visible
                    }
                    AppIcon {
                        anchors.centerIn: parent
                        visible: overview.tables === null || !overview.tables.isPolling
                        name: "refresh"; size: Ui.w(20)
                    }
                }
                onClicked: overview.tables.refresh()
            }
            Button {
                id: qrButton
                objectName: "tableQrButton"
                anchors.verticalCenter: parent.verticalCenter
                height: Ui.h(40)
                contentItem: Item {
                    implicitWidth: qrRow.implicitWidth; implicitHeight: qrRow.implicitHeight
                    Row {
                        id: qrRow
                        anchors.centerIn: parent
                        spacing: Ui.w(6)
                        AppIcon { name: "qrScanner"; size: Ui.w(18); color: "white"; anchors.verticalCenter: parent.verticalCenter }
                        Label { text: overview.wide ? "Scan & Book" : "Book"; color: "white"; font.bold: true; font.pixelSize: Ui.sp(13); anchors.verticalCenter: parent.verticalCenter }
                    }
                }
                background: Rectangle { radius: Ui.r(10); color: "#0BAF9A" }
                onClicked: TablesScreens.openQrBooking()
            }
        }
    }

    // A list, not a row in a flickable, so that in Arabic it starts at the right edge.
    ListView {
        id: filterBar
        objectName: "tableFilterBar"
        NoticeClearance.keepClear: true
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: Ui.w(12)
        height: Ui.h(40)
        orientation: ListView.Horizontal
        spacing: Ui.w(8)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: [
            { value: "all", key: "all_tables", tone: "#3B82F6" },
            { value: "free", key: "free_tables", tone: "#10B981" },
            { value: "pending", key: "pending_orders", tone: "#F59E0B" },
            { value: "occupied", key: "occupied_tables", tone: "#3B82F6" },
            { value: "billing", key: "billing_tables", tone: "#8B5CF6" }
        ]
        delegate: Rectangle {
            id: chip
            objectName: "tableFilter_" + modelData.value
            readonly property TableController list: TablesScreens.list()
            readonly property bool selected: list !== null && list.statusFilter === modelData.value
            readonly property bool pulsing: modelData.value === "pending" && list !== null && list.pendingCount > 0
            readonly property int count: !list ? 0
                                         : modelData.value === "all" ? list.totalCount
                                         : modelData.value === "free" ? list.freeCount
                                         : modelData.value === "pending" ? list.pendingCount
                                         : modelData.value === "occupied" ? list.occupiedCount : list.billingCount
            readonly property color tone: modelData.tone
            height: Ui.h(36)
            width: chipRow.implicitWidth + Ui.w(24)
            radius: height / 2
            color: selected ? tone : TableStatePalette.faded(tone, 0.08)
            border.width: selected ? 1 : pulsing ? 1.5 : 0
            border.color: selected ? tone : "#F59E0B"
            Row {
                id: chipRow
                anchors.centerIn: parent
                spacing: Ui.w(6)
                AppIcon {
                    objectName: "tableFilterBell"
                    visible: chip.pulsing
                    name: "bell"; size: Ui.w(15)
                    color: chip.selected ? "white" : chip.tone
                    anchors.verticalCenter: parent.verticalCenter
                }
                Label {
                    text: qsTrId(modelData.key)
                    font.pixelSize: Ui.sp(13)
                    font.bold: chip.selected
                    color: chip.selected ? "white" : chip.tone
                    anchors.verticalCenter: parent.verticalCenter
                }
                Rectangle {
                    width: Math.max(Ui.w(22), countLabel.implicitWidth + Ui.w(10))
                    height: Ui.h(20)
                    radius: height / 2
                    color: chip.selected ? Qt.rgba(1, 1, 1, 0.25) : TableStatePalette.faded(chip.tone, 0.15)
                    anchors.verticalCenter: parent.verticalCenter
                    Label {
                        id: countLabel
                        objectName: "tableFilterCount"
                        anchors.centerIn: parent
                        text: chip.count
                        font.pixelSize: Ui.sp(11)
                        font.bold: true
                        color: chip.selected ? "white" : chip.tone
                    }
                }
            }
            MouseArea { anchors.fill: parent; onClicked: chip.list.changeFilter(modelData.value) }
        }
    }

    Item {
        id: tableArea
        anchors.top: filterBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Ui.w(12)

        // The area's whole width, its padding included, decides the grid.
        readonly property real available: width + anchors.leftMargin + anchors.rightMargin
        readonly property bool sixColumns: overview.wide || available >= 800
        readonly property int columns: sixColumns ? 6 : available >= 600 ? 3 : 2
        readonly property real aspect: sixColumns ? (available >= 1250 ? 1.15 : available >= 1000 ? 1.05 : 0.96)
                                                  : available >= 600 ? 1.05 : 1.02
        // Set by a pull on the grid; its indicator stays until the load it started has ended.
        property bool pullRefreshing: false
        readonly property real pullDistance: Ui.h(70)

        Connections {
            target: overview.tables
            function onIsLoadingChanged() {
                if (!overview.tables.isLoading)
                    tableArea.pullRefreshing = false
            }
        }

        BusyIndicator {
            objectName: "tablePullRefresh"
            z: 1
            anchors.horizontalCenter: parent.horizontalCenter
            y: Ui.h(8)
            width: Ui.w(36)
            height: width
            visible: grid.visible && (tableArea.pullRefreshing
                                      || (grid.dragging && grid.contentY < -grid.topMargin - tableArea.pullDistance / 2))
            running: visible
        }

        BusyIndicator {
            objectName: "tableSpinner"
            anchors.centerIn: parent
            visible: overview.tables !== null && overview.tables.isLoading && overview.tables.tables.count === 0
            running: visible
        }

        Column {
            objectName: "tableEmpty"
            anchors.centerIn: parent
            spacing: Ui.h(12)
            visible: overview.tables !== null && !(overview.tables.isLoading && overview.tables.tables.count === 0)
                     && overview.tables.shown.count === 0
            AppIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "table"; size: Ui.w(56); color: "#CBD5E1" }
            Label { anchors.horizontalCenter: parent.horizontalCenter; text: "No tables found in this section"; color: "#64748B"; font.pixelSize: Ui.sp(15) }
            Button {
                objectName: "tableResetFilters"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Reset Filters"
                onClicked: {
                    overview.tables.changeFilter("all")
                    overview.tables.updateSearch("")
                    searchField.clear()
                }
            }
        }

        GridView {
            id: grid
            objectName: "tableGrid"
            anchors.fill: parent
            visible: overview.tables !== null && overview.tables.shown.count > 0
                     && !(overview.tables.isLoading && overview.tables.tables.count === 0)
            clip: true
            boundsBehavior: Flickable.DragOverBounds
            // Fewer tables than columns share the row's room, each up to twice a column, so that
            // names and badges have it; the rule's column still sets the height.
            readonly property real ruleCellWidth: width / tableArea.columns
            cellWidth: Math.min(width / Math.max(1, Math.min(tableArea.columns, count)), 2 * ruleCellWidth)
            cellHeight: ruleCellWidth / tableArea.aspect
            // Room for the pull's indicator above the first cards while its load runs.
            topMargin: tableArea.pullRefreshing ? Ui.h(52) : 0
            model: overview.tables ? overview.tables.shown : null
            onDragEnded: {
                if (tableArea.pullRefreshing || contentY >= -topMargin - tableArea.pullDistance)
                    return
                tableArea.pullRefreshing = true
                overview.tables.refresh()
                tableArea.pullRefreshing = overview.tables.isLoading
            }
            delegate: Item {
                required property int tableId
                required property int tableFlage
                required property string label
                required property int capacity
                required property var staffName
                required property var orderId
                required property bool pending
                required property bool hasOrder
                width: grid.cellWidth
                height: grid.cellHeight
                TableCard {
                    anchors.fill: parent
                    anchors.margins: Ui.w(6)
                    flag: parent.tableFlage
                    label: parent.label
                    capacity: parent.capacity
                    staffName: parent.staffName ?? ""
                    orderId: parent.orderId ?? ""
                    pending: parent.pending
                    hasOrder: parent.hasOrder
                    onTapped: TablesScreens.tapTable(parent.tableId)
                    onAcceptClicked: TablesScreens.acceptTable(parent.tableId)
                    onViewBillClicked: TablesScreens.viewBill(parent.tableId)
                    onAddItemsClicked: TablesScreens.addItems(parent.tableId)
                }
            }
        }
    }
}
