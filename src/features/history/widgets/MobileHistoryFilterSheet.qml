import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core
import Valdrin.History

// The phone filters: every tap writes the controller's filter at once; only Apply and Reset reload.
Rectangle {
    id: sheet
    objectName: "historyFilterSheet"

    property int dialogId: -1
    readonly property HistoryController controller: HistoryScreens.controller()
    readonly property PermissionService permissions: CoreServices.permissions()
    readonly property bool showsDates: permissions ? permissions.hasPermission(37) : true
    readonly property string dateRange: controller ? controller.selectedDateRange : "today"
    readonly property string orderType: controller ? controller.selectedOrderType : "all"
    readonly property var sourceId: controller ? controller.selectedOrderSourceId : null
    readonly property var paymentMethod: controller ? controller.selectedPaymentMethod : null
    readonly property int activeCount: HistoryScreens.activeFilterCount
    readonly property color accent: "#2563EB"

    implicitWidth: Ui.w(360)
    implicitHeight: Math.min(column.implicitHeight, (Window.window ? Window.window.height : 800) - Ui.h(80))
    color: "#F8FAFC"
    radius: Ui.r(20)

    function close() { Dialogs.close(sheet.dialogId) }
    function _openCustomDateRangePicker() {
        Dialogs.openDialog(Qt.resolvedUrl("HistoryCustomRangeDialog.qml"), { phoneForm: true })
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        spacing: 0

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: Ui.h(8)
            implicitWidth: Ui.w(40)
            implicitHeight: Ui.h(4)
            radius: height / 2
            color: "#CBD5E1"
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: Ui.w(16)
            Label {
                objectName: "sheetCancel"
                text: qsTrId("cancel")
                color: "#64748B"
                font.pixelSize: Ui.sp(14)
                TapHandler { onTapped: sheet.close() }
            }
            Label {
                Layout.fillWidth: true
                text: qsTrId("filter_orders")
                font.pixelSize: Ui.sp(16)
                font.bold: true
                color: "#0F172A"
                horizontalAlignment: Text.AlignHCenter
            }
            Label {
                objectName: "sheetReset"
                text: qsTrId("reset")
                color: sheet.accent
                font.pixelSize: Ui.sp(14)
                font.weight: Font.DemiBold
                TapHandler {
                    onTapped: {
                        if (sheet.controller)
                            sheet.controller.clearFilters()
                        sheet.close()
                    }
                }
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: "#E2E8F0" }

        Flickable {
            id: body
            objectName: "sheetBody"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: sections.implicitHeight + Ui.h(32)
            contentWidth: width
            contentHeight: sections.implicitHeight + Ui.h(32)
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            ColumnLayout {
                id: sections
                x: Ui.w(16)
                y: Ui.h(16)
                width: body.width - Ui.w(32)
                spacing: Ui.h(12)

                HistorySectionHeader {
                    visible: sheet.showsDates
                    objectName: "dateSection"
                    iconName: "calendar"
                    text: qsTrId("date_range")
                }
                GridLayout {
                    visible: sheet.showsDates
                    Layout.fillWidth: true
                    columns: 3
                    columnSpacing: Ui.w(8)
                    rowSpacing: Ui.h(8)
                    Repeater {
                        model: [
                            { key: "today", value: "today" },
                            { key: "yesterday", value: "yesterday" },
                            { key: "last_7_days", value: "last7days" }
                        ]
                        delegate: HistoryChoiceChip {
                            required property var modelData
                            objectName: "dateChip_" + modelData.value
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            text: qsTrId(modelData.key)
                            selected: sheet.dateRange === modelData.value
                            onClicked: HistoryScreens.controller().selectDateRange(modelData.value)
                        }
                    }
                    HistoryChoiceChip {
                        objectName: "dateChip_custom"
                        Layout.columnSpan: 2
                        Layout.fillWidth: true
                        Layout.preferredWidth: 2
                        selected: sheet.dateRange === "custom"
                        iconName: "dateRange"
                        text: {
                            const range = HistoryScreens.dateFilterText
                            return sheet.dateRange === "custom" && range !== "" ? range : qsTrId("custom_date")
                        }
                        onClicked: sheet._openCustomDateRangePicker()
                    }
                    Item { Layout.fillWidth: true; Layout.preferredWidth: 1 }
                }

                HistorySectionHeader {
                    iconName: "filterList"
                    text: qsTrId("order_type")
                }
                HistoryTileGrid {
                    Layout.fillWidth: true
                    model: [
                        { key: "all_orders", value: "all", icon: "grid" },
                        { key: "pos_orders", value: "pos", icon: "pointOfSale" },
                        { key: "table_qr", value: "menus", icon: "qrCode" },
                        { key: "website", value: "website", icon: "globe" }
                    ]
                    delegate: Component {
                        HistoryOptionTile {
                            required property var modelData
                            width: parent ? parent.tileWidth : 0
                            height: width / 3
                            objectName: "typeTile_" + modelData.value
                            iconName: modelData.icon
                            text: qsTrId(modelData.key)
                            selected: sheet.orderType === modelData.value
                            checkMark: true
                            onClicked: HistoryScreens.controller().setSelectedOrderType(modelData.value)
                        }
                    }
                }

                HistorySectionHeader {
                    iconName: "store"
                    text: qsTrId("order_source")
                }
                BusyIndicator {
                    id: sourceSpinner
                    objectName: "sourceSpinner"
                    Layout.alignment: Qt.AlignHCenter
                    visible: sheet.controller !== null && sheet.controller.orderSources.length === 0
                    running: visible
                }
                HistoryTileGrid {
                    Layout.fillWidth: true
                    visible: !sourceSpinner.visible
                    model: sheet.controller ? sheet.controller.orderSources : []
                    delegate: Component {
                        HistoryOptionTile {
                            required property var modelData
                            width: parent ? parent.tileWidth : 0
                            height: width / 3
                            objectName: "sourceTile"
                            imageUrl: modelData.imageUrl || ""
                            iconName: "payment"
                            text: modelData.localizedName
                            selected: sheet.sourceId !== null && sheet.sourceId !== undefined
                                      && Number(sheet.sourceId) === Number(modelData.id)
                            onClicked: HistoryScreens.controller().toggleOrderSource(modelData.id)
                        }
                    }
                }

                HistorySectionHeader {
                    iconName: "payment"
                    text: qsTrId("payment_method")
                }
                BusyIndicator {
                    id: paymentSpinner
                    objectName: "paymentSpinner"
                    Layout.alignment: Qt.AlignHCenter
                    visible: sheet.controller !== null && sheet.controller.paymentMethods.length === 0
                    running: visible
                }
                HistoryTileGrid {
                    Layout.fillWidth: true
                    visible: !paymentSpinner.visible
                    model: sheet.controller ? sheet.controller.paymentMethods : []
                    delegate: Component {
                        HistoryOptionTile {
                            required property var modelData
                            width: parent ? parent.tileWidth : 0
                            height: width / 3
                            objectName: "paymentTile"
                            imageUrl: modelData.imageUrl || ""
                            iconName: "payment"
                            text: modelData.localizedName
                            selected: sheet.paymentMethod === modelData.name
                            onClicked: HistoryScreens.controller().togglePaymentMethod(modelData.name)
                        }
                    }
                }
            }
        }

        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: "#E2E8F0" }
        Button {
            id: apply
            objectName: "applyFilters"
            Layout.fillWidth: true
            Layout.margins: Ui.w(16)
            implicitHeight: Ui.h(40)
            flat: true
            onClicked: {
                if (sheet.controller)
                    sheet.controller.refreshData()
                sheet.close()
            }
            background: Rectangle { radius: Ui.r(10); color: apply.down ? "#1D4ED8" : sheet.accent }
            contentItem: Item {
                Row {
                    anchors.centerIn: parent
                    spacing: Ui.w(8)
                    Label {
                        text: qsTrId("apply_filters")
                        color: "white"
                        font.bold: true
                        font.pixelSize: Ui.sp(14)
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Rectangle {
                        objectName: "applyBadge"
                        visible: sheet.activeCount > 0
                        anchors.verticalCenter: parent.verticalCenter
                        width: Ui.r(20)
                        height: Ui.r(20)
                        radius: width / 2
                        color: Qt.rgba(1, 1, 1, 0.2)
                        Label {
                            objectName: "applyBadgeText"
                            anchors.centerIn: parent
                            text: sheet.activeCount
                            color: "white"
                            font.bold: true
                            font.pixelSize: Ui.sp(11)
                        }
                    }
                }
            }
        }
    }
}
