/*
 * Fills the controller when the order screen starts. The stored site, user and order values are
 * read first, then the products are synced from the API, and after that the lists are loaded and
 * the cart quantities put back on them. Each stage ends with a check that the controller still
 * exists, since it can be destroyed while a coroutine waits.
 */
#include "features/order/controller/order_controller.h"

#include "core/utils/error_text.h"
#include "core/utils/shared_prefrence/shared_pref.h"
#include "kit/task.h"
#include "kit/translator.h"

#include <QDebug>

#include <exception>

void OrderController::_resetCartSyncState() {
    auto &scheduler = kit::Scheduler::current();
    for (const kit::Scheduler::TimerId timer : std::as_const(debounceTimers))
        scheduler.cancel(timer);
    debounceTimers.clear();
    pendingOps.clear();
    syncQueue.clear();
    resolvedTempIds.clear();
    pendingDiscountRemoval = false;
    pendingDeliveryRemoval = false;
    // A server cart asked for before the reset is never applied after it.
    ++cartVersion;
}

QCoro::Task<void> OrderController::loadInitialData() {
    const kit::Liveness alive(this);
    setIsLoading(true);
    setHasError(false);
    try {
        const QString siteLogo = co_await SharedPref::getSiteLogo();
        // Past this check members may be touched; the liveness object is a local of the coroutine
        // and can be asked after the controller is gone.
        if (!alive)
            co_return;
        setSiteLogo(siteLogo);
        qInfo().noquote() << "Site logo - " + siteLogo;
        const QString website = co_await SharedPref::getBaseWebsiteUrl();
        const QString user = co_await SharedPref::getUserName();
        const QString role = co_await SharedPref::getUserRole();
        const QString orderId = co_await SharedPref::getCurrentOrderId();
        if (!alive)
            co_return;
        setBaseWebsiteUrl(website);
        setUserName(user);
        setUserRole(role);
        setCurrentOrderId(orderId);

        co_await syncAllProductsFromApi();
        if (!alive)
            co_return;
        // The addon set has its own try block, so a failed read of the cached products is logged
        // and the lists still load.
        try {
            const QList<ProductModel> stored =
                co_await m_orderRepository->getCachedProducts(std::nullopt, std::nullopt);
            if (!alive)
                co_return;
            for (const ProductModel &product : stored)
                if (product.addon_available)
                    addonProductIds.insert(product.id);
        } catch (const std::exception &error) {
            qWarning().noquote() << "Error preloading product addon availability set: " + errorText(error);
        }
        // The inner catch also falls through to here, possibly after the controller was destroyed
        // during the wait, so the check is repeated outside the block.
        if (!alive)
            co_return;

        // Started together, awaited together.
        QCoro::Task<void> categories = loadCategories();
        QCoro::Task<void> grid = loadProducts(true);
        QCoro::Task<void> mostSelling = loadMostSellingProducts();
        co_await std::move(categories);
        co_await std::move(grid);
        co_await std::move(mostSelling);
        if (!alive)
            co_return;
        // Comes after the three loads, because the quantities belong on rows those loads bring in.
        _restoreCartQuantities();
    } catch (const std::exception &error) {
        qWarning().noquote() << "Error loading initial data: " + errorText(error);
        if (alive) {
            setHasError(true);
            setErrorMessage(kit::Translator::instance().text(QStringLiteral("failed_to_load_data")));
        }
    }
    // Success and failure both arrive here, so the loading flag is lowered in either case.
    if (alive)
        setIsLoading(false);
}
