import QtQuick
import Valdrin.History

// Asks for a mode's next page once the frame in which the list built its last row is drawn. The
// controller refuses while offline, while a load runs or at the last page, so asking again is harmless.
Item {
    id: pager
    property bool isArchived: false
    property bool isDraft: false
    property bool asked: false

    function lastRowBuilt() {
        asked = true
        if (pager.Window.window)
            pager.Window.window.update()
    }

    Connections {
        target: pager.Window.window
        enabled: pager.asked
        function onFrameSwapped() {
            pager.asked = false
            HistoryScreens.loadNextPage(pager.isArchived, pager.isDraft)
        }
    }
}
