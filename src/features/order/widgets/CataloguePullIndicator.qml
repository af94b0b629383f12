import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Order

// A catalogue grid's pull to refresh: let go with the grid pulled down far enough past its top and
// the catalogue loads again; the blue spinner shows from a third of that pull until the load ends.
BusyIndicator {
    id: indicator
    objectName: "pullRefreshIndicator"

    required property Flickable view
    readonly property real pullDistance: Ui.h(80)

    anchors.horizontalCenter: view.horizontalCenter
    y: view.y + Ui.h(8)
    width: Ui.w(36)
    height: width
    palette.dark: OrderTheme.accent
    visible: view.visible && (OrderScreens.refreshing || view.verticalOvershoot < -pullDistance / 3)
    running: visible

    Connections {
        target: indicator.view
        function onDragEnded() {
            if (indicator.view.verticalOvershoot < -indicator.pullDistance)
                OrderScreens.pullToRefresh()
        }
    }
}
