import QtQuick
import Valdrin.Report

// The dashboard's event report tab.
ReportPage {
    objectName: "eventReportView"
    controller: ReportScreens.events()
    wideForm: Component { TabletEventReportView {} }
    phoneForm: Component { MobileEventReportView {} }
}
