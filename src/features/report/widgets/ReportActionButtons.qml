import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Report

// Export and print, each shown when the user holds its module; without a permission service both.
// The rights are read once, when the row is built.
RowLayout {
    id: actions
    objectName: "reportActionButtons"

    property ReportControllerBase controller
    property int exportModule: 48
    property int printModule: 49

    readonly property PermissionService permissions: CoreServices.permissions()
    readonly property bool canExport: allowed(exportModule)
    readonly property bool canPrint: allowed(printModule)

    function allowed(module) {
        return permissions ? permissions.hasPermission(module) : true
    }

    visible: canExport || canPrint
    spacing: Ui.w(8)

    ReportActionButton {
        objectName: "exportButton"
        visible: actions.canExport
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        iconName: "download"
        text: qsTrId("export_excel")
        onClicked: if (actions.controller) actions.controller.exportExcel()
    }
    ReportActionButton {
        objectName: "printButton"
        visible: actions.canPrint
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        iconName: "printer"
        text: qsTrId("print")
        onClicked: if (actions.controller) actions.controller.printReport()
    }
}
