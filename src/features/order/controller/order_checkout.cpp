/*
 * Keeps the checkout form of the current order (source, table, staff, delivery, discount) and
 * carries it to the back office. Most submit methods take the same path: count the call as in
 * flight, let pending cart edits land, obtain the order id, send the form, then bring the totals
 * up to date. When no order exists yet, the kind of form is noted in m_deferredDetails and sent by
 * sendDeferredDetails once an id appears. settle waits until the counted calls have ended. The
 * methods are coroutines on an object that may be destroyed while they wait, so kit::Liveness is
 * tested after a wait before members are touched.
 */
#include "features/order/controller/order_checkout.h"

#include "core/json_fields/json_fields.h"
#include "core/platform/error_text.h"
#include "core/services/connectivity_service.h"
#include "core/services/table_cart_access.h"
#include "core/services/table_list_source.h"
#include "core/utils/app_routes.h"
#include "features/order/controller/accepted_reply.h"
#include "features/order/controller/order_notice_colors.h"
#include "features/order/models/checkout_rules.h"
#include "features/order/models/submission_rules.h"
#include "features/order/order_log.h"
#include "kit/navigator.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "kit/task.h"
#include "kit/translator.h"

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <exception>

namespace colors = order_notice_colors;

namespace {

// Looked up at every call and not kept; the result can be null, so callers test it before use.
TableCartAccess *tableCart() {
    return kit::Registry::instance().findImplementation<TableCartAccess>();
}

} // namespace

// Counts one checkout call while it runs, for the order's submission to wait on.
class OrderCheckout::CheckoutCallInFlight {
public:
    // Must be created before the first wait of a call, or settle could find the count at zero
    // while that call is still under way.
    explicit CheckoutCallInFlight(OrderCheckout *checkout)
        : m_checkout(checkout) {
        ++checkout->m_checkoutCallsInFlight;
    }
    // Runs on every way out of the coroutine, exceptions included. With two overlapping calls the
    // count goes from 2 to 1 silently, and from 1 to 0 with the signal that wakes settle.
    ~CheckoutCallInFlight() {
        if (m_checkout && --m_checkout->m_checkoutCallsInFlight == 0)
            emit m_checkout->checkoutCallsSettled();
    }
    // A copy would lower the count twice for one increase, so settle would stop waiting too early.
    CheckoutCallInFlight(const CheckoutCallInFlight &) = delete;
    CheckoutCallInFlight &operator=(const CheckoutCallInFlight &) = delete;

private:
    // Turns null when the checkout is destroyed while a call is suspended, so the destructor above
    // then leaves the count and the signal alone.
    QPointer<OrderCheckout> m_checkout;
};

OrderCheckout::OrderCheckout(OrderCheckoutHost &host, OrderRepository &repository)
    : m_host(host)
    , m_repository(repository) {
    // The connection has this object as its context, so it ends with it. Without a connectivity
    // service an offline discount still goes out through settle.
    if (const ConnectivityService *connectivity = ConnectivityService::to())
        connect(connectivity, &ConnectivityService::isOnlineChanged, this, [this] {
            // The signal comes for going offline as well as online, hence the second test; the
            // first keeps a reconnection from sending a discount when none is waiting.
            if (m_discountAwaitingServer && m_host.isNetworkAvailable())
                kit::spawn(confirmOfflineDiscount(), QStringLiteral("Apply Discount Error: "));
        });
}

OrderCheckout::~OrderCheckout() = default;

// The setters from here to setTableList hand the new value and its changed signal to assign, and
// call neither the host nor the repository. Sending the values is left to the submit methods.
void OrderCheckout::setSelectedOrderSource(std::optional<OrderSourceModel> source) {
    assign(m_selectedOrderSource, std::move(source), &OrderCheckout::selectedOrderSourceChanged);
}

void OrderCheckout::setSelectedPaymentMethod(const QString &method) {
    assign(m_selectedPaymentMethod, QString(method), &OrderCheckout::selectedPaymentMethodChanged);
}

void OrderCheckout::setStaffName(const QString &name) {
    assign(m_staffName, QString(name), &OrderCheckout::staffNameChanged);
}

void OrderCheckout::setTableNumber(const QString &number) {
    assign(m_tableNumber, QString(number), &OrderCheckout::tableNumberChanged);
}

void OrderCheckout::setTakeAwayStaffName(const QString &name) {
    assign(m_takeAwayStaffName, QString(name), &OrderCheckout::takeAwayStaffNameChanged);
}

void OrderCheckout::setDeliveryAddress(const QString &address) {
    assign(m_deliveryAddress, QString(address), &OrderCheckout::deliveryAddressChanged);
}

void OrderCheckout::setDeliveryAmount(const QString &amount) {
    assign(m_deliveryAmount, QString(amount), &OrderCheckout::deliveryAmountChanged);
}

void OrderCheckout::setDiscountType(const QString &type) {
    assign(m_discountType, QString(type), &OrderCheckout::discountTypeChanged);
}

void OrderCheckout::setDiscountValue(double value) {
    assign(m_discountValue, value, &OrderCheckout::discountValueChanged);
}

void OrderCheckout::setCollectedAmount(double value) {
    assign(m_collectedAmount, value, &OrderCheckout::collectedAmountChanged);
}

void OrderCheckout::setSplitPayments(OrderRepository::PaymentAmounts amounts) {
    assign(m_splitPayments, std::move(amounts), &OrderCheckout::splitPaymentsChanged);
}

void OrderCheckout::setPayModes(QList<PayModeModel> modes) {
    assign(m_payModes, std::move(modes), &OrderCheckout::payModesChanged);
}

void OrderCheckout::setOrderSources(QList<OrderSourceModel> sources) {
    assign(m_orderSources, std::move(sources), &OrderCheckout::orderSourcesChanged);
}

void OrderCheckout::setIsStaffOptionEnabled(bool value) {
    assign(m_isStaffOptionEnabled, value, &OrderCheckout::isStaffOptionEnabledChanged);
}

void OrderCheckout::setIsTableOptionEnabled(bool value) {
    assign(m_isTableOptionEnabled, value, &OrderCheckout::isTableOptionEnabledChanged);
}

void OrderCheckout::setStaffList(QList<StaffModel> staff) {
    assign(m_staffList, std::move(staff), &OrderCheckout::staffListChanged);
}

void OrderCheckout::setTableList(QList<TableModel> tables) {
    assign(m_tableList, std::move(tables), &OrderCheckout::tableListChanged);
}

// Replaces the two options and both lists together from one reply. Without a reply, or after an
// error from the fetch, the earlier values stay as they were.
QCoro::Task<void> OrderCheckout::loadStaffTables() {
    const kit::Liveness alive(this);
    try {
        const std::optional<StaffTablesResponse> reply = co_await m_repository.fetchStaffTables();
        if (!alive || !reply)
            co_return;
        const bool staffOption = reply->pos_staff_option;
        const bool tableOption = reply->pos_table_option;
        setIsStaffOptionEnabled(staffOption);
        setIsTableOptionEnabled(tableOption);
        setStaffList(reply->staff);
        setTableList(reply->tables);
        qCInfo(lcOrder).noquote() << QStringLiteral(
                                         "StaffTables loaded: staff=%1, tables=%2, staffOpt=%3, tableOpt=%4")
                                         .arg(reply->staff.size())
                                         .arg(reply->tables.size())
                                         .arg(staffOption ? QStringLiteral("true") : QStringLiteral("false"))
                                         .arg(tableOption ? QStringLiteral("true") : QStringLiteral("false"));
    } catch (const std::exception &error) {
        if (!alive)
            co_return;
        qCWarning(lcOrder).noquote() << "loadStaffTables error: " + errorText(error);
    }
}

// Keeps the payment modes and order sources whose is_active is exactly "yes"; another spelling
// such as "Yes" is dropped. A missing reply leaves the earlier lists in place.
QCoro::Task<void> OrderCheckout::loadCheckoutSources() {
    const kit::Liveness alive(this);
    try {
        const auto response = co_await m_repository.fetchPaymentSources();
        if (!alive || !response)
            co_return;
        QList<PayModeModel> modes;
        for (const PayModeModel &mode : response->orderspaymode)
            if (mode.is_active == QLatin1String("yes"))
                modes.append(mode);
        QList<OrderSourceModel> sources;
        for (const OrderSourceModel &source : response->ordersource)
            if (source.is_active == QLatin1String("yes"))
                sources.append(source);
        // Counted before the moves below, which give the lists' contents away.
        const auto modeCount = modes.size();
        const auto sourceCount = sources.size();
        setPayModes(std::move(modes));
        setOrderSources(std::move(sources));
        qCInfo(lcOrder).noquote() << QStringLiteral(
                                         "CheckoutSources Loaded: PayModes (%1), OrderSources (%2)")
                                         .arg(modeCount)
                                         .arg(sourceCount);
        // Must follow setOrderSources, because it reads the stored list. The choice is sent to the
        // back office here only if the checkout panel is already showing.
        autoSelectSingleOrderSourceIfNeeded(m_host.isCheckoutPanelShown());
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Error loading checkout sources: " + errorText(error);
    }
}

// With exactly one source there is nothing to choose, so it is selected for the cashier. Zero or
// several sources leave the selection alone, and so does a table order, which
// setupDineInForTableOrder gives its dine-in source. The local selection is made even when the
// later tests stop the sending.
void OrderCheckout::autoSelectSingleOrderSourceIfNeeded(bool syncToServer) {
    if (isTableOrder() || m_orderSources.size() != 1)
        return;
    const OrderSourceModel source = m_orderSources.first();
    // The host's order type and the selected source are kept in two places, so both are compared
    // and both are written when either is out of step.
    if (m_host.orderType() != source.name || !m_selectedOrderSource ||
        m_selectedOrderSource->id != source.id) {
        m_host.setOrderType(source.name);
        setSelectedOrderSource(source);
    }
    // A source with a details form is sent by that form's submit, with what the cashier enters,
    // and not from here.
    if (!syncToServer || CheckoutRules::requiresDetailsForm(source))
        return;
    // Online order types carry no discount. The test reads the host's order type, which is why it
    // comes after setOrderType above.
    if (isOnlineOrderType() && (m_host.discountAmount() > 0 || m_discountValue > 0))
        kit::spawn(removeOrderDiscount(false, false), QStringLiteral("Remove Discount Error: "));
    if (!m_host.isNetworkAvailable() || m_host.isCartEmpty())
        return;
    // With no id and no edits on their way there is nothing that would give the order an id, so
    // there is no order to set the source on.
    if (m_host.currentOrderId().isEmpty() && !m_host.hasPendingCartEdits())
        return;
    kit::spawn(syncAutoSelectedOrderSource(source), QStringLiteral("Error syncing the order source: "));
}

// The source is taken by value because this coroutine is spawned and outlives the caller's local
// variable.
QCoro::Task<void> OrderCheckout::syncAutoSelectedOrderSource(OrderSourceModel source) {
    const kit::Liveness alive(this);
    if (m_host.isCartEmpty() || !m_host.isNetworkAvailable())
        co_return;
    // The edits go first, since an order that does not exist yet gets its id through them; asking
    // for the id earlier could find none.
    co_await m_host.cartReachedBackOffice();
    if (!alive)
        co_return;
    const QString orderId = co_await m_host.checkoutOrderId();
    // The cashier may have picked another source during the two waits; sending the old one now
    // would overwrite the newer choice.
    if (!alive || orderId.isEmpty() || !m_selectedOrderSource || m_selectedOrderSource->id != source.id)
        co_return;
    co_await m_repository.setOrderSource(source.id, orderId);
}

// Shows the back office's own reason when it turned a call down. No reply, an accepted one or one
// without a message shows nothing. The object test has to come before the message is looked up.
void OrderCheckout::showCheckoutRefusal(const std::optional<OrderRepository::Json> &reply) {
    if (!reply || isAcceptedReply(reply) || !reply->is_object() || !json_fields::present(*reply, "message"))
        return;
    m_host._showSafeSnackbar(kit::Translator::instance().text(QStringLiteral("error")),
                             json_fields::text(*reply, "message"), colors::error);
}

bool OrderCheckout::isOnlineOrderType() const {
    return CheckoutRules::isOnlineOrderType(m_host.orderType(), m_orderSources);
}

// Goes from the closest evidence to the widest: a handed over table, the opened table, a typed
// table number, and last the table list searched by order id. A table number that matches no known
// table is enough for true.
bool OrderCheckout::isTableOrder() const {
    const QString orderId = m_host.currentOrderId();
    if (const TableCartAccess *cart = tableCart()) {
        if (cart->handedOverTable())
            return true;
        if (const auto opened = cart->openedTable()) {
            // The emptiness tests here and below matter: a new order and a free table both have an
            // empty order id, and two empty strings would count as a match.
            if (!orderId.isEmpty() && opened->orderId == orderId)
                return true;
            if (!m_tableNumber.isEmpty() && opened->tableNumber == m_tableNumber)
                return true;
        }
    }
    if (!m_tableNumber.trimmed().isEmpty())
        return true;
    if (orderId.isEmpty())
        return false;
    const TableListSource *list = kit::Registry::instance().findImplementation<TableListSource>();
    if (!list)
        return false;
    const QList<RestaurantTableRef> tables = list->tables();
    return std::any_of(tables.cbegin(), tables.cend(),
                       [&orderId](const RestaurantTableRef &table) { return table.orderId == orderId; });
}

// Follows the order of isTableOrder but returns the table itself. It can be empty while
// isTableOrder is true, for instance when a typed number is not in the table list, so callers must
// handle that.
std::optional<RestaurantTableRef> OrderCheckout::associatedTable() const {
    const QString orderId = m_host.currentOrderId();
    if (const TableCartAccess *cart = tableCart()) {
        if (auto handedOver = cart->handedOverTable())
            return handedOver;
        if (auto opened = cart->openedTable()) {
            if ((!orderId.isEmpty() && opened->orderId == orderId) ||
                (!m_tableNumber.isEmpty() && opened->tableNumber == m_tableNumber))
                return opened;
        }
    }
    const TableListSource *list = kit::Registry::instance().findImplementation<TableListSource>();
    if (!list)
        return std::nullopt;
    const QList<RestaurantTableRef> tables = list->tables();
    // The whole list is searched by order id before any number is compared, so the table holding
    // this order wins over an earlier one that matches only by number.
    if (!orderId.isEmpty())
        for (const RestaurantTableRef &table : tables)
            if (table.orderId == orderId)
                return table;
    // Numbers are compared trimmed and in lower case here, so " T5 " finds "t5"; the opened table
    // above is compared as written.
    const QString wanted = m_tableNumber.trimmed().toLower();
    if (!wanted.isEmpty())
        for (const RestaurantTableRef &table : tables)
            if (table.tableNumber.trimmed().toLower() == wanted)
                return table;
    return std::nullopt;
}

// The table's own number comes first, and the form's field serves when no table is found or its
// number is empty. currentTableStaffName falls back in the same way.
QString OrderCheckout::currentTableNumber() const {
    const auto table = associatedTable();
    return table && !table->tableNumber.isEmpty() ? table->tableNumber : m_tableNumber;
}

QString OrderCheckout::currentTableStaffName() const {
    const auto table = associatedTable();
    return table && table->staffName && !table->staffName->isEmpty() ? *table->staffName : m_staffName;
}

QString OrderCheckout::formatTableName(const QString &name) const {
    return CheckoutRules::tableLabel(name, kit::Translator::instance().text(QStringLiteral("table_number")));
}

// Starts each checkout from an empty form, so that payment, delivery and take-away entries of an
// earlier visit do not carry over. A table order keeps its table and staff and is set up as
// dine-in; any other order also loses its source, staff and table number.
void OrderCheckout::showCheckout() {
    setSelectedPaymentMethod(QString());
    setCollectedAmount(0);
    setDeliveryAddress(QString());
    setDeliveryAmount(QString());
    m_host.setDeliveryCharge(0);
    setTakeAwayStaffName(QString());
    if (m_host.isNetworkAvailable() && m_host.hasPendingCartEdits())
        kit::spawn(m_host.cartReachedBackOffice(), QStringLiteral("Error syncing the cart for checkout: "));
    if (isTableOrder()) {
        if (const auto table = associatedTable()) {
            if (m_tableNumber.isEmpty())
                setTableNumber(table->tableNumber);
            if (m_staffName.isEmpty() && table->staffName && !table->staffName->isEmpty())
                setStaffName(*table->staffName);
        }
        kit::spawn(setupDineInForTableOrder(std::nullopt),
                   QStringLiteral("Error setting up the table order: "));
    } else {
        // The type and source are emptied before the automatic selection, which then finds them
        // out of step and sets both anew if there is a single source.
        m_host.setOrderType(QString());
        setSelectedOrderSource(std::nullopt);
        setStaffName(QString());
        setTableNumber(QString());
        autoSelectSingleOrderSourceIfNeeded(true);
    }
    // Needed after the delivery charge was set to zero above, so the checkout opens with totals
    // that no longer include it.
    m_host.recalcTotals();
    if (m_host.phoneRoutesInUse())
        kit::Navigator::instance().push(AppRoutes::mobileCheckout);
    else
        m_host.showCheckoutPanel(true);
}

// The fees are removed in a spawned task, so the view changes without waiting for the back office
// to answer.
void OrderCheckout::showCart() {
    kit::spawn(autoRemoveCheckoutFeesIfNeeded(), QStringLiteral("Error removing checkout fees: "));
    if (m_host.phoneRoutesInUse()) {
        auto &navigator = kit::Navigator::instance();
        // Replaces the checkout route instead of pushing on top of it, so going back does not lead
        // into the checkout just left. Nothing happens if the cart is already the current route.
        if (navigator.currentRoute() != AppRoutes::mobileCart)
            navigator.replace(AppRoutes::mobileCart);
    } else {
        m_host.showCheckoutPanel(false);
    }
}

// A table passed in wins over the one found by associatedTable. Number, staff and source are
// stored first because submitDineInDetails reads the number and staff from the fields. With no
// table at all, the fields already filled are sent.
QCoro::Task<void> OrderCheckout::setupDineInForTableOrder(std::optional<RestaurantTableRef> table) {
    const auto chosen = table ? table : associatedTable();
    if (chosen) {
        setTableNumber(chosen->tableNumber);
        if (chosen->staffName && !chosen->staffName->isEmpty())
            setStaffName(*chosen->staffName);
    }
    const OrderSourceModel source = CheckoutRules::dineInSourceOf(m_orderSources);
    setSelectedOrderSource(source);
    m_host.setOrderType(source.name);
    co_await submitDineInDetails();
}

// Not a coroutine itself: it passes on the task of submitStaffDetails, which does the counting and
// the liveness test.
QCoro::Task<void> OrderCheckout::submitDineInDetails() {
    return submitStaffDetails(DeferredDetails::dineIn);
}

QCoro::Task<void> OrderCheckout::submitTakeAwayDetails() {
    return submitStaffDetails(DeferredDetails::takeAway);
}

// The result has three meanings. No value means offline or the checkout is gone, and the caller
// stops; an empty string means there is no order yet, and the submit methods defer their form;
// other text is the order id. MissingOrder::notice also tells the cashier about the first two
// cases, except for a destroyed checkout.
QCoro::Task<std::optional<QString>> OrderCheckout::orderIdForCall(MissingOrder missing) {
    const kit::Liveness alive(this);
    const bool tell = missing == MissingOrder::notice;
    if (!m_host.isNetworkAvailable()) {
        if (tell)
            m_host.showCheckoutNotice(QStringLiteral("error"), QStringLiteral("no_internet_connection"),
                                      colors::error);
        co_return std::nullopt;
    }
    // Waits for pending edits before the id is read, so that the call that follows reaches an
    // order holding the current cart.
    co_await m_host.cartReachedBackOffice();
    if (!alive)
        co_return std::nullopt;
    const QString orderId = co_await m_host.checkoutOrderId();
    if (!alive)
        co_return std::nullopt;
    if (orderId.isEmpty() && tell)
        m_host.showCheckoutNotice(QStringLiteral("error"), QStringLiteral("no_active_order"), colors::error);
    co_return orderId;
}

QCoro::Task<void> OrderCheckout::submitStaffDetails(DeferredDetails form) {
    const kit::Liveness alive(this);
    const CheckoutCallInFlight inFlight(this);
    const bool dineIn = form == DeferredDetails::dineIn;
    try {
        const std::optional<QString> orderId = co_await orderIdForCall(MissingOrder::quiet);
        if (!alive || !orderId)
            co_return;
        if (orderId->isEmpty()) {
            // One slot holds only the kind of form, not its values, which are read when it is
            // sent. A later form replaces an earlier one: dine-in followed by take-away without an
            // order id sends just take-away.
            m_deferredDetails = form;
            co_return;
        }
        // Read once the order exists, so edits made while it was awaited are the ones sent.
        const QString staff = dineIn ? m_staffName : m_takeAwayStaffName;
        // Take-away sends no table, which differs from dine-in with an empty table number.
        const std::optional<QString> table = dineIn ? std::optional<QString>(m_tableNumber) : std::nullopt;
        const auto reply = co_await m_repository.applyStaffDetails(
            dineIn ? CheckoutRules::dineInCode : CheckoutRules::takeAwayCode, *orderId, staff, table);
        if (!alive)
            co_return;
        showCheckoutRefusal(reply);
        // Runs after a refusal too, so the totals shown are the back office's in either case.
        co_await m_host.reloadCartTotals();
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << (dineIn ? QStringLiteral("Error applying dine-in details: ")
                                                : QStringLiteral("Error applying take-away details: ")) +
                                            errorText(error);
    }
}

// Returns the typed amount as a number, or tells the cashier why it is refused and returns
// nothing, so callers need no notice of their own.
std::optional<double> OrderCheckout::acceptedDeliveryCharge(bool allowText) {
    const auto charge = SubmissionRules::deliveryCharge(m_deliveryAmount, allowText);
    if (!charge)
        m_host.showCheckoutNotice(QStringLiteral("error"),
                                  QString::fromLatin1(SubmissionRules::deliveryChargeRefusal), colors::error);
    return charge;
}

// Offline the charge is applied to the shown total alone. Online the amount is checked before any
// wait, so a refused one costs no call.
QCoro::Task<void> OrderCheckout::submitDeliveryDetails() {
    const kit::Liveness alive(this);
    const CheckoutCallInFlight inFlight(this);
    // The total is worked out locally: subtotal 20, discount 5 and charge 3 give 18. With subtotal
    // 5, discount 10 and charge 2 the sum is -3, and 0 is shown.
    const auto showCharge = [this](double charge) {
        m_host.setDeliveryCharge(charge);
        m_host.setTotalAmount(
            std::max(0.0, m_host.subtotal() - m_host.discountAmount() + m_host.deliveryCharge()));
    };
    if (!m_host.isNetworkAvailable()) {
        if (const auto charge = acceptedDeliveryCharge(true))
            showCharge(*charge);
        co_return;
    }
    if (!acceptedDeliveryCharge(false))
        co_return;
    try {
        const std::optional<QString> orderId = co_await orderIdForCall(MissingOrder::quiet);
        if (!alive || !orderId)
            co_return;
        if (orderId->isEmpty()) {
            // Shown at once; the back office hears of it once the order exists.
            m_deferredDetails = DeferredDetails::delivery;
            // The amount is parsed again because the field may have been edited during the wait; a
            // refused one counts as 0.
            showCharge(acceptedDeliveryCharge(true).value_or(0));
            co_return;
        }
        // Read after the order id is known, so the latest entries are sent. An empty amount goes
        // out as "0.00".
        const QString address = m_deliveryAddress;
        const QString charge = m_deliveryAmount.isEmpty() ? QStringLiteral("0.00") : m_deliveryAmount;
        const auto reply = co_await m_repository.applyDeliveryDetails(address, charge,
                                                                      CheckoutRules::deliveryCode, *orderId);
        if (!alive)
            co_return;
        showCheckoutRefusal(reply);
        if (isAcceptedReply(reply)) {
            // The back office's charge replaces the typed one when its reply names it.
            if (json_fields::present(*reply, "delivery_amount"))
                m_host.setDeliveryCharge(
                    json_fields::decimal(json_fields::member(*reply, "delivery_amount")).value_or(0));
            if (json_fields::present(*reply, "total")) {
                if (const auto total = json_fields::decimal(json_fields::member(*reply, "total")))
                    m_host.setTotalAmount(*total);
                // A reply that carries a total makes the reload below unnecessary. A refused call,
                // or an accepted one without a total, goes on to the reload.
                co_return;
            }
        }
        co_await m_host.reloadCartTotals();
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Error applying delivery details: " + errorText(error);
    }
}

// Selects the source locally, then sends it. The host's order type has to be set before this call,
// since the discount test below reads that type and not the source passed in.
QCoro::Task<void> OrderCheckout::updateOrderSource(OrderSourceModel source) {
    const kit::Liveness alive(this);
    const CheckoutCallInFlight inFlight(this);
    setSelectedOrderSource(source);
    try {
        if (isOnlineOrderType()) {
            // The discount is removed before the new source is sent, so the source change and the
            // discount removal are not under way side by side.
            co_await removeOrderDiscount(false, false);
            if (!alive)
                co_return;
        }
        const std::optional<QString> orderId = co_await orderIdForCall(MissingOrder::quiet);
        if (!alive || !orderId)
            co_return;
        if (orderId->isEmpty()) {
            m_deferredDetails = DeferredDetails::orderSource;
            co_return;
        }
        const auto reply = co_await m_repository.setOrderSource(source.id, *orderId);
        if (!alive)
            co_return;
        showCheckoutRefusal(reply);
        co_await m_host.reloadCartTotals();
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Error setting order source: " + errorText(error);
    }
}

// Sends what was filled in before the order had an id. A change to an empty id sends nothing and
// leaves the deferred form waiting.
void OrderCheckout::onOrderIdChanged() {
    if (!m_host.currentOrderId().isEmpty() && m_deferredDetails != DeferredDetails::none)
        kit::spawn(sendDeferredDetails(), QStringLiteral("Error sending checkout details: "));
}

// Drops what is still waiting to be sent, so it cannot reach a later order; the form's fields keep
// their values.
void OrderCheckout::forgetUnsentDetails() {
    m_deferredDetails = DeferredDetails::none;
    m_discountAwaitingServer = false;
}

QCoro::Task<void> OrderCheckout::sendDeferredDetails() {
    const DeferredDetails deferred = m_deferredDetails;
    if (deferred == DeferredDetails::none || m_host.currentOrderId().isEmpty() ||
        !m_host.isNetworkAvailable())
        co_return;
    // Emptied before sending, because the submit methods fill the slot again if the order id is
    // gone by then. Emptying it afterwards would lose that form. The tests above leave it filled
    // while offline.
    m_deferredDetails = DeferredDetails::none;
    switch (deferred) {
    case DeferredDetails::orderSource:
        if (m_selectedOrderSource)
            co_await updateOrderSource(*m_selectedOrderSource);
        break;
    case DeferredDetails::dineIn:
        co_await submitDineInDetails();
        break;
    case DeferredDetails::takeAway:
        co_await submitTakeAwayDetails();
        break;
    case DeferredDetails::delivery:
        co_await submitDeliveryDetails();
        break;
    case DeferredDetails::none:
        break;
    }
}

// Returns when no counted checkout call is running and a waiting offline discount has been dealt
// with.
QCoro::Task<void> OrderCheckout::settle() {
    const kit::Liveness alive(this);
    // Tested again after the signal, as another call may have started before this coroutine
    // resumed.
    while (m_checkoutCallsInFlight > 0) {
        co_await qCoro(this, &OrderCheckout::checkoutCallsSettled);
        if (!alive)
            co_return;
    }
    co_await confirmOfflineDiscount();
}

// Clears the delivery part of the form, and tells the back office only if an order exists and the
// network is there. With charge, amount and address all empty it does nothing, which spares a call
// whenever the cart is shown.
QCoro::Task<void> OrderCheckout::autoRemoveDeliveryIfNeeded() {
    if (m_host.deliveryCharge() <= 0 && m_deliveryAmount.isEmpty() && m_deliveryAddress.isEmpty())
        co_return;
    m_host.setDeliveryCharge(0);
    setDeliveryAmount(QString());
    setDeliveryAddress(QString());
    m_host.recalcTotals();
    // A deferred delivery form would otherwise be sent with the emptied fields once the order gets
    // its id. This stands before the network test so it holds offline as well.
    if (m_deferredDetails == DeferredDetails::delivery)
        m_deferredDetails = DeferredDetails::none;
    if (!m_host.isNetworkAvailable() || m_host.currentOrderId().isEmpty())
        co_return;
    try {
        // Kept in a local, so the call works on this id even if the host's order changes while it
        // runs.
        const QString orderId = m_host.currentOrderId();
        co_await m_repository.applyDeliveryDetails(QString(), QStringLiteral("0.00"),
                                                   CheckoutRules::deliveryClearedCode, orderId);
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Error clearing delivery details on server: " + errorText(error);
    }
}

QCoro::Task<void> OrderCheckout::autoRemoveDiscountIfNeeded() {
    if (CheckoutRules::hasDiscount(m_host.discountAmount(), m_discountValue, m_discountType))
        co_await removeOrderDiscount(false, true);
}

QCoro::Task<void> OrderCheckout::autoRemoveCheckoutFeesIfNeeded() {
    const kit::Liveness alive(this);
    co_await autoRemoveDeliveryIfNeeded();
    if (!alive)
        co_return;
    co_await autoRemoveDiscountIfNeeded();
}

// Does nothing unless a question is open, so a late or repeated answer has no effect. The answer
// is stored before settle, because the resumed coroutine reads it.
void OrderCheckout::answerCancelConfirmation(bool confirmed) {
    if (!m_cancelConfirmation)
        return;
    m_cancelConfirmed = confirmed;
    m_cancelConfirmation->settle();
}

// Asks the cashier and waits for answerCancelConfirmation. It returns false at once if a question
// is already open or no overlay can show one, so an order is not cancelled without being asked
// about.
QCoro::Task<bool> OrderCheckout::cancellationConfirmed() {
    const kit::Liveness alive(this);
    if (m_cancelConfirmation || !kit::Notices::instance().hasOverlay())
        co_return false;
    auto *confirmation = new kit::SignalWait(this);
    // Set before the signal, since a handler that answers directly would otherwise find no open
    // question and its answer would be dropped.
    m_cancelConfirmation = confirmation;
    m_cancelConfirmed = false;
    emit cancelConfirmationRequested();
    const bool answered = co_await confirmation->wait(std::chrono::milliseconds(-1));
    if (!alive)
        co_return false;
    // Deleted later and not at once, because this coroutine may have been resumed from inside that
    // object's own call.
    confirmation->deleteLater();
    // Needs both an answer and a yes; a wait that ends without an answer counts as no.
    const bool confirmed = answered && m_cancelConfirmed;
    m_cancelConfirmation = nullptr;
    co_return confirmed;
}

// Lets pending edits land, asks the cashier, then deletes the order at the back office. The
// submission test is repeated after both waits, since a payment can start during either of them.
QCoro::Task<void> OrderCheckout::cancelCheckoutAndOrder() {
    const kit::Liveness alive(this);
    // An order whose payment may be going through is not cancelled under it.
    const auto submitting = [this] {
        if (m_host.isSubmitting())
            qCInfo(lcOrder).noquote() << "A submission runs; the order is not cancelled.";
        return m_host.isSubmitting();
    };
    if (submitting())
        co_return;
    try {
        co_await m_host.cartReachedBackOffice();
        if (!alive || submitting())
            co_return;
        // Without an id the back office has nothing to delete, so the cart is emptied with no
        // question and no call.
        if (m_host.currentOrderId().isEmpty()) {
            m_host.clearCart();
            showCart();
            co_return;
        }
        const bool confirmed = co_await cancellationConfirmed();
        if (!alive || !confirmed || submitting())
            co_return;
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Error cancelling order: " + errorText(error);
        co_return;
    }
    // Raised only after the confirmation, so none of the early returns above leaves the loading
    // flag standing.
    m_host.showCheckoutLoading(true);
    try {
        const QString orderId = m_host.currentOrderId();
        const auto call = co_await m_repository.deleteOrderWithAnswer(orderId);
        if (!alive)
            co_return;
        if (isAcceptedReply(call.result)) {
            // The reply's own message is preferred; without one, a translation key is passed
            // instead.
            const QString message = json_fields::present(*call.result, "message")
                                        ? json_fields::text(*call.result, "message")
                                        : QStringLiteral("order_cancelled_success");
            m_host.showCheckoutNotice(QStringLiteral("cancelled"), message, colors::success);
            m_host.clearCart();
            showCart();
        } else if (call.outcome.isRejection() && !call.sessionRefused) {
            // The back office will not delete it (it has no such order, or no longer an open one):
            // the cashier still gets an empty cart, and hears why.
            m_host.showCheckoutNotice(QStringLiteral("cancelled"),
                                      call.outcome.message.value_or(QStringLiteral("failed_to_cancel_order")),
                                      colors::error);
            m_host.clearCart();
            showCart();
        } else {
            // Other failures, a refused session among them, do not settle whether the order still
            // exists, so the cart is kept and the cashier can try again.
            m_host.showCheckoutNotice(QStringLiteral("error"), QStringLiteral("failed_to_cancel_order"),
                                      colors::error);
        }
    } catch (const std::exception &error) {
        qCWarning(lcOrder).noquote() << "Error cancelling order: " + errorText(error);
        if (alive)
            m_host.showCheckoutNotice(QStringLiteral("error"), QStringLiteral("error_cancelling_order"),
                                      colors::error);
    }
    // Success, refusal and exception all arrive here, so the flag raised above is lowered on each
    // of them while the checkout exists.
    if (alive)
        m_host.showCheckoutLoading(false);
}
