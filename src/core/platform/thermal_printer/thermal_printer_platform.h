#pragma once

#include "core/platform/thermal_printer/thermal_printer_service.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>

class QTcpSocket;

// The one place that touches printer hardware: the thermal printer service for USB and Bluetooth
// LE printers, and raw TCP for LAN printers (one connection per job, closed again every time).
class ThermalPrinterPlatform {
public:
    // The LAN transport's pacing and limits; tests shorten them or run them on a virtual clock.
    struct NetworkTiming {
        std::chrono::milliseconds connectTimeout{5000};
        std::chrono::milliseconds chunkPause{12};
        std::chrono::milliseconds closingPause{150};
        std::chrono::milliseconds testTimeout{4000};
    };
    static constexpr qsizetype chunkSize = 2048;

    static ThermalPrinterPlatform &instance();

    QCoro::Task<void> getPrinters(QList<PrinterConnectionType> types);
    ThermalPrinterService &devicesStream();
    QCoro::Task<bool> connect(ThermalPrinterDevice device);
    QCoro::Task<void> disconnect(ThermalPrinterDevice device);
    void stopScan();
    QCoro::Task<bool> printData(ThermalPrinterDevice device, QByteArray bytes, bool longData);

    // Completes once every byte is sent and the connection closed; raises the error of any step.
    static QCoro::Task<void> sendToNetworkPrinter(QString ip, int port, QByteArray bytes);
    // True when a connection opens within the test limit; raises the connection error otherwise.
    static QCoro::Task<bool> testNetworkPrinterConnection(QString ip, int port);

    static NetworkTiming networkTiming();
    static void setNetworkTiming(NetworkTiming timing);
    // Tests: the sockets the LAN transport connects with (an empty function brings QTcpSocket back).
    static void setSocketFactory(std::function<QTcpSocket *()> factory);
};
