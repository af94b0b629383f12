#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class EventReportController;
class ReportController;

Q_MOC_INCLUDE("features/report/controller/event_report_controller.h")
Q_MOC_INCLUDE("features/report/controller/report_controller.h")

// How the report screens reach their two controllers: by type, never by a name.
class ReportScreens : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // Each as the dashboard's binding registered it, created on first use; null outside that route.
    // A screen takes it once, when it is made, into a typed property.
    Q_INVOKABLE static ReportController *sales();
    Q_INVOKABLE static EventReportController *events();
};
