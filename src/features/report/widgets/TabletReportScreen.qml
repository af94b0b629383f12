import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Report

// The wide report screen, shared by the sales and the event report.
Page {
    id: screen

    property ReportControllerBase controller
    // Set by the event report, whose own filter it reaches.
    property EventReportController eventController: null
    property string titleKey
    property real widthCap: 900
    property bool withEventFilter: false
    property string orderTypeLabelKey: "Order Type"
    property int exportModule: 48
    property int printModule: 49

    function _showDateRangePicker(isCustomTime) {
        Dialogs.openDialog(Qt.resolvedUrl("ReportDateDialog.qml"),
                           { controller: screen.controller, isCustomTime: isCustomTime === true })
    }

    background: Rectangle { color: "#F5F6FA" }

    header: Rectangle {
        implicitHeight: Ui.h(64)
        color: "white"
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: Ui.w(16)
            anchors.rightMargin: Ui.w(16)
            spacing: Ui.w(12)
            AbstractButton {
                objectName: "menuButton"
                implicitWidth: Ui.r(40)
                implicitHeight: Ui.r(40)
                contentItem: AppIcon { name: "menu"; size: Ui.r(22) }
                background: Rectangle { radius: Ui.r(8); color: "#F3F4F6" }
                onClicked: drawerStatus.showNavigationDrawer()
                DashboardStatus { id: drawerStatus }
            }
            Label {
                objectName: "screenTitle"
                text: qsTrId(screen.titleKey)
                font.pixelSize: Ui.sp(20)
                font.bold: true
                color: "#1F2937"
                Layout.fillWidth: true
                elide: Text.ElideRight
            }
            ReportChips {}
        }
    }

    ReportPullArea {
        anchors.fill: parent
        controller: screen.controller

        ColumnLayout {
            width: Math.min(parent.width - Ui.w(32), Ui.w(screen.widthCap))
            x: (parent.width - width) / 2
            y: Ui.h(20)
            spacing: Ui.h(20)

            RowLayout {
                objectName: "filterRow"
                Layout.fillWidth: true
                spacing: Ui.w(12)

                ReportFilterBox {
                    objectName: "dateFilter"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 2
                    Layout.alignment: Qt.AlignBottom
                    wide: true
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
                    objectName: "eventFilter"
                    visible: screen.withEventFilter
                    Layout.fillWidth: true
                    Layout.preferredWidth: 2
                    Layout.alignment: Qt.AlignBottom
                    wide: true
                    label: qsTrId("filter_by_event")
                    entries: screen.withEventFilter && screen.eventController ? screen.eventController.eventItems : []
                    current: screen.withEventFilter && screen.eventController ? screen.eventController.selectedEventId : ""
                    onChosen: function(value) { screen.eventController.setEventId(value) }
                }
                ReportFilterBox {
                    objectName: "orderTypeFilter"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 2
                    Layout.alignment: Qt.AlignBottom
                    wide: true
                    label: qsTrId(screen.orderTypeLabelKey)
                    entries: [
                        { text: qsTrId("all_orders"), value: "all" },
                        { text: qsTrId("pos_orders"), value: "pos" },
                        { text: qsTrId("table_qr"), value: "menus" },
                        { text: qsTrId("website"), value: "website" }
                    ]
                    current: screen.controller ? screen.controller.selectedOrderType : ""
                    onChosen: function(value) { screen.controller.selectOrderType(value) }
                }
                Item {
                    objectName: "actionSection"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 3
                    Layout.alignment: Qt.AlignBottom
                    implicitHeight: buttons.implicitHeight
                    ReportActionButtons {
                        id: buttons
                        width: parent.width
                        controller: screen.controller
                        exportModule: screen.exportModule
                        printModule: screen.printModule
                    }
                }
            }

            ReportResults {
                Layout.fillWidth: true
                controller: screen.controller
                wide: true
            }
        }
    }
}
