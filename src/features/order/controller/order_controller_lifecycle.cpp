/*
 * Brings the controller up and takes it down. Start-up spawns a load that reads the saved site,
 * user and order id, syncs the products, then runs the catalogue, cart, table and checkout loads
 * side by side. Refresh and retry repeat that load without the offline cart replay that start-up
 * sets going beside it. Closing drops the order-source subscription and the pending cart work.
 */
#include "features/order/controller/order_controller.h"

#include "core/platform/error_text.h"
#include "core/utils/preferences/shared_pref.h"
#include "features/order/order_log.h"
#include "kit/task.h"
#include "kit/translator.h"

#include <exception>
#include <vector>

void OrderController::onInit() {
    kit::Controller::onInit();
    // Called once directly because the connection below only reports changes made after it exists.
    autoSelectSingleOrderSourceIfNeeded();
    orderSourcesWorker = connect(this, &OrderController::orderSourcesChanged, this,
                                 [this] { autoSelectSingleOrderSourceIfNeeded(); });
    kit::spawn(_initData(), QStringLiteral("Error loading initial data:"));
}

QCoro::Task<void> OrderController::_initData() {
    const kit::Liveness alive(this);
    // The replay runs beside the load; it only makes sense while the back office can be reached.
    if (_isNetworkAvailable()) {
        // Nobody awaits this task, so it catches its own exceptions. The repository is a parameter
        // rather than a capture because the temporary lambda, and any captures with it, is gone
        // after this statement while the coroutine may still be running.
        [](OrderRepository &repository) -> QCoro::Task<void> {
            try {
                co_await repository.syncOfflineCart();
            } catch (const std::exception &error) {
                qCWarning(lcOrder).noquote() << "Offline sync failed: " + errorText(error);
            }
        }(*m_orderRepository);
    }
    co_await loadInitialData();
}

QCoro::Task<void> OrderController::loadInitialData() {
    const kit::Liveness alive(this);
    setIsLoading(true);
    setHasError(false);
    try {
        const QString logo = co_await SharedPref::getSiteLogo();
        if (!alive)
            co_return;
        setSiteLogo(logo);
        qCInfo(lcOrder).noquote() << "Site logo - " + logo;
        const QString website = co_await SharedPref::getBaseWebsiteUrl();
        if (!alive)
            co_return;
        setBaseWebsiteUrl(website);
        const QString user = co_await SharedPref::getUserName();
        if (!alive)
            co_return;
        setUserName(user);
        const QString role = co_await SharedPref::getUserRole();
        if (!alive)
            co_return;
        setUserRole(role);
        const QString orderId = co_await _readCurrentOrderId();
        if (!alive)
            co_return;
        // Put in place before the loads below, so the cart fetch starts with the order id known.
        setCurrentOrderId(orderId);

        co_await syncAllProductsFromApi();
        if (!alive)
            co_return;

        try {
            // The ids alone: the whole catalogue built here only for its flags would be the largest
            // thing the start-up holds.
            auto reading = m_orderRepository->getCachedAddonProductIds();
            const QSet<qint64> withAddons = co_await std::move(reading);
            if (!alive)
                co_return;
            // Adds to the ids already known and removes none. A failure here is only logged, and
            // the rest of the load goes on.
            addonProductIds.unite(withAddons);
        } catch (const std::exception &error) {
            if (!alive)
                co_return;
            qCWarning(lcOrder).noquote()
                << "Error preloading product addon availability set: " + errorText(error);
        }

        // Tasks start when made, so these run side by side and are then awaited together.
        std::vector<QCoro::Task<void>> loads;
        loads.push_back(loadCategories());
        loads.push_back(loadProducts(true));
        loads.push_back(loadMostSellingProducts());
        loads.push_back(fetchAndSyncCart(false, true));
        loads.push_back(loadStaffTables());
        loads.push_back(loadCheckoutSources());
        std::exception_ptr firstError;
        // Every task is awaited even after one has failed, so none is still running when the
        // outcome is judged. The exception kept is the first in list order, not in time: if the
        // second and fifth loads fail, the second is reported. The loop uses only locals, so the
        // liveness test can wait until after it.
        for (QCoro::Task<void> &load : loads) {
            try {
                co_await std::move(load);
            } catch (...) {
                if (!firstError)
                    firstError = std::current_exception();
            }
        }
        if (!alive)
            co_return;
        if (firstError)
            std::rethrow_exception(firstError);
        // Reached only when all the loads have ended without an exception, so products and cart
        // are both in.
        _restoreCartQuantities();
    } catch (const std::exception &error) {
        if (!alive)
            co_return;
        qCWarning(lcOrder).noquote() << "Error loading initial data: " + errorText(error);
        setHasError(true);
        setErrorMessage(kit::Translator::instance().text(QStringLiteral("failed_to_load_data")));
    }
    if (!alive)
        co_return;
    // A failed load comes through here too, so whoever listens to initialLoadFinished has to look
    // at the error flag to tell the outcomes apart.
    setIsLoading(false);
    emit initialLoadFinished();
}

QCoro::Task<void> OrderController::onRefresh() {
    co_await loadInitialData();
}

QCoro::Task<void> OrderController::retry() {
    co_await loadInitialData();
}

void OrderController::onClose() {
    if (orderSourcesWorker)
        disconnect(orderSourcesWorker);
    // Emptied so that a second close finds nothing to disconnect.
    orderSourcesWorker = {};
    _resetCartSyncState();
    m_reconciler->cancelRetryReplay();
    kit::Controller::onClose();
}
