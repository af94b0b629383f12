import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core

// The active branch and the active event of the dashboard, each hidden when empty.
RowLayout {
    id: chips
    spacing: Ui.w(8)

    DashboardStatus {
        id: dashboard
    }

    ReportChip {
        objectName: "branchChip"
        visible: dashboard.activeBranchName !== ""
        iconName: "store"
        text: dashboard.activeBranchName
        accent: "#1976D2"
        ground: "#E3F2FD"
        onClicked: dashboard.showBranchSelection()
    }
    ReportChip {
        objectName: "eventChip"
        visible: dashboard.activeEventId !== ""
        iconName: "eventAvailable"
        text: dashboard.activeEventName
        accent: "#2E7D32"
        ground: "#E8F5E9"
        onClicked: dashboard.showEventSelection()
    }
}
