import QtQuick
import Valdrin.Report

// The event report on phones.
MobileReportScreen {
    objectName: "mobileEventReportView"
    controllerName: "EventReportController"
    withEventFilter: true
    exportModule: 57
    printModule: 58
}
