#pragma once

#include "kit/controller.h"

// The receipt printer chosen on this terminal.
class ThermalPrinterManager : public kit::Controller {
    Q_OBJECT
    Q_PROPERTY(bool doublePrint READ doublePrint NOTIFY settingsChanged)
    Q_PROPERTY(QString activePrinterName READ activePrinterName NOTIFY settingsChanged)
    Q_PROPERTY(QString activePrinterAddress READ activePrinterAddress NOTIFY settingsChanged)
    Q_PROPERTY(QString activePrinterType READ activePrinterType NOTIFY settingsChanged)
public:
    using kit::Controller::Controller;
    void onInit() override;

    bool doublePrint() const { return m_doublePrint; }
    QString activePrinterName() const { return m_name; }
    QString activePrinterAddress() const { return m_address; }
    QString activePrinterType() const { return m_type; }

signals:
    void settingsChanged();

private:
    bool m_doublePrint = false;
    QString m_name;
    QString m_address;
    QString m_type;
};
