import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Report

// The results of a report: a spinner while it loads, else its error, else one card per group.
ColumnLayout {
    id: results
    objectName: "reportResults"

    property ReportControllerBase controller
    property bool wide: false

    readonly property bool loading: controller ? controller.isLoading : true
    readonly property string error: controller ? controller.errorMessage : ""

    spacing: Ui.h(12)

    BusyIndicator {
        objectName: "reportSpinner"
        visible: results.loading
        running: visible
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: Ui.h(60)
    }
    Label {
        objectName: "reportError"
        visible: !results.loading && results.error !== ""
        Layout.fillWidth: true
        Layout.topMargin: Ui.h(40)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        // The prefix is the same in both languages.
        text: "Error: " + results.error
        color: "#E53935"
        font.pixelSize: Ui.sp(14)
    }
    Repeater {
        model: !results.loading && results.error === "" && results.controller ? results.controller.reportGroups : []
        delegate: ReportGroupCard {
            required property var modelData
            Layout.fillWidth: true
            group: modelData
            wide: results.wide
        }
    }
}
