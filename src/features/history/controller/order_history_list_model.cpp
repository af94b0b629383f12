/*
 * Holds the rows of one history list and offers them to views by role, or as whole maps that can
 * be turned back into records. Each change is bracketed by the matching begin and end calls of the
 * Qt model, so attached views stay in step with the list. The count signal follows after the rows
 * have changed, and only if their number did. Role names, the map keys written and the keys read
 * back have to agree, because they are spelled out separately.
 */
#include "features/history/controller/order_history_list_model.h"

#include <QVariantList>

#include <algorithm>

namespace {

// Turns the payments into maps, in order. fromMap reads the same two keys back, so a rename has to
// be made in both places.
QVariantList paymentsOf(const QList<PaymentDetail> &payments) {
    QVariantList list;
    list.reserve(payments.size());
    for (const PaymentDetail &payment : payments)
        list.append(QVariantMap{{QStringLiteral("payment_method"), payment.method},
                                {QStringLiteral("amount"), payment.amount}});
    return list;
}

// The prefix alone decides, with case respected: "LOCAL-7" is pending, "7" and "local-7" are not.
bool isPendingRow(const OrderHistoryItem &item) {
    return item.uniqueId.startsWith(QLatin1String("LOCAL-"));
}

} // namespace

// The list is flat, so a valid parent, which is itself a row, has no children. The count property
// reads this through the default, invalid parent.
int OrderHistoryListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_items.size());
}

// An index outside the current rows gives an empty value instead of reaching past the list. Most
// roles return a field as stored; the payments, the pending flag and the whole row are built on
// each call.
QVariant OrderHistoryListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= m_items.size())
        return {};
    const OrderHistoryItem &item = m_items.at(index.row());
    switch (role) {
    case IdRole:
        return item.id;
    case UniqueIdRole:
        return item.uniqueId;
    case OrderTotalRole:
        return item.orderTotal;
    case DiscountRole:
        return item.discount;
    case TotalRole:
        return item.total;
    case OrderStatusRole:
        return item.orderStatus;
    case PaymentGatewayRole:
        return item.paymentGateway;
    case PaymentTypeRole:
        return item.paymentType;
    case PaymentStatusRole:
        return item.paymentStatus;
    case IsVoidRole:
        return item.isVoid;
    case RefundStatusRole:
        return item.refundStatus;
    case RefundedTotalRole:
        return item.refundedTotal;
    case IsDraftRole:
        return item.isDraft;
    case UsernameRole:
        return item.username;
    case NameRole:
        return item.name;
    case CreatedAtRole:
        return item.createdAt;
    case OrderFromRole:
        return item.orderFrom;
    case OrderTypeRole:
        return item.orderType;
    case StaffNameRole:
        return item.staffName;
    case TableNoRole:
        return item.tableNo;
    case DeliveryAddressRole:
        return item.deliveryAddress;
    case DeliveryAmountRole:
        return item.deliveryAmount;
    case IsArchivedRole:
        return item.isArchived;
    case SplitPaymentsRole:
        return paymentsOf(item.splitPayments);
    case IsPendingRole:
        return isPendingRow(item);
    case RowRole:
        return toMap(item);
    default:
        return {};
    }
}

// These are the names delegates bind to. Apart from "row", each is also a key in toMap, so a new
// role needs an entry here, in data and in both map functions.
QHash<int, QByteArray> OrderHistoryListModel::roleNames() const {
    return {
        {IdRole, "id"},
        {UniqueIdRole, "uniqueId"},
        {OrderTotalRole, "orderTotal"},
        {DiscountRole, "discount"},
        {TotalRole, "total"},
        {OrderStatusRole, "orderStatus"},
        {PaymentGatewayRole, "paymentGateway"},
        {PaymentTypeRole, "paymentType"},
        {PaymentStatusRole, "paymentStatus"},
        {IsVoidRole, "isVoid"},
        {RefundStatusRole, "refundStatus"},
        {RefundedTotalRole, "refundedTotal"},
        {IsDraftRole, "isDraft"},
        {UsernameRole, "username"},
        {NameRole, "name"},
        {CreatedAtRole, "createdAt"},
        {OrderFromRole, "orderFrom"},
        {OrderTypeRole, "orderType"},
        {StaffNameRole, "staffName"},
        {TableNoRole, "tableNo"},
        {DeliveryAddressRole, "deliveryAddress"},
        {DeliveryAmountRole, "deliveryAmount"},
        {IsArchivedRole, "isArchived"},
        {SplitPaymentsRole, "splitPayments"},
        {IsPendingRole, "isPending"},
        {RowRole, "row"},
    };
}

// Replaces the whole list as a reset, even when the new rows equal the old ones.
void OrderHistoryListModel::setItems(QList<OrderHistoryItem> items) {
    // Compared before the move, since afterwards the old size is gone. Replacing 20 rows by 20
    // others resets the model but emits no count change.
    const bool countChanges = items.size() != m_items.size();
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

void OrderHistoryListModel::append(const QList<OrderHistoryItem> &items) {
    // An empty page would announce a range whose last row lies before its first, which Qt does not
    // allow.
    if (items.isEmpty())
        return;
    const int first = int(m_items.size());
    // The last row is inclusive: adding 10 rows to 20 announces 20 to 29.
    beginInsertRows({}, first, first + int(items.size()) - 1);
    m_items.append(items);
    endInsertRows();
    emit countChanged();
}

// Removes the old range and then inserts the new rows at the same place, as two separate
// announcements. With 25 rows, first 20 and count 10, the count shrinks to 5 and rows 20 to 24 go;
// 8 new items then become rows 20 to 27, which leaves 28.
void OrderHistoryListModel::replaceRange(int first, int count, const QList<OrderHistoryItem> &items) {
    // The start is clamped first because the largest possible count depends on it. A start beyond
    // the end turns the call into an append.
    first = std::clamp(first, 0, int(m_items.size()));
    count = std::clamp(count, 0, int(m_items.size()) - first);
    const int oldSize = int(m_items.size());
    // Both halves are skipped when they have nothing to do, as Qt needs a range of at least one
    // row.
    if (count > 0) {
        beginRemoveRows({}, first, first + count - 1);
        m_items.remove(first, count);
        endRemoveRows();
    }
    if (!items.isEmpty()) {
        beginInsertRows({}, first, first + int(items.size()) - 1);
        // The growing offset keeps the new rows in their given order; inserting each at the same
        // index would reverse them.
        for (int offset = 0; offset < items.size(); ++offset)
            m_items.insert(first + offset, items.at(offset));
        endInsertRows();
    }
    // Swapping a range for as many new rows leaves the count alone, so no count signal is sent.
    if (oldSize != m_items.size())
        emit countChanged();
}

// Asks about each row once, from last to first, and announces each removal by itself, but signals
// the count once at the end.
int OrderHistoryListModel::removeIf(const std::function<bool(const OrderHistoryItem &)> &matches) {
    int removed = 0;
    // Going backwards keeps the indexes still to be visited valid: if rows 1 and 3 match, removing
    // 3 first leaves row 1 where it was.
    for (int row = int(m_items.size()) - 1; row >= 0; --row) {
        if (!matches(m_items.at(row)))
            continue;
        beginRemoveRows({}, row, row);
        m_items.removeAt(row);
        endRemoveRows();
        ++removed;
    }
    if (removed > 0)
        emit countChanged();
    return removed;
}

void OrderHistoryListModel::clear() {
    setItems({});
}

// A row outside the list gives an empty map, which callers can tell from a real row because that
// has its keys set.
QVariantMap OrderHistoryListModel::get(int row) const {
    if (row < 0 || row >= m_items.size())
        return {};
    return toMap(m_items.at(row));
}

// The pending flag is derived from the unique id, so fromMap does not read it back; it follows
// again from the restored id.
QVariantMap OrderHistoryListModel::toMap(const OrderHistoryItem &item) {
    return {
        {QStringLiteral("id"), item.id},
        {QStringLiteral("uniqueId"), item.uniqueId},
        {QStringLiteral("orderTotal"), item.orderTotal},
        {QStringLiteral("discount"), item.discount},
        {QStringLiteral("total"), item.total},
        {QStringLiteral("orderStatus"), item.orderStatus},
        {QStringLiteral("paymentGateway"), item.paymentGateway},
        {QStringLiteral("paymentType"), item.paymentType},
        {QStringLiteral("paymentStatus"), item.paymentStatus},
        {QStringLiteral("isVoid"), item.isVoid},
        {QStringLiteral("refundStatus"), item.refundStatus},
        {QStringLiteral("refundedTotal"), item.refundedTotal},
        {QStringLiteral("isDraft"), item.isDraft},
        {QStringLiteral("username"), item.username},
        {QStringLiteral("name"), item.name},
        {QStringLiteral("createdAt"), item.createdAt},
        {QStringLiteral("orderFrom"), item.orderFrom},
        {QStringLiteral("orderType"), item.orderType},
        {QStringLiteral("staffName"), item.staffName},
        {QStringLiteral("tableNo"), item.tableNo},
        {QStringLiteral("deliveryAddress"), item.deliveryAddress},
        {QStringLiteral("deliveryAmount"), item.deliveryAmount},
        {QStringLiteral("isArchived"), item.isArchived},
        {QStringLiteral("splitPayments"), paymentsOf(item.splitPayments)},
        {QStringLiteral("isPending"), isPendingRow(item)},
    };
}

// Starts from a default record and overwrites just the fields whose keys are present. A key that
// is present but cannot be converted still overwrites: a number field given "abc" becomes 0.
OrderHistoryItem OrderHistoryListModel::fromMap(const QVariantMap &map) {
    OrderHistoryItem item;
    const auto textOf = [&map](const char *key, QString &field) {
        // Looks the key up instead of taking a value with a fallback, so a missing key can be told
        // from an empty text and leaves the default alone.
        const auto found = map.constFind(QLatin1String(key));
        if (found != map.cend())
            field = found->toString();
    };
    const auto numberOf = [&map](const char *key, double &field) {
        const auto found = map.constFind(QLatin1String(key));
        if (found != map.cend())
            field = found->toDouble();
    };
    // Read as a 64-bit integer, because going through the double helper would lose precision in
    // very large ids.
    if (const auto found = map.constFind(QStringLiteral("id")); found != map.cend())
        item.id = found->toLongLong();
    textOf("uniqueId", item.uniqueId);
    numberOf("orderTotal", item.orderTotal);
    numberOf("discount", item.discount);
    numberOf("total", item.total);
    textOf("orderStatus", item.orderStatus);
    textOf("paymentGateway", item.paymentGateway);
    textOf("paymentType", item.paymentType);
    textOf("paymentStatus", item.paymentStatus);
    textOf("isVoid", item.isVoid);
    textOf("refundStatus", item.refundStatus);
    numberOf("refundedTotal", item.refundedTotal);
    textOf("isDraft", item.isDraft);
    textOf("username", item.username);
    textOf("name", item.name);
    textOf("createdAt", item.createdAt);
    textOf("orderFrom", item.orderFrom);
    textOf("orderType", item.orderType);
    textOf("staffName", item.staffName);
    textOf("tableNo", item.tableNo);
    textOf("deliveryAddress", item.deliveryAddress);
    numberOf("deliveryAmount", item.deliveryAmount);
    if (const auto found = map.constFind(QStringLiteral("isArchived")); found != map.cend())
        item.isArchived = found->toBool();
    if (const auto found = map.constFind(QStringLiteral("splitPayments")); found != map.cend()) {
        // An entry that lacks a key still adds a payment, with an empty method or an amount of 0.
        for (const QVariant &entry : found->toList()) {
            const QVariantMap payment = entry.toMap();
            item.splitPayments.append(
                PaymentDetail{payment.value(QStringLiteral("payment_method")).toString(),
                              payment.value(QStringLiteral("amount")).toDouble()});
        }
    }
    return item;
}
