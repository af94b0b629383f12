import QtQuick
import Valdrin.Report

// The sales report on phones.
MobileReportScreen {
    objectName: "mobileReportView"
    controller: ReportScreens.sales()
    exportModule: 48
    printModule: 49
}
