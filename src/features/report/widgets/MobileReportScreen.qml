import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Report

// The phone report screen, shared by the sales and the event report: the sales report puts its two
// filters side by side, the event report stacks its three.
Page {
    id: screen

    property ReportControllerBase controller
    // Set by the event report, whose own filter it reaches.
    property EventReportController eventController: null
    property bool withEventFilter: false
    property int exportModule: 48
    property int printModule: 49

    function _showDateRangePicker(isCustomTime) {
        Dialogs.openDialog(Qt.resolvedUrl("ReportDateDialog.qml"),
                           { controller: screen.controller, isCustomTime: isCustomTime === true })
    }

    background: Rectangle { color: "#F5F6FA" }

    ReportPullArea {
        anchors.fill: parent
        controller: screen.controller

        ColumnLayout {
            width: parent.width - Ui.w(32)
            x: Ui.w(16)
            y: Ui.h(16)
            spacing: Ui.h(14)

            GridLayout {
                objectName: "filterSection"
                Layout.fillWidth: true
                columns: screen.withEventFilter ? 1 : 2
                columnSpacing: Ui.w(10)
                rowSpacing: Ui.h(10)
                ReportFilterBox {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    objectName: "dateFilter"
                    label: qsTrId("filter_by")
                    entries: screen.controller
                             ? (Translator.language, screen.controller.filterOptions.map(function(key) {
                                 return { text: screen.controller.getDisplayFilterName(key), value: key } }))
                             : []
                    current: screen.controller ? screen.controller.selectedFilter : ""
                    shownText: screen.controller ? screen.controller.chosenDaysText : ""
                    onChosen: function(value) {
                        if (value === "range" || value === "custom_datetime")
                            screen._showDateRangePicker(value === "custom_datetime")
                        else
                            screen.controller.setFilter(value)
                    }
                }
                ReportFilterBox {
                    visible: screen.withEventFilter
                    Layout.fillWidth: true
                    objectName: "eventFilter"
                    label: qsTrId("filter_by_event")
                    entries: screen.eventController ? screen.eventController.eventItems : []
                    current: screen.eventController ? screen.eventController.selectedEventId : ""
                    onChosen: function(value) { screen.eventController.setEventId(value) }
                }
                ReportFilterBox {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    objectName: "orderTypeFilter"
                    label: qsTrId("order_type")
                    entries: [
                        { text: qsTrId("all_orders"), value: "all" },
                        { text: qsTrId("pos_orders"), value: "pos" },
                        { text: qsTrId("table_qr"), value: "menus" },
                        { text: qsTrId("website"), value: "website" }
                    ]
                    current: screen.controller ? screen.controller.selectedOrderType : ""
                    onChosen: function(value) { screen.controller.selectOrderType(value) }
                }
            }

            ReportActionButtons {
                Layout.fillWidth: true
                controller: screen.controller
                exportModule: screen.exportModule
                printModule: screen.printModule
            }

            ReportResults {
                Layout.fillWidth: true
                controller: screen.controller
            }
        }
    }
}
