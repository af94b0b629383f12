import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Report
import Valdrin.History

// The order lists on wide screens: title, search and the dashboard's chips; the filters and export;
// a table of orders that pages on when its last row is built, and the count footer.
Page {
    id: screen
    objectName: "tabletHistoryView"

    property bool isArchived: false
    property bool isDraft: false

    readonly property HistoryController controller: HistoryScreens.controller()
    readonly property PermissionService permissions: CoreServices.permissions()
    readonly property bool archivedMode: isArchived
    readonly property bool draftMode: !isArchived && isDraft
    readonly property string modeKey: archivedMode ? "archived_orders" : draftMode ? "draft_orders" : "order_history"
    readonly property QtObject rows: controller ? controller.shownRows(isArchived, isDraft) : null
    readonly property int rowCount: rows ? rows.count : 0
    readonly property bool firstLoading: controller ? (archivedMode ? controller.isLoadingArchived
                                                      : draftMode ? controller.isLoadingDrafts
                                                      : controller.isLoading) : false
    readonly property bool loadingMore: controller ? (archivedMode ? controller.isLoadingMoreArchived
                                                     : draftMode ? controller.isLoadingMoreDrafts
                                                     : controller.isLoadingMore) : false
    readonly property bool showsDateFilter: allowed(archivedMode ? 42 : 37)
    readonly property bool showsExport: allowed(38)
    readonly property bool showsPrint: allowed(39)
    readonly property var columnWeights: [1, 2, 3, 2, 2, 2, 2, 3]
    readonly property color accent: "#2563EB"

    function allowed(module) {
        return permissions ? permissions.hasPermission(module) : true
    }
    function columnWidth(column, total) {
        return total * columnWeights[column] / 17
    }
    function openRestore(uniqueId) {
        Dialogs.openDialog(Qt.resolvedUrl("../widgets/HistoryRestorePrompt.qml"), { orderId: uniqueId })
    }

    background: Rectangle { color: "#F5F6FA" }

    Connections {
        target: screen.controller
        function onSearchControllerCleared() { search.text = "" }
    }

    header: Column {
        Rectangle {
            width: parent.width
            implicitHeight: Ui.h(76)
            color: "white"
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: Ui.w(20)
                anchors.rightMargin: Ui.w(20)
                spacing: Ui.w(12)
                AbstractButton {
                    objectName: "menuButton"
                    implicitWidth: Ui.r(44)
                    implicitHeight: Ui.r(44)
                    contentItem: AppIcon { name: "menu"; size: Ui.r(22); color: "white" }
                    background: Rectangle { radius: Ui.r(10); color: screen.accent }
                    onClicked: drawerStatus.showNavigationDrawer()
                    DashboardStatus { id: drawerStatus }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Ui.h(2)
                    Label {
                        objectName: "screenTitle"
                        Layout.fillWidth: true
                        text: qsTrId(screen.modeKey)
                        font.pixelSize: Ui.sp(20)
                        font.bold: true
                        color: "#0F172A"
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                    }
                    Label {
                        objectName: "screenSubtitle"
                        Layout.fillWidth: true
                        text: qsTrId(screen.modeKey + "_desc")
                        font.pixelSize: Ui.sp(12)
                        color: "#64748B"
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                    }
                }
                TextField {
                    id: search
                    objectName: "searchField"
                    Layout.preferredWidth: Ui.w(300)
                    Layout.preferredHeight: Ui.h(44)
                    text: screen.controller ? screen.controller.searchQuery : ""
                    placeholderText: qsTrId("search_orders_hint")
                    font.pixelSize: Ui.sp(13)
                    leftPadding: mirrored ? Ui.w(12) : Ui.w(36)
                    rightPadding: mirrored ? Ui.w(36) : Ui.w(12)
                    onTextEdited: if (screen.controller) screen.controller.onSearchChanged(text, screen.isArchived, screen.isDraft)
                    background: Rectangle {
                        radius: Ui.r(10)
                        color: "#F1F5F9"
                        AppIcon {
                            x: search.mirrored ? parent.width - width - Ui.w(10) : Ui.w(10)
                            anchors.verticalCenter: parent.verticalCenter
                            name: "search"
                            size: Ui.sp(18)
                            color: "#94A3B8"
                        }
                    }
                }
                ReportChips {}
            }
        }
        Rectangle { width: parent.width; height: 1; color: "#E2E8F0" }
        Rectangle {
            width: parent.width
            implicitHeight: Ui.h(64)
            color: "white"
            RowLayout {
                objectName: "filterBand"
                anchors.fill: parent
                anchors.leftMargin: Ui.w(20)
                anchors.rightMargin: Ui.w(20)
                spacing: Ui.w(10)

                HistoryFilterButton {
                    objectName: "orderTypeFilter"
                    label: screen.controller ? screen.controller.selectedOrderTypeLabel : qsTrId("all_orders")
                    isActive: screen.controller !== null && screen.controller.selectedOrderType !== "all"
                    current: screen.controller ? screen.controller.selectedOrderType : "all"
                    entries: [
                        { text: qsTrId("all_orders"), value: "all" },
                        { text: qsTrId("pos_orders"), value: "pos" },
                        { text: qsTrId("table_qr"), value: "menus" },
                        { text: qsTrId("website"), value: "website" }
                    ]
                    onChosen: function(value) { screen.controller.selectOrderType(value) }
                }
                HistoryFilterButton {
                    objectName: "paymentFilter"
                    label: qsTrId("payment_type")
                    radio: true
                    placeholderIcon: "payment"
                    activeCount: screen.controller && screen.controller.selectedPaymentMethod !== null
                                 && screen.controller.selectedPaymentMethod !== undefined ? 1 : 0
                    current: screen.controller ? screen.controller.selectedPaymentMethod : null
                    entries: screen.controller ? screen.controller.paymentMethods.map(function(mode) {
                        return { text: mode.localizedName, value: mode.name, imageUrl: mode.imageUrl } }) : []
                    onChosen: function(value) {
                        screen.controller.togglePaymentMethod(value)
                        screen.controller.refreshData()
                    }
                }
                HistoryFilterButton {
                    objectName: "sourceFilter"
                    label: qsTrId("order_by")
                    radio: true
                    placeholderIcon: "store"
                    activeCount: screen.controller && screen.controller.selectedOrderSourceId !== null
                                 && screen.controller.selectedOrderSourceId !== undefined ? 1 : 0
                    current: screen.controller ? screen.controller.selectedOrderSourceId : null
                    entries: screen.controller ? screen.controller.orderSources.map(function(source) {
                        return { text: source.localizedName, value: source.id, imageUrl: source.imageUrl } }) : []
                    onChosen: function(value) {
                        screen.controller.toggleOrderSource(value)
                        screen.controller.refreshData()
                    }
                }
                HistoryFilterButton {
                    objectName: "dateFilter"
                    visible: screen.showsDateFilter
                    iconName: "calendar"
                    label: {
                        const text = HistoryScreens.dateFilterText
                        return text !== "" ? text : qsTrId("date_range")
                    }
                    isActive: screen.controller !== null && screen.controller.selectedDateRange !== "today"
                    current: screen.controller ? screen.controller.selectedDateRange : "today"
                    entries: [
                        { text: qsTrId("today"), value: "today" },
                        { text: qsTrId("yesterday"), value: "yesterday" },
                        { text: qsTrId("last_7_days"), value: "last7days" },
                        { text: qsTrId("custom_range_dots"), value: "custom" }
                    ]
                    onChosen: function(value) {
                        if (value === "custom") {
                            Dialogs.openDialog(Qt.resolvedUrl("../widgets/HistoryCustomRangeDialog.qml"), {})
                        } else {
                            screen.controller.selectDateRange(value)
                            screen.controller.refreshData()
                        }
                    }
                }
                Item { Layout.fillWidth: true }
                Button {
                    id: exportButton
                    objectName: "exportButton"
                    visible: screen.showsExport
                    implicitHeight: Ui.h(40)
                    onClicked: if (screen.controller) screen.controller.exportHistory(screen.isArchived, screen.isDraft)
                    background: Rectangle { radius: Ui.r(8); color: exportButton.down ? "#15803D" : "#16A34A" }
                    contentItem: Row {
                        spacing: Ui.w(6)
                        AppIcon { name: "download"; size: Ui.sp(16); color: "white"; anchors.verticalCenter: parent.verticalCenter }
                        Label {
                            text: qsTrId("export")
                            color: "white"
                            font.bold: true
                            font.pixelSize: Ui.sp(13)
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        id: card
        objectName: "tableCard"
        anchors.fill: parent
        anchors.margins: Ui.w(24)
        radius: Ui.r(12)
        color: "white"
        border.color: "#E2E8F0"
        clip: true

        BusyIndicator {
            objectName: "listSpinner"
            anchors.centerIn: table
            visible: screen.firstLoading && screen.rowCount === 0
            running: visible
        }
        Label {
            objectName: "emptyText"
            anchors.centerIn: table
            width: table.width - Ui.w(32)
            visible: !screen.firstLoading && screen.rowCount === 0
            text: screen.archivedMode ? qsTrId("no_archived_orders")
                  : screen.controller && screen.controller.errorMessage !== "" ? screen.controller.errorMessage
                  : qsTrId("no_orders_found")
            color: "#94A3B8"
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: Ui.sp(14)
        }

        ListView {
            id: table
            objectName: "historyTable"
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: footer.top
            anchors.margins: 1
            clip: true
            model: screen.rows
            boundsBehavior: Flickable.StopAtBounds
            headerPositioning: ListView.InlineHeader

            header: Rectangle {
                objectName: "tableHeader"
                width: table.width
                height: Ui.h(44)
                color: "#F1F5F9"
                Row {
                    anchors.fill: parent
                    anchors.leftMargin: Ui.w(12)
                    anchors.rightMargin: Ui.w(12)
                    Repeater {
                        model: ["sn", "order_id_col", "date_time_col", "discount_col", "total_amount_col",
                                "order_by_col", "refunded_col", "action_col"]
                        delegate: Label {
                            required property int index
                            required property string modelData
                            width: screen.columnWidth(index, parent.width)
                            height: parent.height
                            verticalAlignment: Text.AlignVCenter
                            horizontalAlignment: index >= 6 ? Text.AlignHCenter : Text.AlignLeft
                            text: qsTrId(modelData)
                            font.pixelSize: Ui.sp(12)
                            font.bold: true
                            font.letterSpacing: 0.5
                            color: "black"
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                }
            }

            delegate: HistoryTableRow {
                width: table.width
                view: screen
                controller: HistoryScreens.controller()
                Component.onCompleted: if (index === table.count - 1) pager.lastRowBuilt()
            }

            HistoryPager {
                id: pager
                isArchived: screen.isArchived
                isDraft: screen.isDraft
                busy: screen.firstLoading || screen.loadingMore
            }
        }

        Rectangle {
            id: footer
            objectName: "tableFooter"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 1
            height: Ui.h(44)
            radius: Ui.r(12)
            color: "#F8FAFC"
            Rectangle { width: parent.width; height: 1; color: "#E2E8F0" }
            Label {
                objectName: "footerText"
                anchors.verticalCenter: parent.verticalCenter
                x: Ui.w(16)
                width: parent.width - Ui.w(32)
                text: HistoryScreens.revision >= 0 ? HistoryScreens.footerText(screen.isArchived, screen.isDraft) : ""
                font.pixelSize: Ui.sp(12)
                font.bold: true
                color: "#64748B"
                horizontalAlignment: Text.AlignLeft
            }
        }
    }
}
