/*
 * Brings the program from a bare application object to a root window. Startup::run holds the
 * first-frame gate, opens the saved settings, registers the long-lived services and then starts
 * ValdrinApp, which finds those services in the registry.
 */
#include "app/startup.h"

#include "app/valdrin_app.h"
#include "core/platform/storage/app_storage.h"
#include "core/platform/thermal_printer/thermal_printer_manager.h"
#include "core/platform/window/first_frame.h"
#include "core/platform/window/quick_window_ops.h"
#include "core/platform/window/window_manager_service.h"
#include "core/services/barcode_scanner_service.h"
#include "core/services/connectivity_service.h"
#include "core/services/currency_service.h"
#include "core/services/local_image_service.h"
#include "core/services/permission_service.h"
#include "core/services/receipt_print_service.h"
#include "core/services/translation_service.h"
#include "features/history/utils/invoice_receipt_builder.h"
#include "features/history/utils/sample_receipt_generator.h"
#include "kit/registry.h"

QCoro::Task<void> Startup::registerServices() {
    auto &registry = kit::Registry::instance();
    auto *images = registry.put(new LocalImageService, true);
    // The later services are registered once this has finished, so the coroutine may pause here
    // with just the image service in place.
    co_await images->init();
    registry.put(new PermissionService, true);
    registry.put(new CurrencyService, true);
    registry.put(new TranslationService, true);
    registry.put(new ConnectivityService, true);
    registry.put(new BarcodeScannerService, true);
    registry.put(new ThermalPrinterManager, true);
    // Registered under the interface type, so it is looked up as ReceiptPrinter.
    registry.put<ReceiptPrinter>(new ReceiptPrintService, true);
    registry.put(new InvoiceReceiptBuilder, true);
    registry.implement<LocalReceiptBuilder, InvoiceReceiptBuilder>();
    // The printer dialog's test page reaches the local receipt generator through this interface.
    registry.put(new SampleReceiptGenerator, true);
    registry.implement<SampleReceiptSource, SampleReceiptGenerator>();
}

QCoro::Task<void> Startup::run(QQmlApplicationEngine &engine, QuickWindowOps &window) {
    // The hold comes before any window exists; ValdrinApp::start arranges the matching pass.
    FirstFrame::instance().hold();
    // Called for its effect: the box is open before the services and the saved language need it.
    AppStorage::box();
    co_await registerServices();
    WindowManagerService::initialize(window);
    ValdrinApp::start(engine, window);
}
