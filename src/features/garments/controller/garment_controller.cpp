/*
 * Loads the garment catalogue, the categories and the saved user settings, and answers the search
 * box. The work runs in coroutines that suspend while the repository or the thread pool is busy,
 * so after a wait they check that the controller still exists before touching its members. The
 * catalogue read and the search both end in setProducts(), which replaces the one shown list and
 * its search flag. The setters tell the views through signals, and the cart mirror is filled once
 * the catalogue has been loaded.
 */
#include "features/garments/controller/garment_controller.h"

#include "core/database/database_helper.h"
#include "core/platform/error_text.h"
#include "core/utils/preferences/shared_pref.h"
#include "core/utils/read_on_thread_pool.h"
#include "features/garments/controller/garment_shown_products_read_again.h"
#include "features/garments/garments_log.h"
#include "kit/signal_wait.h"
#include "kit/task.h"
#include "kit/translator.h"

GarmentController::GarmentController(QObject *parent)
    : kit::Controller(parent)
    , m_repository(std::make_unique<GarmentRepositoryImpl>(DatabaseHelper::instance())) {}

GarmentController::~GarmentController() {
    // The pending search must not fire once the controller is gone.
    kit::Scheduler::current().cancel(m_searchTimer);
    _completeSync();
}

void GarmentController::onInit() {
    kit::spawn(_initData(), QStringLiteral("GarmentController initial load error: "));
}

void GarmentController::onClose() {
    kit::Scheduler::current().cancel(m_searchTimer);
    m_searchTimer = kit::Scheduler::NoTimer;
    _resetCartSyncState();
}

QCoro::Task<void> GarmentController::_initData() {
    // Started without being awaited, so the initial load does not wait for the offline cart to be
    // replayed.
    kit::spawn(m_repository->syncOfflineCart(),
               QStringLiteral("GarmentController offline cart replay error: "));
    co_await loadInitialData();
}

QCoro::Task<void> GarmentController::loadInitialData() {
    // Watches whether the controller outlives the waits below; once it is gone, a resumed
    // coroutine has to leave without using any member.
    const kit::Liveness alive(this);
    setLoading(true);
    // A repeated load starts by clearing the error of the one before.
    if (m_hasError) {
        m_hasError = false;
        emit errorChanged();
    }
    bool failed = false;
    try {
        m_baseWebsiteUrl = co_await SharedPref::getBaseWebsiteUrl();
        if (!alive)
            co_return;
        m_userName = co_await SharedPref::getUserName();
        if (!alive)
            co_return;
        const QString orderId = co_await SharedPref::getCurrentOrderId();
        if (!alive)
            co_return;
        setCurrentOrderId(orderId);
        co_await m_repository->syncAllProducts();
        if (!alive)
            co_return;
        // The categories and the catalogue side by side (each task runs from its creation on); the mirror
        // comes after, so that it reads its lines' products from the downloaded catalogue.
        QCoro::Task<void> categories = loadCategories();
        QCoro::Task<void> products = loadProducts();
        co_await std::move(categories);
        co_await std::move(products);
        if (!alive)
            co_return;
        co_await _syncCartFromOrder();
        if (!alive)
            co_return;
    } catch (const std::exception &error) {
        qCWarning(lcGarments).noquote() << "GarmentController.loadInitialData error: " + errorText(error);
        // The failure is noted here and reported after the try block, where the failed and the
        // successful load come together again.
        failed = true;
    }
    if (failed)
        setError(QStringLiteral("failed_to_load_data"));
    setLoading(false);
    // Sent after a failed load too, so whoever waits for the first load is released either way;
    // the error flag tells the two apart.
    emit initialLoadFinished();
}

QCoro::Task<void> GarmentController::loadProducts() {
    return m_productsLoad.run();
}

QCoro::Task<void> GarmentController::_readProducts() {
    const kit::Liveness alive(this);
    setLoading(true);
    // Each row is packed on the database worker as it is read: no record of the catalogue is kept,
    // and rows still as shown are not kept twice.
    auto shown = std::make_shared<GarmentShownProductsReadAgain>(m_shown);
    // The callback shares ownership of `shown`, so the rows have somewhere to go even if this
    // coroutine's own copy is released first. The category is the one selected at this moment.
    auto reading = m_repository->readCachedRows(m_selectedCategoryId,
                                                [shown](const SqlRow &row) { shown->append(row); });
    const bool read = co_await std::move(reading);
    if (!alive)
        co_return;
    // A failed read empties the list instead of leaving the old rows. The search flag is passed on
    // unchanged.
    setProducts(read ? shown->finish() : GarmentShownProducts(), m_isSearching);
    setLoading(false);
}

QCoro::Task<void> GarmentController::loadCategories() {
    const kit::Liveness alive(this);
    QList<CategoryModel> categories = co_await m_repository->fetchCategories();
    if (!alive)
        co_return;
    m_categories = std::move(categories);
    emit categoriesChanged();
}

// Records the filter that the next _readProducts() will use; it starts no read itself.
void GarmentController::setSelectedCategoryId(int categoryId) {
    if (m_selectedCategoryId == categoryId)
        return;
    m_selectedCategoryId = categoryId;
    emit selectedCategoryIdChanged();
}

// Replaces the categories from rows the caller already holds, without asking the repository.
void GarmentController::takeCategories(std::vector<nlohmann::ordered_json> categoryRows) {
    QList<CategoryModel> categories;
    categories.reserve(qsizetype(categoryRows.size()));
    for (const nlohmann::ordered_json &row : categoryRows)
        categories.append(CategoryModel::fromMap(row));
    m_categories = std::move(categories);
    emit categoriesChanged();
}

void GarmentController::setSearchQuery(const QString &query) {
    if (m_searchQuery == query)
        return;
    m_searchQuery = query;
    emit searchQueryChanged();
    auto &scheduler = kit::Scheduler::current();
    // Each change of text restarts the wait, so a search starts once the typing has paused for
    // searchDebounce.
    scheduler.cancel(m_searchTimer);
    m_searchTimer = scheduler.schedule(searchDebounce, this, [this] {
        // The timer has fired, so its handle is cleared before the search starts.
        m_searchTimer = kit::Scheduler::NoTimer;
        kit::spawn(_performSearch(), QStringLiteral("GarmentController search error: "));
    });
}

QCoro::Task<void> GarmentController::_performSearch() {
    const kit::Liveness alive(this);
    // A copy, because m_searchQuery can change during the waits below and is compared with it
    // afterwards.
    const QString query = m_searchQuery;
    if (query.isEmpty()) {
        // A cleared search turns the search flag off at once and keeps the present rows on show
        // until the catalogue read replaces them.
        setProducts(m_shown, false);
        kit::spawn(loadProducts(), QStringLiteral("GarmentController.loadProducts error: "));
        co_return;
    }
    setLoading(true);
    m_isSearching = true;
    QList<GarmentProductModel> found = co_await m_repository->searchProducts(query);
    // An answer to a text the cashier has since changed or cleared would show results of neither.
    if (!alive || query != m_searchQuery)
        co_return;
    // The results are moved into the task and packed on a pool thread, which keeps that work off
    // the controller's thread and lets it use nothing of the controller.
    auto packing = readOnThreadPool([found = std::move(found)] {
        GarmentShownProducts packed;
        for (const GarmentProductModel &product : found)
            packed.append(product.toMap());
        return packed;
    });
    GarmentShownProducts shown = co_await std::move(packing);
    // Checked again because the text may also have changed during the packing. An abandoned search
    // leaves the loading flag alone, as a newer search or catalogue read sets it for itself.
    if (!alive || query != m_searchQuery)
        co_return;
    setProducts(std::move(shown), true);
    setLoading(false);
}

void GarmentController::setLoading(bool loading) {
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    emit loadingChanged();
}

void GarmentController::setError(const QString &key) {
    m_hasError = true;
    // Stores the translated text rather than the key, so the message keeps the language in use
    // when the error arose.
    m_errorMessage = kit::translated(key);
    emit errorChanged();
}

// The signal goes out on every call, with no check for equal contents, so a change of the search
// flag alone also reaches the views.
void GarmentController::setProducts(GarmentShownProducts shown, bool searching) {
    m_shown = std::move(shown);
    m_isSearching = searching;
    emit productsChanged();
}

void GarmentController::setCurrentOrderId(const QString &orderId) {
    if (m_currentOrderId == orderId)
        return;
    m_currentOrderId = orderId;
    emit currentOrderIdChanged();
}
