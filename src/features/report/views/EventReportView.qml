import QtQuick
import Valdrin.Report

// The dashboard's event report tab.
ReportPage {
    objectName: "eventReportView"
    controllerName: "EventReportController"
    wideForm: Component { TabletEventReportView {} }
    phoneForm: Component { MobileEventReportView {} }
}
