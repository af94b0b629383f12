#pragma once

#include "core/records/restaurant_table_ref.h"
#include "core/services/branch_switch_sales.h"
#include "core/services/cart_order_access.h"
#include "core/services/catalogue_reloader.h"
#include "core/services/connection_restored_listener.h"
#include "core/services/dine_in_handover.h"
#include "core/services/scanned_barcode_handler.h"
#include "core/services/sign_out_handler.h"
#include "core/services/signed_in_user.h"
#include "core/services/website_base_source.h"
#include "features/order/controller/cart_edits.h"
#include "features/order/controller/cart_edits_host.h"
#include "features/order/controller/cart_reconciler.h"
#include "features/order/controller/cart_reconciler_host.h"
#include "features/order/controller/cart_sync_engine.h"
#include "features/order/controller/cart_sync_host.h"
#include "features/order/controller/offline_order_capture.h"
#include "features/order/controller/offline_order_capture_host.h"
#include "features/order/controller/order_cart_view.h"
#include "features/order/controller/order_catalogue.h"
#include "features/order/controller/order_catalogue_host.h"
#include "features/order/controller/order_checkout.h"
#include "features/order/controller/order_checkout_host.h"
#include "features/order/controller/order_submission.h"
#include "features/order/controller/order_submission_host.h"
#include "features/order/controller/order_submission_snapshot.h"
#include "features/order/controller/pending_cart_sync_op.h"
#include "features/order/controller/product_actions.h"
#include "features/order/controller/product_actions_host.h"
#include "features/order/controller/product_dialogs.h"
#include "features/order/controller/product_list_model.h"
#include "features/order/controller/receipt_queue.h"
#include "features/order/controller/receipt_queue_host.h"
#include "features/order/controller/sale_completion.h"
#include "features/order/controller/sale_completion_host.h"
#include "features/order/controller/variation_lines.h"
#include "features/order/controller/variation_lines_host.h"
#include "features/order/models/catalog_cache.h"
#include "features/order/models/category_model.h"
#include "features/order/models/order_source_model.h"
#include "features/order/models/pay_mode_model.h"
#include "features/order/models/product_model.h"
#include "features/order/models/staff_model.h"
#include "features/order/models/stock_rules.h"
#include "features/order/models/table_model.h"
#include "features/order/repository/order_repository.h"
#include "kit/assign_changed.h"
#include "kit/coalesced_runs.h"
#include "kit/controller.h"
#include "kit/scheduler.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class CategoryRepository;

// The cart engine of the order path: the catalogue lists the order screens show, the cart lines of the
// open order and their totals, the checkout state of that order, the session values the screens show,
// and the state of the cart sync queue. Every cart edit changes the lines at once, commits (totals,
// card quantities, fees) and records one sync operation for the line; nothing of an edit waits for
// the back office. The screens read the observable values and list models and hand every action to
// one operation; the controller works without any window. Keeping the back-office cart in step is the
// job of its CartSyncEngine.
class OrderController : public kit::Controller,
                        public WebsiteBaseSource,
                        public CartOrderAccess,
                        public OrderCartView,
                        public DineInHandover,
                        public CatalogueReloader,
                        public BranchSwitchSales,
                        public SignedInUser,
                        public ConnectionRestoredListener,
                        public ScannedBarcodeHandler,
                        public SignOutHandler,
                        private CartSyncHost,
                        private OrderCatalogueHost,
                        private OrderSubmissionHost,
                        private ReceiptQueueHost,
                        private CartEditsHost,
                        private VariationLinesHost,
                        private CartReconcilerHost,
                        private ProductActionsHost,
                        private OfflineOrderCaptureHost,
                        private SaleCompletionHost,
                        private OrderCheckoutHost {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by OrderBinding")
    // Catalogue.
    Q_PROPERTY(int selectedCategoryId READ selectedCategoryId WRITE setSelectedCategoryId NOTIFY
                   selectedCategoryIdChanged)
    Q_PROPERTY(ProductListModel *products READ products CONSTANT)
    Q_PROPERTY(ProductListModel *mostSellingProducts READ mostSellingProducts CONSTANT)
    Q_PROPERTY(bool hasMore READ hasMore WRITE setHasMore NOTIFY hasMoreChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(bool isLoading READ isLoading WRITE setIsLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isLoadingMore READ isLoadingMore WRITE setIsLoadingMore NOTIFY isLoadingMoreChanged)
    Q_PROPERTY(bool hasError READ hasError WRITE setHasError NOTIFY hasErrorChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage WRITE setErrorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(int refreshedProductCount READ refreshedProductCount NOTIFY refreshedProductCountChanged)
    // Cart lines and totals.
    Q_PROPERTY(ProductListModel *cartItems READ cartItems CONSTANT)
    Q_PROPERTY(int cartCount READ cartCount NOTIFY cartCountChanged)
    Q_PROPERTY(double subtotal READ subtotal NOTIFY subtotalChanged)
    Q_PROPERTY(double discountAmount READ discountAmount WRITE setDiscountAmount NOTIFY discountAmountChanged)
    Q_PROPERTY(double deliveryCharge READ deliveryCharge WRITE setDeliveryCharge NOTIFY deliveryChargeChanged)
    Q_PROPERTY(double totalAmount READ totalAmount NOTIFY totalAmountChanged)
    // Checkout of the open order.
    Q_PROPERTY(RightPanelView rightPanel READ rightPanel WRITE setRightPanel NOTIFY rightPanelChanged)
    Q_PROPERTY(QString orderType READ orderType WRITE setOrderType NOTIFY orderTypeChanged)
    Q_PROPERTY(QString selectedPaymentMethod READ selectedPaymentMethod WRITE setSelectedPaymentMethod NOTIFY
                   selectedPaymentMethodChanged)
    Q_PROPERTY(QString staffName READ staffName WRITE setStaffName NOTIFY staffNameChanged)
    Q_PROPERTY(QString tableNumber READ tableNumber WRITE setTableNumber NOTIFY tableNumberChanged)
    Q_PROPERTY(QString takeAwayStaffName READ takeAwayStaffName WRITE setTakeAwayStaffName NOTIFY
                   takeAwayStaffNameChanged)
    Q_PROPERTY(
        QString deliveryAddress READ deliveryAddress WRITE setDeliveryAddress NOTIFY deliveryAddressChanged)
    Q_PROPERTY(
        QString deliveryAmount READ deliveryAmount WRITE setDeliveryAmount NOTIFY deliveryAmountChanged)
    Q_PROPERTY(QString discountType READ discountType WRITE setDiscountType NOTIFY discountTypeChanged)
    Q_PROPERTY(double discountValue READ discountValue WRITE setDiscountValue NOTIFY discountValueChanged)
    Q_PROPERTY(
        double collectedAmount READ collectedAmount WRITE setCollectedAmount NOTIFY collectedAmountChanged)
    Q_PROPERTY(bool isStaffOptionEnabled READ isStaffOptionEnabled WRITE setIsStaffOptionEnabled NOTIFY
                   isStaffOptionEnabledChanged)
    Q_PROPERTY(bool isTableOptionEnabled READ isTableOptionEnabled WRITE setIsTableOptionEnabled NOTIFY
                   isTableOptionEnabledChanged)
    Q_PROPERTY(bool isAutoPrinting READ isAutoPrinting WRITE setIsAutoPrinting NOTIFY isAutoPrintingChanged)
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY isSubmittingChanged)
    Q_PROPERTY(double totalSplitAmount READ totalSplitAmount NOTIFY paymentAmountsChanged)
    Q_PROPERTY(double remainingSplitAmount READ remainingSplitAmount NOTIFY paymentAmountsChanged)
    Q_PROPERTY(double cashAmountRefund READ cashAmountRefund NOTIFY paymentAmountsChanged)
    // Session values.
    Q_PROPERTY(QString siteLogo READ siteLogo WRITE setSiteLogo NOTIFY siteLogoChanged)
    Q_PROPERTY(
        QString baseWebsiteUrl READ baseWebsiteUrl WRITE setBaseWebsiteUrl NOTIFY baseWebsiteUrlChanged)
    Q_PROPERTY(QString userName READ userName WRITE setUserName NOTIFY userNameChanged)
    Q_PROPERTY(QString userRole READ userRole WRITE setUserRole NOTIFY userRoleChanged)
    Q_PROPERTY(
        QString currentOrderId READ currentOrderId WRITE setCurrentOrderId NOTIFY currentOrderIdChanged)
    Q_PROPERTY(QString currentTableLabel READ currentTableLabel NOTIFY currentTableLabelChanged)
public:
    enum class RightPanelView { cart, checkout };
    Q_ENUM(RightPanelView)

    // Stock that is not tracked, and a variation product whose variation is not chosen.
    static constexpr qint64 untrackedStockLimit = StockRules::untracked;
    // Quantity edits of one line are sent after this pause of the line, merged.
    static constexpr std::chrono::milliseconds cartSyncDebounce = CartSyncEngine::debounce;
    // The catalogue search runs this long after the last change of the search text.
    static constexpr std::chrono::milliseconds searchDebounce = OrderCatalogue::searchDebounce;
    // A search's products built at once; the grid asks for the rest as it scrolls to them.
    static constexpr qsizetype searchRowsAtOnce = OrderCatalogue::searchRowsAtOnce;

    // Without a repository, the order path's back-office repository over the shared local database.
    explicit OrderController(std::unique_ptr<OrderRepository> repository = {}, QObject *parent = nullptr);
    ~OrderController() override;

    OrderRepository &orderRepository() const { return *m_orderRepository; }
    CategoryRepository &categoryRepository() const { return *m_categoryRepository; }
    // The engine that sends the cart's edits to the back office.
    CartSyncEngine &cartSync() const { return *m_cartSync; }
    // The catalogue the order screens show, with its search and downloads.
    OrderCatalogue &catalogue() const { return *m_catalogue; }

    // --- catalogue
    const QList<CategoryModel> &categories() const { return m_catalogue->categories(); }
    void setCategories(QList<CategoryModel> categories) { m_catalogue->setCategories(std::move(categories)); }
    int selectedCategoryId() const { return m_catalogue->selectedCategoryId(); }
    void setSelectedCategoryId(int id) { m_catalogue->setSelectedCategoryId(id); }
    ProductListModel *products() const { return m_products; }
    ProductListModel *mostSellingProducts() const { return m_mostSellingProducts; }
    bool hasMore() const { return m_catalogue->hasMore(); }
    void setHasMore(bool value) { m_catalogue->setHasMore(value); }
    // Products whose stored row says add-ons are available.
    QSet<qint64> addonProductIds;
    // The text of the wide screen's search field is this value itself.
    QString searchQuery() const override { return m_catalogue->searchQuery(); }
    void setSearchQuery(const QString &text) { m_catalogue->setSearchQuery(text); }
    // The richest catalogue copy seen for each product.
    CatalogCache catalogCache;
    bool isLoading() const { return m_isLoading; }
    void setIsLoading(bool value);
    bool isLoadingMore() const { return m_isLoadingMore; }
    void setIsLoadingMore(bool value);
    bool hasError() const { return m_hasError; }
    void setHasError(bool value);
    QString errorMessage() const { return m_errorMessage; }
    void setErrorMessage(const QString &text);
    // Products received so far by the forced re-download.
    int refreshedProductCount() const { return m_catalogue->refreshedProductCount(); }

    // --- catalogue loading, search and refresh
    QCoro::Task<void> loadProducts(bool refresh = false) { return m_catalogue->loadProducts(refresh); }
    QCoro::Task<void> loadCategories() { return m_catalogue->loadCategories(); }
    QCoro::Task<void> loadMostSellingProducts() { return m_catalogue->loadMostSellingProducts(); }
    // Pages through the back office's catalogue and prunes the local rows it no longer lists.
    QCoro::Task<void> syncAllProductsFromApi() { return m_catalogue->syncAllProductsFromApi(); }
    // A long list is merged off the UI thread; the cache holds it when this ends.
    QCoro::Task<void> cacheCatalogProducts(QList<ProductModel> products) {
        return m_catalogue->cacheCatalogProducts(std::move(products));
    }
    Q_INVOKABLE void searchProducts(QString text) override;
    QCoro::Task<void> _performSearch() { return m_catalogue->performSearch(); }
    Q_INVOKABLE void selectCategory(int categoryId) { m_catalogue->selectCategory(categoryId); }
    QCoro::Task<void> forceRefreshProducts() { return m_catalogue->forceRefreshProducts(); }
    Q_INVOKABLE void switchLanguage();
    QCoro::Task<void> logout() override;
    QCoro::Task<void> openCameraBarcodeScanner();
    // A branch or account switch: the cart, its totals and its queued calls go, then the start-up load
    // runs again. Orders kept offline stay queued.
    QCoro::Task<void> flushAndRefreshData() override;

    // --- variation and add-on lines
    void addToCartWithVariation(const ProductModel &product, qint64 quantity,
                                const GarmentVariationModel &variation,
                                std::optional<QString> addonIds = std::nullopt,
                                std::optional<QString> addonQtys = std::nullopt,
                                std::optional<QString> specialRequest = std::nullopt) {
        m_variationLines->addWithVariation(product, quantity, variation, std::move(addonIds),
                                           std::move(addonQtys), std::move(specialRequest));
    }
    void addToCartWithAddons(const QString &addonIds, const QString &addonQtys, const ProductModel &product,
                             qint64 quantity, const QString &note) {
        m_variationLines->addWithAddons(addonIds, addonQtys, product, quantity, note);
    }
    void updateCartItemAddons(const QString &addonIds, const QString &addonQtys, const ProductModel &line,
                              qint64 quantity, const QString &note) {
        m_variationLines->updateAddons(addonIds, addonQtys, line, quantity, note);
    }
    void updateCartItemVariation(const QString &addonIds, const QString &addonQtys, const ProductModel &line,
                                 qint64 quantity, const QString &note,
                                 const GarmentVariationModel &variation) {
        m_variationLines->updateVariation(addonIds, addonQtys, line, quantity, note, variation);
    }
    void repeatLastAddon(const ProductModel &product) { m_variationLines->repeatLastAddon(product); }
    std::optional<ProductModel> findCartItemForVariation(qint64 productId,
                                                         const GarmentVariationModel &variation) const {
        return m_variationLines->lineOfVariation(productId, variation);
    }

    // --- product actions and barcode lookup
    void handleProductAction(const ProductModel &product, bool isIncrement = false) {
        m_productActions->handleTap(product, isIncrement);
    }
    QCoro::Task<void> handleEditCartItem(ProductModel line) {
        return m_productActions->editLine(std::move(line));
    }
    QCoro::Task<bool> processScannedBarcode(QString code, bool showErrorToast = true) override {
        return m_productActions->processScannedBarcode(std::move(code), showErrorToast);
    }
    void setProductDialogs(std::unique_ptr<ProductDialogs> dialogs) {
        m_productActions->setDialogs(std::move(dialogs));
    }

    // --- cart lines and totals
    ProductListModel *cartItems() const { return m_cartItems; }
    int cartCount() const { return m_cartCount; }
    double subtotal() const override { return m_subtotal; }
    double discountAmount() const override { return m_discountAmount; }
    void setDiscountAmount(double value) override;
    double deliveryCharge() const override { return m_deliveryCharge; }
    void setDeliveryCharge(double value) override;
    double totalAmount() const override { return m_totalAmount; }

    // --- checkout of the open order
    RightPanelView rightPanel() const { return m_rightPanel; }
    void setRightPanel(RightPanelView view);
    // Name of the selected order source; "" means none.
    QString orderType() const override { return m_orderType; }
    void setOrderType(const QString &type) override;
    const std::optional<OrderSourceModel> &selectedOrderSource() const {
        return m_checkout->selectedOrderSource();
    }
    void setSelectedOrderSource(std::optional<OrderSourceModel> source) {
        m_checkout->setSelectedOrderSource(std::move(source));
    }
    QString selectedPaymentMethod() const { return m_checkout->selectedPaymentMethod(); }
    void setSelectedPaymentMethod(const QString &method) override {
        m_checkout->setSelectedPaymentMethod(method);
    }
    QString staffName() const { return m_checkout->staffName(); }
    void setStaffName(const QString &name) { m_checkout->setStaffName(name); }
    QString tableNumber() const { return m_checkout->tableNumber(); }
    void setTableNumber(const QString &number) { m_checkout->setTableNumber(number); }
    QString takeAwayStaffName() const { return m_checkout->takeAwayStaffName(); }
    void setTakeAwayStaffName(const QString &name) { m_checkout->setTakeAwayStaffName(name); }
    QString deliveryAddress() const { return m_checkout->deliveryAddress(); }
    void setDeliveryAddress(const QString &address) { m_checkout->setDeliveryAddress(address); }
    // The delivery charge as typed.
    QString deliveryAmount() const { return m_checkout->deliveryAmount(); }
    void setDeliveryAmount(const QString &amount) { m_checkout->setDeliveryAmount(amount); }
    // "percentage", "amount" or "" (no discount).
    QString discountType() const { return m_checkout->discountType(); }
    void setDiscountType(const QString &type) { m_checkout->setDiscountType(type); }
    // As entered: a percentage or an amount.
    double discountValue() const { return m_checkout->discountValue(); }
    void setDiscountValue(double value) { m_checkout->setDiscountValue(value); }
    // Cash handed over.
    double collectedAmount() const { return m_checkout->collectedAmount(); }
    void setCollectedAmount(double value) { m_checkout->setCollectedAmount(value); }
    // Amounts of a split payment by pay-mode name.
    const OrderRepository::PaymentAmounts &splitPayments() const { return m_checkout->splitPayments(); }
    void setSplitPayments(OrderRepository::PaymentAmounts amounts) {
        m_checkout->setSplitPayments(std::move(amounts));
    }
    const QList<PayModeModel> &payModes() const { return m_checkout->payModes(); }
    void setPayModes(QList<PayModeModel> modes) { m_checkout->setPayModes(std::move(modes)); }
    const QList<OrderSourceModel> &orderSources() const { return m_checkout->orderSources(); }
    void setOrderSources(QList<OrderSourceModel> sources) { m_checkout->setOrderSources(std::move(sources)); }
    // The watch on orderSources made at start-up.
    QMetaObject::Connection orderSourcesWorker;
    bool isStaffOptionEnabled() const { return m_checkout->isStaffOptionEnabled(); }
    void setIsStaffOptionEnabled(bool value) { m_checkout->setIsStaffOptionEnabled(value); }
    bool isTableOptionEnabled() const { return m_checkout->isTableOptionEnabled(); }
    void setIsTableOptionEnabled(bool value) { m_checkout->setIsTableOptionEnabled(value); }
    const QList<StaffModel> &staffList() const { return m_checkout->staffList(); }
    void setStaffList(QList<StaffModel> staff) { m_checkout->setStaffList(std::move(staff)); }
    const QList<TableModel> &tableList() const { return m_checkout->tableList(); }
    void setTableList(QList<TableModel> tables) { m_checkout->setTableList(std::move(tables)); }
    bool isAutoPrinting() const override { return m_isAutoPrinting; }
    void setIsAutoPrinting(bool value) override;

    // --- session values
    QString siteLogo() const { return m_siteLogo; }
    void setSiteLogo(const QString &path);
    QString baseWebsiteUrl() const override { return m_baseWebsiteUrl; }
    void setBaseWebsiteUrl(const QString &url);
    QString userName() const override { return m_userName; }
    void setUserName(const QString &name);
    QString userRole() const override { return m_userRole; }
    void setUserRole(const QString &role);
    // The back-office order of the open cart; "" means no server cart yet.
    QString currentOrderId() const override { return m_currentOrderId; }
    QMetaObject::Connection observeCurrentOrderId(QObject *receiver, std::function<void()> onChange) override;
    QList<QMetaObject::Connection> observeSignedInUser(QObject *receiver,
                                                       std::function<void()> onChange) override;
    OrderCartView::Snapshot cartSnapshot() const override;
    void prefillTable(const QString &tableNumber, const QString &staffName) override;
    QCoro::Task<HandOverResult> handOverTableOrder(TableOrder order) override;
    QCoro::Task<void> reloadCatalogue(bool showAllCategories) override;
    QCoro::Task<void> sendKeptSales() override;
    void setCurrentOrderId(const QString &orderId) override;

    // --- lifecycle and start-up
    void onInit() override;
    void onClose() override;
    // Session values, the full product download, every list and the server cart; never fails.
    QCoro::Task<void> loadInitialData();
    QCoro::Task<void> onRefresh();
    QCoro::Task<void> retry();
    QCoro::Task<void> loadStaffTables() { return m_checkout->loadStaffTables(); }

    // Money as the screens show it: three decimals, a space and the currency code.
    Q_INVOKABLE QString formatMoney(double amount) const;

    // The session store's "current_order_id"; currentOrderId when the read fails.
    QCoro::Task<QString> _readCurrentOrderId() override;

    // --- local cart lines and totals
    // Ends every local edit: version up, fees cleared when asked, totals and card quantities anew.
    void _commitLocalCartChange(bool clearCheckoutFees = false) { m_cartEdits->commit(clearCheckoutFees); }
    void _recalcTotalsLocally() override;
    // The line's key, a new temporary id given to the line first when it has none.
    qint64 _ensureLineKeyAt(int index) { return m_cartEdits->ensureLineKeyAt(index); }
    // Every catalogue card shows the summed quantity of its product's lines and carries the key of the
    // product's last line.
    void _restoreCartQuantities() override { m_cartEdits->restoreCartQuantities(); }

    // --- cart line edits
    void addToCart(const ProductModel &product, qint64 quantity = 1) {
        m_cartEdits->addToCart(product, quantity);
    }
    void incrementQuantity(const ProductModel &productOrLine) { m_cartEdits->increment(productOrLine); }
    void decrementQuantity(const ProductModel &productOrLine) { m_cartEdits->decrement(productOrLine); }
    void updateCartItemQuantity(const ProductModel &productOrLine, qint64 quantity) {
        m_cartEdits->setQuantity(productOrLine, quantity);
    }
    void removeCartItemFully(const ProductModel &productOrLine) { m_cartEdits->removeFully(productOrLine); }
    // The add made while the network is down: the line is found by its add-ons and note.
    void _addToCartLocally(const ProductModel &product, const QString &addonIds = {},
                           const QString &addonQtys = {}, qint64 quantity = 1,
                           const QString &specialRequest = {});
    // The catalogue add-ons named by the ids, each with its chosen quantity.
    static QList<AddonModel> _buildResolvedAddons(const ProductModel &catalogProduct,
                                                  const QStringList &addonIds, const QStringList &addonQtys);
    // The richest catalogue copy of the product, else `fallback`.
    ProductModel findCatalogProduct(qint64 productId, const ProductModel &fallback) {
        return m_cartEdits->findCatalogProduct(productId, fallback);
    }
    bool _isSameVariant(const QStringList &addonIds, const QStringList &addonQtys, const ProductModel &line,
                        qint64 productId, const QString &note) const;
    // True when the connectivity service says so, and when there is none.
    bool _isNetworkAvailable() const;

    // --- stock limits
    // The whole stock of the product or of its chosen variation.
    qint64 getMaxSelectableQuantity(const ProductModel &productOrLine) override;
    // What the line, or a new line of the product, may hold besides the other lines of the same item.
    qint64 getMaxAvailableForCartItem(const ProductModel &productOrLine) override;
    // Whether a variation summary such as "Color: Red · Size: M" describes the attributes.
    bool _matchAttributeSummary(const std::optional<QString> &summary,
                                const QList<VariationAttributeModel> &attributes) const;

    // --- recording sync operations (sent by the cart sync engine, which never sends while offline)
    void _enqueueImmediateCartSync(PendingCartSyncOp op) { m_cartSync->enqueue(std::move(op)); }
    bool _hasPendingCartSync() const { return m_cartSync->hasPendingSync(); }

    // --- reconciliation with the server cart
    QCoro::Task<void> fetchAndSyncCart(bool force = false, bool skipRestore = false) override {
        return m_reconciler->fetchAndSyncCart(force, skipRestore);
    }
    // Returns once every edit made so far has reached the back office (or cannot, for want of network).
    QCoro::Task<void> ensureCartSynced() { return m_reconciler->ensureCartSynced(); }
    QCoro::Task<void> onConnectionRestored() override { return m_reconciler->onConnectionRestored(); }
    static constexpr std::chrono::milliseconds firstRetryReplayPause = CartReconciler::firstRetryReplayPause;
    static constexpr std::chrono::milliseconds longestRetryReplayPause =
        CartReconciler::longestRetryReplayPause;

    // --- checkout: order sources
    // The one width rule of the order path: at this window width and below it takes its phone form.
    static constexpr qreal phoneWidthLimit = 600;
    Q_INVOKABLE static bool isPhoneWidth(qreal width) { return width <= phoneWidthLimit; }
    // The pause between an accepted order and its receipt print.
    static constexpr std::chrono::milliseconds receiptPrintDelay = SaleCompletion::receiptPrintDelay;

    QCoro::Task<void> loadCheckoutSources() { return m_checkout->loadCheckoutSources(); }
    void autoSelectSingleOrderSourceIfNeeded(bool syncToServer = false) {
        m_checkout->autoSelectSingleOrderSourceIfNeeded(syncToServer);
    }
    bool isOnlineOrderType() const { return m_checkout->isOnlineOrderType(); }
    bool isTableOrder() const { return m_checkout->isTableOrder(); }
    QString currentTableNumber() const { return m_checkout->currentTableNumber(); }
    QString currentTableStaffName() const { return m_checkout->currentTableStaffName(); }
    Q_INVOKABLE QString formatTableName(const QString &name) const {
        return m_checkout->formatTableName(name);
    }
    // The cart's table as its chip names it; "" when the cart is no table's.
    QString currentTableLabel() const;
    Q_INVOKABLE void showCheckout() { m_checkout->showCheckout(); }
    Q_INVOKABLE void showCart() { m_checkout->showCart(); }
    // The screens' entries to the checkout operations, each started without waiting.
    Q_INVOKABLE void startSubmitOrder(bool isDraft, bool isParkOrder = false);
    Q_INVOKABLE void startCancelCheckoutAndOrder();
    Q_INVOKABLE void startLoadCheckoutSources();
    Q_INVOKABLE void startRemovingCheckoutFees();
    QCoro::Task<void> submitDineInDetails() { return m_checkout->submitDineInDetails(); }
    QCoro::Task<void> submitTakeAwayDetails() { return m_checkout->submitTakeAwayDetails(); }
    QCoro::Task<void> submitDeliveryDetails() { return m_checkout->submitDeliveryDetails(); }
    QCoro::Task<void> updateOrderSource(OrderSourceModel source) {
        return m_checkout->updateOrderSource(std::move(source));
    }
    QCoro::Task<void> autoRemoveDeliveryIfNeeded() { return m_checkout->autoRemoveDeliveryIfNeeded(); }
    QCoro::Task<void> cancelCheckoutAndOrder() { return m_checkout->cancelCheckoutAndOrder(); }
    // The screen's answer to cancelConfirmationRequested: true for "yes".
    Q_INVOKABLE void answerCancelConfirmation(bool confirmed) {
        m_checkout->answerCancelConfirmation(confirmed);
    }

    // --- checkout: discounts, split payments, cash change
    QCoro::Task<void> applyOrderDiscount() { return m_checkout->applyOrderDiscount(); }
    QCoro::Task<void> removeOrderDiscount(bool closeDialog = true, bool silent = false) {
        return m_checkout->removeOrderDiscount(closeDialog, silent);
    }
    QCoro::Task<void> fetchActiveDiscount() { return m_checkout->fetchActiveDiscount(); }
    bool hasUnconfirmedDiscount() const { return m_checkout->hasUnconfirmedDiscount(); }
    QCoro::Task<bool> submitSplitPayment(OrderRepository::PaymentAmounts amounts) {
        return m_checkout->submitSplitPayment(std::move(amounts));
    }
    QCoro::Task<bool> submitRemoveSplitPayment() { return m_checkout->submitRemoveSplitPayment(); }
    double totalSplitAmount() const { return m_checkout->totalSplitAmount(); }
    double remainingSplitAmount() const { return m_checkout->remainingSplitAmount(); }
    double cashAmountRefund() const { return m_checkout->cashAmountRefund(); }

    // --- order submission
    // From the press to a placed order or a kept one, the payment included, whatever the back office does.
    static constexpr std::chrono::milliseconds submitWaitBound = OrderSubmission::waitBound;
    QCoro::Task<void> submitOrder(bool isDraft, bool isParkOrder = false);
    bool isSubmitting() const override { return m_isSubmitting; }
    void clearCart() override;
    QCoro::Task<void> refreshProductsAfterOrder() { return m_catalogue->refreshProductsAfterOrder(); }

signals:
    void categoriesChanged();
    void selectedCategoryIdChanged();
    void hasMoreChanged();
    void searchQueryChanged();
    void isLoadingChanged();
    // A start-up load or a full reload has ended, well or not; the loading flag alone cannot tell,
    // since the grid load clears it early.
    void initialLoadFinished();
    void isLoadingMoreChanged();
    void hasErrorChanged();
    void errorMessageChanged();
    void refreshedProductCountChanged();
    void cartCountChanged();
    void subtotalChanged();
    void discountAmountChanged();
    void deliveryChargeChanged();
    void totalAmountChanged();
    void rightPanelChanged();
    void orderTypeChanged();
    void selectedOrderSourceChanged();
    void selectedPaymentMethodChanged();
    void staffNameChanged();
    void tableNumberChanged();
    void takeAwayStaffNameChanged();
    void deliveryAddressChanged();
    void deliveryAmountChanged();
    void discountTypeChanged();
    void discountValueChanged();
    void collectedAmountChanged();
    void splitPaymentsChanged();
    void payModesChanged();
    void orderSourcesChanged();
    void isStaffOptionEnabledChanged();
    void isTableOptionEnabledChanged();
    void staffListChanged();
    void tableListChanged();
    void isAutoPrintingChanged();
    void siteLogoChanged();
    void baseWebsiteUrlChanged();
    void userNameChanged();
    void userRoleChanged();
    void currentOrderIdChanged();
    void currentTableLabelChanged();
    void isSubmittingChanged();
    void paymentAmountsChanged();
    // The screen asks "cancel_order" / "delete_order_confirm" with "no" and a red "yes", and answers
    // through answerCancelConfirmation.
    void cancelConfirmationRequested();

private:
    template <typename T, typename Signal> void assign(T &field, T value, Signal changed) {
        kit::assignChanged(*this, field, std::move(value), changed);
    }

    // --- used only inside the controller
    QCoro::Task<void> _initData();
    // A hand-over of a table ends once the cart holds another order, and the table's dine-in details go
    // with it.
    void followHandedOverTable();
    // Drops delivery details and discount locally and marks their removal on the back office.
    void _clearCheckoutFeesLocallyForEdit() override;
    // A notice at the bottom for 2 seconds; only logged while no screen can show it.
    void _showSafeSnackbar(const QString &title, const QString &message, const QColor &background) override;
    QCoro::Task<void> _persistCurrentOrderId(QString orderId) override;
    void _resetCartSyncState() { m_cartSync->reset(); }
    QCoro::Task<void> _saveOrderOffline(QString actionType, std::optional<QString> mayBePaidAs) override {
        return m_offlineCapture->keep(std::move(actionType), std::move(mayBePaidAs));
    }

    void setCartCount(int value);
    void setSubtotal(double value) override;
    void setTotalAmount(double value) override;
    void setIsSubmitting(bool value) override;
    // A translated notice at the bottom in white text; only logged while no screen can show it.
    void showNotice(const QString &titleKey, const QString &messageKey, const QColor &background,
                    int durationMs = 2000) override;
    // The phone routes are taken only with a screen to show them on.
    static bool usesPhoneRoutes();
    // Leaves checkout once an order is done with: the empty cart panel, or the dashboard on a phone.
    void returnAfterOrder() override;
    // What the submission asks of the cart.
    SubmissionRules::Cart submissionCart() const override;
    QString submissionOrderBy(bool isDraft, bool isParkOrder) const override;
    QCoro::Task<void> completeSubmission(OrderSubmissionSnapshot snapshot, QString cartOrderId) override {
        return m_saleCompletion->complete(std::move(snapshot), std::move(cartOrderId));
    }
    OrderSubmissionSnapshot takeSnapshot(bool isDraft, bool isParkOrder) const override;
    void setSubmissionLoading(bool value) override { setIsLoading(value); }
    QCoro::Task<void> settleCheckout() override;
    bool hasUnsentCartLines() const override { return m_cartSync->hasUnsentLines(); }
    // The checkout's changes are announced as the controller's own, which the screens bind to.
    void forwardCheckoutSignals();
    // What checkout asks of the cart.
    QCoro::Task<QString> checkoutOrderId() override;
    bool isCartEmpty() const override { return m_cartItems->isEmpty(); }
    bool hasPendingCartEdits() const override { return _hasPendingCartSync(); }
    QCoro::Task<void> cartReachedBackOffice() override;
    QCoro::Task<void> reloadCartTotals() override;
    void recalcTotals() override { _recalcTotalsLocally(); }
    void showCheckoutLoading(bool loading) override { setIsLoading(loading); }
    bool isCheckoutPanelShown() const override { return m_rightPanel == RightPanelView::checkout; }
    void showCheckoutPanel(bool checkout) override;
    bool phoneRoutesInUse() const override { return usesPhoneRoutes(); }
    void showCheckoutNotice(const QString &titleKey, const QString &messageKey,
                            const QColor &background) override;
    // What the catalogue asks of the cart.
    void restoreCartQuantitiesOf(ProductListModel &list) override {
        m_cartEdits->restoreCartQuantitiesOf(list);
    }
    void showCatalogueLoading(bool loading) override;
    void showCatalogueLoadingMore(bool loading) override;
    void showSearchFailed() override;
    void showCatalogueNotice(const QString &titleKey, const QString &messageKey,
                             const QColor &background) override;
    // What the cart sync engine asks of the cart.
    QCoro::Task<QString> syncOrderId() override;
    QCoro::Task<void> adoptOrderId(QString orderId) override;
    bool isNetworkAvailable() const override { return _isNetworkAvailable(); }
    QCoro::Task<void> reloadServerCart(bool force) override;
    const QList<ProductModel> &cartLines() const override;
    void lineBound(qint64 tempId, qint64 serverRowId) override;
    void showSyncRefusal(const QString &message) override;
    void callKeptForReplay() override { m_reconciler->callKeptForReplay(); }
    void showOfflineOrdersSettled(int placed, const QList<OfflineOrderFailure> &failures);
    // What the cart reconciler asks of the cart.
    void showServerTotals(const CartResponseModel &cart) override;
    QCoro::Task<void> reloadCheckoutSources() override;

    std::unique_ptr<OrderRepository> m_orderRepository;
    std::unique_ptr<CategoryRepository> m_categoryRepository;
    // After the repository, so that it goes first.
    std::unique_ptr<CartSyncEngine> m_cartSync;
    std::unique_ptr<OrderCatalogue> m_catalogue;
    std::unique_ptr<OrderSubmission> m_submission;
    // Receipts of placed orders, printed one after another.
    std::unique_ptr<ReceiptQueue> m_receipts;
    std::unique_ptr<OrderCheckout> m_checkout;
    // The catalogue's lists, on whose cards the cart shows its quantities.
    ProductListModel *m_products;
    ProductListModel *m_mostSellingProducts;
    bool m_isLoading = false;
    bool m_isLoadingMore = false;
    bool m_hasError = false;
    QString m_errorMessage;

    ProductListModel *m_cartItems;
    int m_cartCount = 0;
    double m_subtotal = 0;
    double m_discountAmount = 0;
    double m_deliveryCharge = 0;
    double m_totalAmount = 0;
    // Over the lines above, so after them.
    std::unique_ptr<CartEdits> m_cartEdits;
    std::unique_ptr<VariationLines> m_variationLines;
    std::unique_ptr<CartReconciler> m_reconciler;
    std::unique_ptr<ProductActions> m_productActions;
    std::unique_ptr<OfflineOrderCapture> m_offlineCapture;
    std::unique_ptr<SaleCompletion> m_saleCompletion;

    RightPanelView m_rightPanel = RightPanelView::cart;
    // The cart's order type: delivery orders carry the delivery charge in their total.
    QString m_orderType;
    bool m_isAutoPrinting = false;
    bool m_isSubmitting = false;

    QString m_siteLogo;
    QString m_baseWebsiteUrl;
    QString m_userName;
    QString m_userRole;
    QString m_currentOrderId;
};
