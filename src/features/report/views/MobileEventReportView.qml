import QtQuick
import Valdrin.Report

// The event report on phones.
MobileReportScreen {
    objectName: "mobileEventReportView"
    eventController: ReportScreens.events()
    controller: eventController
    withEventFilter: true
    exportModule: 57
    printModule: 58
}
