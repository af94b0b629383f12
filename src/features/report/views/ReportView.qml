import QtQuick
import Valdrin.Report

// The dashboard's sales report tab.
ReportPage {
    objectName: "reportView"
    controllerName: "ReportController"
    wideForm: Component { TabletReportView {} }
    phoneForm: Component { MobileReportView {} }
}
