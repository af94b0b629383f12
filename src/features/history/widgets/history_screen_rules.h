#pragma once

#include "core/records/order_history_item.h"
#include "features/order/models/pay_mode_model.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the history screens show of a row, a filter or an order line, kept out of QML so that each
// rule is one place and can be checked without a window.
class HistoryScreenRules {
public:
    // The attribute lines of a variation name: braces dropped, split at "·", "," or "،", blanks gone.
    static QStringList attributeLines(const std::optional<QString> &variationName);
    // A note as shown: every ", pos" taken out and trimmed; none when that leaves "", or "null".
    static std::optional<QString> visibleNote(const std::optional<QString> &text);

    // One each for a date other than "today", a payment method, an order source, a type other than "all".
    static int activeFilterCount(const QString &dateRange, bool hasPaymentMethod, bool hasOrderSource,
                                 const QString &orderType);
    // "Today", "Yesterday", "Last 7 Days", a custom range as "01/Mar/2026 to 07/Mar/2026" (the start
    // again without an end), "" for a custom filter without a start or an unknown value.
    static QString dateFilterText(const QString &dateRange, const QDateTime &start, const QDateTime &end);

    // The footer line: the rows listed, of the mode's pending rows and its total. The order-type filter
    // works on the loaded rows alone, so only the first number can follow it.
    static QString footerText(int shownRows, int pendingRows, int totalCount);

    // The order that the cart holds: by order number or by numeric id; an empty id is none.
    static bool isOpenOrder(const OrderHistoryItem &row, const QString &openOrderId);
    static bool isCancelled(const OrderHistoryItem &row);
    // "CANCELLED", "DRAFT" or "PAID": the translation key of the card's chip.
    static QString statusKey(const OrderHistoryItem &row);
    // The phone details' status: the row's status with one capital, "Completed" when it has none.
    static QString statusText(const QString &orderStatus);
    // The wide table's ORDER BY cell.
    static QString orderByText(const OrderHistoryItem &row);

    // Amounts with three decimals, no currency.
    static QString plainAmount(double amount);
    // The wide table's discount and total cells: the money text, or their dashes at 0 and below.
    static QString discountCell(double discount);
    static QString totalCell(double total);

    // "cash", "card" or "payment": the icon of a payment method without a picture of its own.
    static QString paymentIconName(const QString &method);
    // The picture of the pay mode whose name matches the method (trimmed, any case): its thumbnail,
    // else its image, against `baseUrl`; "" when no mode matches or it has neither.
    static QString paymentPicture(const QString &method, const QList<PayModeModel> &modes,
                                  const QString &baseUrl);
};
