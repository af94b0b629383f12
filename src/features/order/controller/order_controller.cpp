/*
 * Wires the order path together: one controller owns the repositories and the helpers for
 * catalogue, cart, checkout, submission and receipts, and is itself the host each helper calls
 * back. Actions go from the screens through the controller to a helper, and results return as
 * setter calls on the host interfaces or as helper signals re-emitted under the controller's own
 * names. The setters here store a value and announce its change, which is what bound screens react
 * to. The open order's id is kept in memory and can also be read from the session store, so the
 * two may differ for a while.
 */
#include "features/order/controller/order_controller.h"

#include "core/database/database_helper.h"
#include "core/platform/error_text.h"
#include "core/services/currency_service.h"
#include "core/utils/preferences/shared_pref.h"
#include "features/order/order_log.h"
#include "features/order/repository/category_repository.h"
#include "features/order/repository/order_repository_impl.h"
#include "kit/task.h"

#include <exception>

// Members are built in their declaration order in the class, not in the order of this list, so a
// helper that takes another by reference must be declared after it. The early helpers receive a
// host whose later members do not exist yet: the catalogue's host calls reach m_cartEdits and
// checkout's reach m_cartItems, so no helper may call its host from its constructor. A null
// repository selects the one over the shared local database.
OrderController::OrderController(std::unique_ptr<OrderRepository> repository, QObject *parent)
    : kit::Controller(parent)
    , m_orderRepository(repository ? std::move(repository)
                                   : std::make_unique<OrderRepositoryImpl>(DatabaseHelper::instance()))
    , m_categoryRepository(std::make_unique<CategoryRepository>(DatabaseHelper::instance()))
    , m_cartSync(std::make_unique<CartSyncEngine>(static_cast<CartSyncHost &>(*this), *m_orderRepository))
    , m_catalogue(std::make_unique<OrderCatalogue>(static_cast<OrderCatalogueHost &>(*this),
                                                   *m_orderRepository, *m_categoryRepository, catalogCache,
                                                   addonProductIds))
    , m_submission(
          std::make_unique<OrderSubmission>(static_cast<OrderSubmissionHost &>(*this), *m_orderRepository))
    , m_receipts(std::make_unique<ReceiptQueue>(static_cast<ReceiptQueueHost &>(*this), *m_orderRepository))
    , m_checkout(std::make_unique<OrderCheckout>(static_cast<OrderCheckoutHost &>(*this), *m_orderRepository))
    , m_products(m_catalogue->products())
    , m_mostSellingProducts(m_catalogue->mostSellingProducts())
    , m_cartItems(new ProductListModel(this))
    , m_cartEdits(std::make_unique<CartEdits>(static_cast<CartEditsHost &>(*this), *m_cartSync, *m_cartItems,
                                              *m_products, *m_mostSellingProducts, catalogCache))
    , m_variationLines(std::make_unique<VariationLines>(static_cast<VariationLinesHost &>(*this),
                                                        *m_cartEdits, *m_cartSync, *m_cartItems))
    , m_reconciler(std::make_unique<CartReconciler>(static_cast<CartReconcilerHost &>(*this),
                                                    *m_orderRepository, *m_cartSync, *m_cartItems,
                                                    catalogCache))
    , m_productActions(std::make_unique<ProductActions>(static_cast<ProductActionsHost &>(*this),
                                                        *m_orderRepository, *m_cartEdits, *m_variationLines,
                                                        *m_cartItems, *m_products, *m_mostSellingProducts))
    , m_offlineCapture(std::make_unique<OfflineOrderCapture>(static_cast<OfflineOrderCaptureHost &>(*this),
                                                             *m_orderRepository, *m_checkout, *m_cartItems))
    , m_saleCompletion(std::make_unique<SaleCompletion>(
          static_cast<SaleCompletionHost &>(*this), *m_cartItems, *m_checkout, *m_catalogue, *m_receipts)) {
    connect(m_catalogue.get(), &OrderCatalogue::categoriesChanged, this, &OrderController::categoriesChanged);
    connect(m_catalogue.get(), &OrderCatalogue::selectedCategoryIdChanged, this,
            &OrderController::selectedCategoryIdChanged);
    connect(m_catalogue.get(), &OrderCatalogue::hasMoreChanged, this, &OrderController::hasMoreChanged);
    connect(m_catalogue.get(), &OrderCatalogue::searchQueryChanged, this,
            &OrderController::searchQueryChanged);
    connect(m_catalogue.get(), &OrderCatalogue::refreshedProductCountChanged, this,
            &OrderController::refreshedProductCountChanged);
    forwardCheckoutSignals();
    // The split total, the split remainder and the cash refund share one notify signal, so a
    // change of any of these three inputs makes bindings read all three again. The collected and
    // split signals start in checkout and arrive here through forwardCheckoutSignals.
    connect(this, &OrderController::totalAmountChanged, this, &OrderController::paymentAmountsChanged);
    connect(this, &OrderController::collectedAmountChanged, this, &OrderController::paymentAmountsChanged);
    connect(this, &OrderController::splitPaymentsChanged, this, &OrderController::paymentAmountsChanged);
    connect(m_orderRepository.get(), &OrderRepository::offlineOrdersSettled, this,
            &OrderController::showOfflineOrdersSettled);
    connect(this, &OrderController::currentOrderIdChanged, m_checkout.get(),
            &OrderCheckout::onOrderIdChanged);
}

// Defaulted here because CategoryRepository is only forward-declared in the header, and unique_ptr
// needs the complete type to delete it. Members go in reverse order, so the helpers are gone
// before the repositories they refer to.
OrderController::~OrderController() = default;

QString OrderController::formatMoney(double amount) const {
    return CurrencyService::formatMoney(amount);
}

// Prefers the stored id, even an empty one; the fallback serves only a read that throws a
// std::exception. If the id was "41" at the call and became "42" during the wait, a failed read
// gives "42", or "41" when the controller has been destroyed meanwhile.
QCoro::Task<QString> OrderController::_readCurrentOrderId() {
    const kit::Liveness alive(this);
    // Copied before the wait, since members may not be touched afterwards unless alive still
    // holds.
    const QString fallback = m_currentOrderId;
    try {
        co_return co_await SharedPref::getCurrentOrderId();
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Reading current_order_id failed:" << errorText(error);
    }
    co_return alive ? QString(m_currentOrderId) : fallback;
}

// A plain flag, not a count: checkout, submission and other loads share it, so the last write wins
// whichever of them is still running.
void OrderController::setIsLoading(bool value) {
    assign(m_isLoading, value, &OrderController::isLoadingChanged);
}

void OrderController::setIsLoadingMore(bool value) {
    assign(m_isLoadingMore, value, &OrderController::isLoadingMoreChanged);
}

void OrderController::setHasError(bool value) {
    assign(m_hasError, value, &OrderController::hasErrorChanged);
}

void OrderController::setErrorMessage(const QString &text) {
    assign(m_errorMessage, QString(text), &OrderController::errorMessageChanged);
}

void OrderController::setCartCount(int value) {
    assign(m_cartCount, value, &OrderController::cartCountChanged);
}

// Leaves the total as it is. With a subtotal of 10 and a total of 10, setting 12 here keeps the
// total at 10 until setTotalAmount is called; the discount and delivery setters work the same way.
void OrderController::setSubtotal(double value) {
    assign(m_subtotal, value, &OrderController::subtotalChanged);
}

void OrderController::setDiscountAmount(double value) {
    assign(m_discountAmount, value, &OrderController::discountAmountChanged);
}

void OrderController::setDeliveryCharge(double value) {
    assign(m_deliveryCharge, value, &OrderController::deliveryChargeChanged);
}

void OrderController::setTotalAmount(double value) {
    assign(m_totalAmount, value, &OrderController::totalAmountChanged);
}

void OrderController::setRightPanel(RightPanelView view) {
    assign(m_rightPanel, view, &OrderController::rightPanelChanged);
}

// Stores the name alone; the selected order source is held by checkout and has to be set
// separately.
void OrderController::setOrderType(const QString &type) {
    assign(m_orderType, QString(type), &OrderController::orderTypeChanged);
}

void OrderController::setIsSubmitting(bool value) {
    assign(m_isSubmitting, value, &OrderController::isSubmittingChanged);
}

void OrderController::setIsAutoPrinting(bool value) {
    assign(m_isAutoPrinting, value, &OrderController::isAutoPrintingChanged);
}

void OrderController::setSiteLogo(const QString &path) {
    assign(m_siteLogo, QString(path), &OrderController::siteLogoChanged);
}

void OrderController::setBaseWebsiteUrl(const QString &url) {
    assign(m_baseWebsiteUrl, QString(url), &OrderController::baseWebsiteUrlChanged);
}

void OrderController::setUserName(const QString &name) {
    assign(m_userName, QString(name), &OrderController::userNameChanged);
}

void OrderController::setUserRole(const QString &role) {
    assign(m_userRole, QString(role), &OrderController::userRoleChanged);
}

// The callback is not run for the present id, so an observer reads currentOrderId itself first.
// The connection ends with the receiver or the controller, or earlier through the returned handle.
QMetaObject::Connection OrderController::observeCurrentOrderId(QObject *receiver,
                                                               std::function<void()> onChange) {
    return connect(this, &OrderController::currentOrderIdChanged, receiver, std::move(onChange));
}

void OrderController::setCurrentOrderId(const QString &orderId) {
    // Setting the same id again must not reach followHandedOverTable, which acts on the cart
    // moving to another order.
    if (m_currentOrderId == orderId)
        return;
    // The new id is stored and announced before the hand-over is followed, so
    // followHandedOverTable already sees the new order.
    assign(m_currentOrderId, QString(orderId), &OrderController::currentOrderIdChanged);
    followHandedOverTable();
}
