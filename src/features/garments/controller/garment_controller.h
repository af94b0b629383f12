#pragma once

#include "core/services/garment_cart_access.h"
#include "core/services/scanned_barcode_handler.h"
#include "features/garments/controller/garment_shown_products.h"
#include "features/garments/controller/garment_sync_queue.h"
#include "features/garments/models/garment_cart_item.h"
#include "features/garments/models/garment_product_model.h"
#include "features/garments/repository/garment_repository_impl.h"
#include "features/order/models/category_model.h"
#include "features/order/models/product_model.h"
#include "kit/coalesced_runs.h"
#include "kit/controller.h"
#include "kit/scheduler.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class OrderCartView;
namespace kit {
class SignalWait;
}

// The garment catalogue beside the cart engine's: its products and categories, a debounced search,
// the lookup of scanned codes among variations, and a mirror of the order cart's garment lines whose
// units go to the back-office cart through a queue of its own. It has no screen; the dashboard
// registers it lazily and other features reach it through GarmentCartAccess and
// ScannedBarcodeHandler.
class GarmentController : public kit::Controller, public ScannedBarcodeHandler, public GarmentCartAccess {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorChanged)
    Q_PROPERTY(int selectedCategoryId READ selectedCategoryId WRITE setSelectedCategoryId NOTIFY
                   selectedCategoryIdChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY productsChanged)
    Q_PROPERTY(QString currentOrderId READ currentOrderId NOTIFY currentOrderIdChanged)
    Q_PROPERTY(int cartCount READ cartCount NOTIFY cartChanged)
    Q_PROPERTY(double subtotal READ subtotal NOTIFY cartChanged)
    Q_PROPERTY(double total READ total NOTIFY cartChanged)

public:
    static constexpr std::chrono::milliseconds searchDebounce{500};
    // Stock that is not tracked counts as this many units.
    static constexpr qint64 untrackedStock = 999999;

    explicit GarmentController(QObject *parent = nullptr);
    ~GarmentController() override;

    void onInit() override;
    void onClose() override;

    // Session values, the whole catalogue downloaded again, then categories, products and the mirror.
    QCoro::Task<void> loadInitialData();
    QCoro::Task<void> loadProducts() override;
    QCoro::Task<void> loadCategories() override;
    void setSelectedCategoryId(int categoryId) override;
    void takeCategories(std::vector<nlohmann::ordered_json> categoryRows) override;
    QCoro::Task<void> ensureCartSynced() override;

    // ScannedBarcodeHandler: the loaded products, then the back office's search; one unit of what
    // is found goes into the mirror.
    QCoro::Task<bool> processScannedBarcode(QString code, bool showErrorToast) override;
    QString searchQuery() const override { return m_searchQuery; }
    void searchProducts(QString query) override { setSearchQuery(query); }
    void setSearchQuery(const QString &query);

    // One unit of the product, or of its variation, into the mirror and on its way to the back office.
    QCoro::Task<void> addToCart(GarmentProductModel product, std::optional<GarmentVariationModel> variation);
    // The line's stock by `stored`, the table's product of the line, else by the line's own product.
    qint64 getMaxSelectableQuantity(const GarmentCartItem &line,
                                    const std::optional<GarmentProductModel> &stored) const;
    qint64 getMaxAvailableForCartItem(const GarmentCartItem &line,
                                      const std::optional<GarmentProductModel> &stored) const;

    bool isLoading() const { return m_isLoading; }
    bool hasError() const { return m_hasError; }
    QString errorMessage() const { return m_errorMessage; }
    int selectedCategoryId() const { return m_selectedCategoryId; }
    bool isSearching() const { return m_isSearching; }
    QString currentOrderId() const { return m_currentOrderId; }
    QString baseWebsiteUrl() const { return m_baseWebsiteUrl; }
    QString userName() const { return m_userName; }
    const QList<CategoryModel> &categories() const { return m_categories; }
    // The products shown (the selected category's, or the search's), in their order.
    const QList<qint64> &productIds() const { return m_shown.ids(); }
    const QList<GarmentCartItem> &cartLines() const { return m_cartLines; }
    int cartCount() const { return m_cartCount; }
    double subtotal() const { return m_subtotal; }
    double discount() const { return m_discount; }
    double deliveryCharge() const { return m_deliveryCharge; }
    double total() const { return m_total; }
    bool isSyncing() const { return m_isSyncing; }
    const GarmentSyncQueue &syncQueue() const { return m_queue; }
    GarmentRepositoryImpl &repository() { return *m_repository; }

signals:
    void loadingChanged();
    void errorChanged();
    void selectedCategoryIdChanged();
    void searchQueryChanged();
    void productsChanged();
    void categoriesChanged();
    void currentOrderIdChanged();
    void cartChanged();
    // The initial load has ended, with or without an error.
    void initialLoadFinished();

private:
    QCoro::Task<void> _initData();
    // One read of the whole table and what it shows; loadProducts runs it through m_productsLoad.
    QCoro::Task<void> _readProducts();
    QCoro::Task<void> _performSearch();
    void setLoading(bool loading);
    void setError(const QString &key);
    void setProducts(GarmentShownProducts shown, bool searching);
    void setCurrentOrderId(const QString &orderId);

    // The mirror.
    int _findCartItem(qint64 productId, const std::optional<GarmentVariationModel> &variation) const;
    void _addToCartLocally(const GarmentProductModel &product,
                           const std::optional<GarmentVariationModel> &variation);
    qint64 _allocateTempCartItemId() { return m_nextTempId--; }
    qint64 _ensureLineKeyAt(int index);
    void _enqueueImmediateCartSync(GarmentSyncOp op);
    void _startSyncWorkerIfNeeded();
    bool _hasPendingCartSync() const { return !m_queue.isEmpty() || m_isSyncing; }
    QCoro::Task<void> _drainSyncQueue();
    QCoro::Task<void> _sendOne(GarmentSyncOp op);
    QCoro::Task<void> _resolveTempCartIdsFromServer(GarmentSyncOp op);
    QCoro::Task<void> _syncCartFromOrder();
    void _recalcTotals();
    void _resetCartSyncState();
    void _completeSync();
    static OrderCartView *orderController();

    std::unique_ptr<GarmentRepositoryImpl> m_repository;
    bool m_isLoading = false;
    bool m_hasError = false;
    QString m_errorMessage;
    QList<CategoryModel> m_categories;
    int m_selectedCategoryId = 0;
    // What the scan finds among; the mirror's products and stock limits are read from the table when
    // they are needed, whatever the category or search in force.
    GarmentShownProducts m_shown;
    // Reads of the whole table one at a time: reloads asked for meanwhile (a tab change, a saved product,
    // a sale) share one more read instead of each building the catalogue again beside the others.
    kit::CoalescedRuns m_productsLoad{[this] { return _readProducts(); }};
    QString m_searchQuery;
    bool m_isSearching = false;
    QString m_baseWebsiteUrl;
    QString m_userName;
    QString m_currentOrderId;
    kit::Scheduler::TimerId m_searchTimer = kit::Scheduler::NoTimer;

    QList<GarmentCartItem> m_cartLines;
    double m_subtotal = 0;
    int m_cartCount = 0;
    double m_discount = 0;
    double m_deliveryCharge = 0;
    double m_total = 0;
    int m_cartVersion = 0;
    qint64 m_nextTempId = -1;
    GarmentSyncQueue m_queue;
    std::shared_ptr<kit::SignalWait> m_syncCompleter;
    bool m_isSyncing = false;
};
