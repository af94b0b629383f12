import QtQuick
import Valdrin.Report

// The dashboard's sales report tab.
ReportPage {
    objectName: "reportView"
    controller: ReportScreens.sales()
    wideForm: Component { TabletReportView {} }
    phoneForm: Component { MobileReportView {} }
}
