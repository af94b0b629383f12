import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core

// The square accent-blue button that opens the navigation drawer.
AbstractButton {
    objectName: "menuButton"
    property real side: Ui.r(44)
    implicitWidth: side
    implicitHeight: side
    contentItem: AppIcon { name: "menu"; size: Ui.r(22); color: "white" }
    background: Rectangle { radius: Ui.r(10); color: "#2563EB" }
    onClicked: drawerStatus.showNavigationDrawer()
    DashboardStatus { id: drawerStatus }
}
