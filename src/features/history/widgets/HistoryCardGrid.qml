import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.History

// The phone screen's cards in two columns, a spinner after them while the next page loads. It can
// always be pulled to reload; building the last card asks for the next page once the frame is drawn.
GridView {
    id: grid

    property Item view
    readonly property real gap: Ui.w(8)
    readonly property real pullDistance: Ui.h(70)
    property bool refreshing: false

    clip: true
    boundsBehavior: Flickable.DragOverBounds
    flickableDirection: Flickable.VerticalFlick
    cellWidth: width / 2
    cellHeight: (cellWidth - gap) / 1.2 + gap
    model: view ? view.rows : null

    onDragEnded: {
        if (contentY - originY < -pullDistance && !refreshing) {
            refreshing = true
            HistoryScreens.pullToRefresh(view.isArchived, view.isDraft)
        }
    }

    Connections {
        target: HistoryScreens
        function onPullRefreshFinished() { grid.refreshing = false }
    }
    HistoryPager {
        id: pager
        isArchived: grid.view ? grid.view.isArchived : false
        isDraft: grid.view ? grid.view.isDraft : false
        busy: grid.view !== null && (grid.view.firstLoading || grid.view.loadingMore)
    }

    header: Item {
        width: grid.width
        height: grid.refreshing ? Ui.h(48) : 0
        BusyIndicator {
            objectName: "pullRefreshIndicator"
            anchors.centerIn: parent
            visible: grid.refreshing
            running: visible
            width: Ui.r(32)
            height: Ui.r(32)
        }
    }

    footer: Item {
        objectName: "nextPageSpinner"
        width: grid.width
        height: visible ? Ui.h(48) : 0
        visible: grid.view !== null && grid.view.loadingMore
        BusyIndicator {
            anchors.centerIn: parent
            width: Ui.r(28)
            height: Ui.r(28)
            running: parent.visible
        }
    }

    delegate: Item {
        id: cell
        required property int index
        required property var row
        width: grid.cellWidth
        height: grid.cellHeight

        MobileHistoryCard {
            anchors.fill: parent
            anchors.margins: grid.gap / 2
            order: cell.row
        }
        Component.onCompleted: if (index === grid.count - 1) pager.lastRowBuilt()
    }
}
