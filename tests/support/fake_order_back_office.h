#pragma once

#include "support/fake_back_office.h"

#include <QHash>
#include <QString>

#include <functional>
#include <map>
#include <vector>

// A back office with carts of its own over the fake: adds open and fill carts, the checkout calls
// land on them, placing an order marks its cart placed, the cart can be read and an unplaced order
// deleted. Like a real back office it records every payment it carries out, a second payment of a
// placed cart included. Tests read what it holds afterwards, and may put a fault in the way of any
// request.
class FakeOrderBackOffice {
public:
    using Json = FakeBackOffice::Json;
    using Request = FakeBackOffice::Request;

    struct Line {
        qint64 productId = 0;
        qint64 quantity = 0;
        std::optional<qint64> variationId;
        std::optional<QString> sku;
        // "addonids" and "addonqtys" as the add sent them, and its note.
        QString addonIds;
        QString addonQtys;
        QString specialRequest;
        // The row's id in the cart ("cart_id" of the add's answer, of the loaded cart's rows).
        qint64 rowId = 0;
    };

    struct Cart {
        std::vector<Line> lines;
        std::optional<qint64> orderBy;
        std::optional<QString> discount;
        std::optional<QString> discountType;
        std::optional<QString> staffName;
        std::optional<QString> tableNumber;
        std::optional<QString> deliveryAddress;
        std::optional<QString> deliveryAmount;
        // Paying a placed cart again answers as the first payment did and counts as one more payment.
        bool placed = false;
        // The payments carried out on this cart; more than one is a customer charged twice.
        int payments = 0;
        // The adds carried out on this cart, the one that opened it included.
        int adds = 0;
        // The bodies of the split payments carried out on this cart, in order.
        std::vector<Json> splits;
        // "amount_tobe_pay_x" and "paidamount" of the payment that placed it.
        double amountToBePaid = 0;
        double paidAmount = 0;
        bool deleted = false;
        // A request after the add that opened it named this cart: the client had learned its id. An
        // answer sent is not enough, for the client may time out on it or be killed before keeping it.
        bool namedByClient = false;
        std::optional<int> isDraft;
        QString paymentMethod;
        QString placedOrderBy;
    };

    enum class Fault {
        none,
        // The request is lost on the way: nothing happens and the connection closes.
        lostRequest,
        // The request is carried out but its answer comes only after the client gave up.
        lateAnswer,
        // The request is carried out and its answer waits for FakeBackOffice::release.
        heldAnswer,
        // The request is carried out, then the connection closes with no answer.
        closedAfterWork,
        // 503 Service Unavailable; nothing is carried out.
        serverErrorBefore,
        // The request is carried out, then 502 Bad Gateway comes back instead of its answer.
        serverErrorAfter,
        // 422 with refusalMessage(); nothing is carried out.
        unprocessable,
        // 429 Too Many Requests; nothing is carried out.
        tooManyRequests,
        // A 2xx whose body says error: {"status": "error", "message": errorBodyMessage()}; nothing
        // is carried out.
        errorBody,
    };
    // Decides the fate of each request before it is carried out.
    using FaultPlan = std::function<Fault(const Request &)>;

    explicit FakeOrderBackOffice(FakeBackOffice &office);
    ~FakeOrderBackOffice();
    FakeOrderBackOffice(const FakeOrderBackOffice &) = delete;
    FakeOrderBackOffice &operator=(const FakeOrderBackOffice &) = delete;

    void setFaultPlan(FaultPlan plan) { m_plan = std::move(plan); }
    // How long a late answer waits; longer than the client's time-out.
    void setLateAnswerDelay(int milliseconds) { m_lateDelayMs = milliseconds; }
    // Answers the adds of this product with this refusal.
    void refuseProduct(qint64 productId, Json reply) { m_refusedProducts[productId] = std::move(reply); }
    // The products its carts are made of (the "products" of a catalogue page): loaded carts then carry
    // each row's title, picture and price, its add-ons' names and prices, and the cart's totals.
    void setCatalogue(const Json &products);
    // The "message" of the unprocessable fault.
    static QString refusalMessage() { return QStringLiteral("The given data was invalid."); }
    // Answers adds with no "order_id" in their reply.
    void setAnswerWithoutOrderId(bool on) { m_withoutOrderId = on; }
    static QString errorBodyMessage() { return QStringLiteral("Something went wrong"); }
    // A placed cart still reads with its lines, as some back offices keep them; its order details
    // ("getorderdetails") list the payment either way.
    void setPlacedCartsKeepLines(bool on) { m_placedKeepLines = on; }
    // A draft ("isDraft" 1) stays an open cart that can be read, changed and paid later, as a back
    // office that restores drafts keeps it; otherwise a draft is placed like any order.
    void setDraftsStayOpen(bool on) { m_draftsStayOpen = on; }
    // The id the next cart opened gets.
    qint64 nextOrderId() const { return m_nextOrderId; }
    void setNextOrderId(qint64 id) { m_nextOrderId = id; }
    // The back office loses the order: every request naming it is answered 422 "No such order".
    void forgetOrder(qint64 orderId) { m_carts.erase(orderId); }
    // Carts a back office holds of its own, as a restaurant's open table bills: `orderId` opens the cart
    // of that order (kept when it has one), 0 the next of the back office's own numbers; its id.
    qint64 openCart(qint64 orderId = 0);
    // One line into an open cart, as an add of it would put it there; false when there is no such cart.
    bool addLine(qint64 orderId, Line line);
    // The order is cancelled: its cart deleted, as "deleteorder" does.
    void deleteCart(qint64 orderId);
    // The catalogue's product of that id, null when the catalogue has none.
    const Json *product(qint64 productId) const;

    const std::map<qint64, Cart> &carts() const { return m_carts; }
    // A line's amount as the client counts it: the unit price times the quantity, and its add-ons
    // once per line, not multiplied by the line's quantity.
    double lineAmount(const Line &line) const;
    // The placed orders, in the order they were placed.
    std::vector<qint64> placedOrders() const;
    // The payments carried out beyond the first, over all carts.
    int repeatPayments() const;
    // Payment requests that arrived, per order id, whether or not they were carried out.
    const std::map<qint64, int> &paymentRequests() const { return m_paymentRequests; }
    // Carts neither placed nor deleted whose id the client showed it knew, by naming it in a request.
    std::vector<qint64> knownUnplacedCarts() const;
    // Every cart neither placed nor deleted.
    std::vector<qint64> unplacedCarts() const;

private:
    FakeBackOffice::Reply handle(const Request &request, const std::function<Json(const Json &)> &work);
    Json add(const Json &body);
    Json onCart(const Json &body, const std::function<void(Cart &)> &change);
    Json place(const Json &body);
    Json split(const Json &body);
    Json load(const Json &query) const;
    // The cart's totals as the back office counts them: "subtotal", "discount", "delivery_amount",
    // "total_payable".
    Json totalsOf(const Cart &cart) const;
    Json applyDiscount(const Json &body);
    Json applyDelivery(const Json &body);
    Json readDiscount(const Json &query) const;
    Json details(const Json &body) const;
    Json remove(const Json &body);
    // The row named by "order_id" and "id" of a cart still open, or null.
    Line *rowOf(const Json &body);
    Json setQuantity(const Json &body);
    Json removeRow(const Json &body);

    FakeBackOffice &m_office;
    FaultPlan m_plan;
    int m_lateDelayMs = 400;
    qint64 m_nextOrderId = 5000;
    qint64 m_nextLineId = 1;
    bool m_withoutOrderId = false;
    bool m_placedKeepLines = false;
    // Every order this placed, first placed first.
    std::vector<qint64> m_placingOrder;
    bool m_draftsStayOpen = false;
    std::map<qint64, Json> m_refusedProducts;
    std::map<qint64, Json> m_catalogue;
    std::map<qint64, Cart> m_carts;
    std::map<qint64, int> m_paymentRequests;
    // The fate of the request being carried out.
    Fault m_fault = Fault::none;
};
