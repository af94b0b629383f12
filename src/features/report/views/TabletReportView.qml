import QtQuick
import Valdrin.Report

// The sales report on wide screens.
TabletReportScreen {
    objectName: "tabletReportView"
    controller: ReportScreens.sales()
    titleKey: "sales_report"
    widthCap: 900
    orderTypeLabelKey: "Order Type"
    exportModule: 48
    printModule: 49
}
