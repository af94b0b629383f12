import QtQuick
import Valdrin.Report

// The sales report on phones.
MobileReportScreen {
    objectName: "mobileReportView"
    controllerName: "ReportController"
    exportModule: 48
    printModule: 49
}
