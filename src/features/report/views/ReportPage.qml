import QtQuick
import Valdrin.Report

// A report tab: the wide screen when its width is more than 600, else the phone one; once it has
// first appeared it starts a load of its report, when the report's controller is registered.
Item {
    id: page

    property ReportControllerBase controller
    property Component wideForm
    property Component phoneForm

    readonly property bool wide: width > 600

    Loader {
        objectName: "reportForm"
        anchors.fill: parent
        sourceComponent: page.wide ? page.wideForm : page.phoneForm
    }

    Component.onCompleted: Qt.callLater(function() {
        if (page.controller)
            page.controller.fetchReports()
    })
}
