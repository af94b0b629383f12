import QtQuick
import Valdrin.Report

// The event report on wide screens.
TabletReportScreen {
    objectName: "tabletEventReportView"
    eventController: ReportScreens.events()
    controller: eventController
    titleKey: "event_reports"
    widthCap: 1000
    withEventFilter: true
    orderTypeLabelKey: "order_type"
    exportModule: 57
    printModule: 58
}
