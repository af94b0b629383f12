import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core
import Valdrin.History

// The order lists on phones: export and filter, the date line, and a two-column grid of cards that
// pages on when its last card is built and reloads when pulled.
Page {
    id: screen
    objectName: "mobileHistoryView"

    property bool isArchived: false
    property bool isDraft: false

    readonly property HistoryController controller: HistoryScreens.controller()
    readonly property bool archivedMode: isArchived
    readonly property bool draftMode: !isArchived && isDraft
    readonly property QtObject rows: controller ? controller.shownRows(isArchived, isDraft) : null
    readonly property int rowCount: rows ? rows.count : 0
    readonly property bool firstLoading: controller ? (archivedMode ? controller.isLoadingArchived
                                                      : draftMode ? controller.isLoadingDrafts
                                                      : controller.isLoading) : false
    readonly property bool loadingMore: controller ? (archivedMode ? controller.isLoadingMoreArchived
                                                     : draftMode ? controller.isLoadingMoreDrafts
                                                     : controller.isLoadingMore) : false
    readonly property string errorText: controller && !archivedMode ? controller.errorMessage : ""
    readonly property string shownState: firstLoading && rowCount === 0 ? "loading"
                                     : errorText !== "" ? "error"
                                     : rowCount > 0 ? "grid" : "empty"
    readonly property PermissionService permissions: CoreServices.permissions()
    readonly property bool canExport: permissions ? permissions.hasPermission(38) : true

    background: Rectangle { color: "white" }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Ui.w(12)
        spacing: Ui.h(8)

        RowLayout {
            objectName: "filterRow"
            spacing: Ui.w(8)
            Layout.fillWidth: true

            AbstractButton {
                id: exportButton
                objectName: "exportButton"
                visible: screen.canExport
                implicitHeight: Ui.h(36)
                implicitWidth: exportRow.implicitWidth + Ui.w(20)
                onClicked: if (screen.controller) screen.controller.exportHistory(screen.isArchived, screen.isDraft)
                background: Rectangle { radius: Ui.r(8); color: "#F1F5F9" }
                contentItem: Item {
                    Row {
                        id: exportRow
                        anchors.centerIn: parent
                        spacing: Ui.w(6)
                        AppIcon { name: "download"; size: Ui.sp(16); color: "#475569"; anchors.verticalCenter: parent.verticalCenter }
                        Label {
                            text: qsTrId("export")
                            color: "#475569"
                            font.pixelSize: Ui.sp(13)
                            font.weight: Font.DemiBold
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
            }
            AbstractButton {
                id: filterButton
                objectName: "filterButton"
                implicitHeight: Ui.h(36)
                implicitWidth: filterRow.implicitWidth + Ui.w(20)
                onClicked: Dialogs.openBottomSheet(Qt.resolvedUrl("../widgets/MobileHistoryFilterSheet.qml"), {})
                background: Rectangle { radius: Ui.r(8); color: Qt.rgba(0.145, 0.388, 0.922, 0.1) }
                contentItem: Item {
                    Row {
                        id: filterRow
                        anchors.centerIn: parent
                        spacing: Ui.w(6)
                        AppIcon { name: "tune"; size: Ui.sp(16); color: "#2563EB"; anchors.verticalCenter: parent.verticalCenter }
                        Label {
                            text: qsTrId("filter")
                            color: "#2563EB"
                            font.pixelSize: Ui.sp(13)
                            font.weight: Font.DemiBold
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Rectangle {
                            objectName: "filterBadge"
                            readonly property int count: HistoryScreens.activeFilterCount
                            visible: count > 0
                            anchors.verticalCenter: parent.verticalCenter
                            width: Ui.r(18)
                            height: Ui.r(18)
                            radius: width / 2
                            color: "#2563EB"
                            Label {
                                objectName: "filterBadgeText"
                                anchors.centerIn: parent
                                text: parent.count
                                color: "white"
                                font.pixelSize: Ui.sp(10)
                                font.bold: true
                            }
                        }
                    }
                }
            }
            Item { Layout.fillWidth: true }
        }

        Label {
            objectName: "showingLine"
            Layout.fillWidth: true
            text: qsTrId("showing") + " : " + HistoryScreens.dateFilterText
            font.pixelSize: Ui.sp(12)
            color: "#64748B"
            elide: Text.ElideRight
            maximumLineCount: 1
            horizontalAlignment: Text.AlignLeft
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "listSpinner"
                anchors.centerIn: parent
                visible: screen.shownState === "loading"
                running: visible
            }
            Label {
                objectName: "errorText"
                anchors.centerIn: parent
                width: parent.width
                visible: screen.shownState === "error"
                text: "Error: " + screen.errorText
                color: "#DC2626"
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
            Column {
                objectName: "emptyState"
                anchors.centerIn: parent
                visible: screen.shownState === "empty"
                spacing: Ui.h(8)
                AppIcon {
                    objectName: "emptyArchiveIcon"
                    visible: screen.archivedMode
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "archive"
                    size: Ui.r(64)
                    color: "#CBD5E1"
                }
                Label {
                    objectName: "emptyText"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTrId(screen.archivedMode ? "no_archived_orders" : "no_orders_found")
                    color: "#94A3B8"
                    font.pixelSize: Ui.sp(14)
                }
            }
            HistoryCardGrid {
                objectName: "historyGrid"
                anchors.fill: parent
                visible: screen.shownState === "grid"
                view: screen
            }
        }
    }
}
