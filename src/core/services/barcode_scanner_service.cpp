#include "core/services/barcode_scanner_service.h"

#include <QDebug>

void BarcodeScannerService::onInit() {
    qInfo().noquote() << "📱 BarcodeScannerService hardware keyboard handler registered";
}
