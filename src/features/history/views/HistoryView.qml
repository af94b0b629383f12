import QtQuick
import Valdrin.Kit
import Valdrin.Core
import Valdrin.History

// The dashboard's history tabs: the wide screen in a window whose shorter side is at least 600 or
// when the page has more than 600 of width, else the phone screen. Once the first frame is drawn
// it loads its mode's list from the start.
Item {
    id: page
    objectName: "historyView"

    property bool isArchived: false
    property bool isDraft: false
    property bool firstLoadDone: false

    readonly property bool wide: AppUtils.isTablet(Units.windowWidth, Units.windowHeight) || width > 600

    Loader {
        objectName: "historyForm"
        anchors.fill: parent
        sourceComponent: page.wide ? wideForm : phoneForm
    }
    Component {
        id: wideForm
        TabletHistoryView { isArchived: page.isArchived; isDraft: page.isDraft }
    }
    Component {
        id: phoneForm
        MobileHistoryView { isArchived: page.isArchived; isDraft: page.isDraft }
    }

    Connections {
        target: page.Window.window
        enabled: !page.firstLoadDone
        function onFrameSwapped() {
            page.firstLoadDone = true
            HistoryScreens.firstLoad(page.isArchived, page.isDraft)
        }
    }
    Component.onCompleted: if (page.Window.window) page.Window.window.update()
}
