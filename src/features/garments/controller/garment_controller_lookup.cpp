#include "features/garments/controller/garment_barcode_match.h"
#include "features/garments/controller/garment_controller.h"

#include "core/services/connectivity_service.h"
#include "features/garments/garments_log.h"
#include "kit/task.h"

// The garment lookup shows no notice of its own: the scanner shows the one for an unknown code.
QCoro::Task<bool> GarmentController::processScannedBarcode(QString code, bool) {
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty())
        co_return false;
    const kit::Liveness alive(this);
    std::optional<garment_barcode_match::Found> found = m_shown.firstMatch(trimmed);
    const ConnectivityService *connectivity = ConnectivityService::to();
    if (!found && (!connectivity || connectivity->isOnline())) {
        const QList<GarmentProductModel> results = co_await m_repository->searchProducts(trimmed);
        if (!alive)
            co_return false;
        // Results that do not hold the code are the back office's guesses, not this code.
        found = garment_barcode_match::firstMatch(results, trimmed);
    }
    if (!found) {
        qCInfo(lcGarments).noquote() << "GarmentController: barcode \"" + trimmed + "\" not found";
        co_return false;
    }
    co_await addToCart(std::move(found->product), std::move(found->variation));
    co_return true;
}
