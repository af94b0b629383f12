import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Report

// Content that can always be pulled down, also when it is shorter than the area; a pull far enough
// reloads the report, with a spinner until that load ends.
Flickable {
    id: area
    objectName: "reportPullArea"

    property ReportControllerBase controller
    default property alias content: holder.data
    readonly property real pullDistance: Ui.h(70)
    property bool refreshing: false

    clip: true
    boundsBehavior: Flickable.DragOverBounds
    flickableDirection: Flickable.VerticalFlick
    contentWidth: width
    contentHeight: Math.max(height + 1, holder.childrenRect.height + Ui.h(32))

    onDragEnded: {
        if (contentY < -pullDistance && controller) {
            refreshing = true
            controller.fetchReports()
        }
    }

    Connections {
        target: area.controller
        function onIsLoadingChanged() {
            if (!area.controller.isLoading)
                area.refreshing = false
        }
    }

    BusyIndicator {
        objectName: "pullRefreshIndicator"
        anchors.horizontalCenter: parent.horizontalCenter
        y: -height
        visible: area.refreshing || area.contentY < -area.pullDistance / 2
        running: visible
        palette.dark: "#1976D2"
    }

    Item {
        id: holder
        width: area.width
        height: childrenRect.height
    }
}
