#include "core/services/barcode_scanner_service.h"
#include "core/services/scanned_barcode_handler.h"
#include "kit/registry.h"
#include "support/core_qml_modules.h"
#include "support/virtual_clock.h"

#include <QQmlEngine>
#include <QtQuickTest>

#include <memory>

namespace fake {

// Takes every code, so the scanner is active and its dispatch ends quietly.
class CartEngine : public kit::Controller, public ScannedBarcodeHandler {
    Q_OBJECT
public:
    QCoro::Task<bool> processScannedBarcode(QString, bool) override { co_return true; }
    QString searchQuery() const override { return {}; }
    void searchProducts(QString) override {}
};

} // namespace fake

// The real scanner service on a still virtual clock: every key of a burst is a fast one.
class Setup : public QObject {
    Q_OBJECT
    std::unique_ptr<VirtualClock> m_clock;

public slots:
    void qmlEngineAvailable(QQmlEngine *engine) {
        engine->addImportPath(QStringLiteral("qrc:/"));
        m_clock = std::make_unique<VirtualClock>();
        auto &registry = kit::Registry::instance();
        registry.put(new BarcodeScannerService, true);
        registry.put(new fake::CartEngine, true);
        registry.implement<ScannedBarcodeHandler, fake::CartEngine>();
    }
};

QUICK_TEST_MAIN_WITH_SETUP(global_barcode_listener, Setup)
#include "test_global_barcode_listener.moc"
