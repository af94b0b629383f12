import QtQuick
import Valdrin.History

// Asks for a mode's next page once the frame in which the list built its last row is drawn. The
// controller refuses while offline, while a load runs or at the last page; a last row built while its
// own page was still being put in place asks again once that load has ended.
Item {
    id: pager
    property bool isArchived: false
    property bool isDraft: false
    // The mode's first-page or next-page load runs.
    property bool busy: false
    property bool asked: false

    function lastRowBuilt() {
        asked = true
        if (pager.Window.window)
            pager.Window.window.update()
    }

    onBusyChanged: if (!busy && asked && pager.Window.window) pager.Window.window.update()

    Connections {
        target: pager.Window.window
        enabled: pager.asked && !pager.busy
        function onFrameSwapped() {
            pager.asked = false
            HistoryScreens.loadNextPage(pager.isArchived, pager.isDraft)
        }
    }
}
