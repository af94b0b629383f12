/*
 * Turns order rows, filter choices and payment methods into the texts, keys and picture addresses
 * the history screen shows. The functions keep no state of their own and mostly work by ordered
 * tests, where the first match wins. Missing or unusable input yields an empty result, a dash or a
 * default word instead of an error.
 */
#include "features/history/widgets/history_screen_rules.h"

#include "core/services/currency_service.h"
#include "kit/translator.h"

#include <QLocale>
#include <QRegularExpression>

using kit::translated;

namespace {

// The locale is fixed, so month names stay English in every interface language: 5 March 2024 gives
// 05/Mar/2024.
QString englishDate(const QDateTime &moment) {
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(moment, QStringLiteral("dd/MMM/yyyy"));
}

} // namespace

QStringList HistoryScreenRules::attributeLines(const std::optional<QString> &variationName) {
    if (!variationName || variationName->trimmed().isEmpty())
        return {};
    QString text = *variationName;
    text.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    // Splits at a middle dot, a comma or an Arabic comma, taking the spaces around it too: "{Large
    // · Iced, Sweet}" becomes Large, Iced and Sweet. It is static so the pattern is built once.
    static const QRegularExpression separator(QStringLiteral("\\s*(?:\u00B7|,|\u060C)\\s*"));
    QStringList lines;
    for (const QString &part : text.trimmed().split(separator)) {
        // Doubled or trailing separators leave empty pieces, which would show as blank lines.
        if (!part.trimmed().isEmpty())
            lines.append(part.trimmed());
    }
    return lines;
}

std::optional<QString> HistoryScreenRules::visibleNote(const std::optional<QString> &text) {
    if (!text)
        return std::nullopt;
    const QString cleaned = QString(*text).remove(QStringLiteral(", pos")).trimmed();
    // The word "null" as text counts as no note, just like one left empty by the clean-up: ", pos"
    // alone shows nothing.
    if (cleaned.isEmpty() || cleaned == QLatin1String("null"))
        return std::nullopt;
    return cleaned;
}

int HistoryScreenRules::activeFilterCount(const QString &dateRange, bool hasPaymentMethod,
                                          bool hasOrderSource, const QString &orderType) {
    // "today" and "all" are the resting values and count as no filter. The result runs from 0 to
    // 4: "last7days" with a payment method and "all" gives 2.
    return int(dateRange != QLatin1String("today")) + int(hasPaymentMethod) + int(hasOrderSource) +
           int(orderType != QLatin1String("all"));
}

QString HistoryScreenRules::dateFilterText(const QString &dateRange, const QDateTime &start,
                                           const QDateTime &end) {
    if (dateRange == QLatin1String("today"))
        return translated(QStringLiteral("today"));
    if (dateRange == QLatin1String("yesterday"))
        return translated(QStringLiteral("yesterday"));
    if (dateRange == QLatin1String("last7days"))
        return translated(QStringLiteral("last_7_days"));
    // A custom range without a valid end repeats its start on both sides; without a valid start it
    // falls through to the empty text.
    if (dateRange == QLatin1String("custom") && start.isValid())
        return englishDate(start) + QLatin1Char(' ') + translated(QStringLiteral("to")) + QLatin1Char(' ') +
               englishDate(end.isValid() ? end : start);
    return {};
}

// Pending rows are added to the total only: 20 shown, 2 pending and a count of 50 give 20 of 52.
QString HistoryScreenRules::footerText(int shownRows, int pendingRows, int totalCount) {
    return kit::Translator::instance().text(
        QStringLiteral("showing_of_orders"),
        {{QStringLiteral("displayed"), QString::number(shownRows)},
         {QStringLiteral("total"), QString::number(pendingRows + totalCount)}});
}

bool HistoryScreenRules::isOpenOrder(const OrderHistoryItem &row, const QString &openOrderId) {
    // Without the empty check, a row with an empty uniqueId would match when no order is open.
    return !openOrderId.isEmpty() && (row.uniqueId == openOrderId || QString::number(row.id) == openOrderId);
}

bool HistoryScreenRules::isCancelled(const OrderHistoryItem &row) {
    return row.orderStatus.toLower() == QLatin1String("cancelled");
}

// Cancellation is tested first, so a cancelled draft reads CANCELLED. Whatever is neither
// cancelled nor a draft is PAID.
QString HistoryScreenRules::statusKey(const OrderHistoryItem &row) {
    if (isCancelled(row))
        return QStringLiteral("CANCELLED");
    if (row.isDraft == QLatin1String("1"))
        return QStringLiteral("DRAFT");
    return QStringLiteral("PAID");
}

QString HistoryScreenRules::statusText(const QString &orderStatus) {
    const QString status = orderStatus.isEmpty() ? QStringLiteral("Completed") : orderStatus;
    // Only the first letter stays upper case: "COMPLETED" becomes "Completed".
    return status.left(1).toUpper() + status.mid(1).toLower();
}

QString HistoryScreenRules::orderByText(const OrderHistoryItem &row) {
    if (!row.orderType.isEmpty())
        return row.orderType;
    if (!row.name.isEmpty())
        return row.name;
    return translated(QStringLiteral("pos"));
}

QString HistoryScreenRules::plainAmount(double amount) {
    return QString::number(amount, 'f', 3);
}

QString HistoryScreenRules::discountCell(double discount) {
    return discount > 0 ? CurrencyService::formatMoney(discount) : QStringLiteral("     -");
}

QString HistoryScreenRules::totalCell(double total) {
    return total > 0 ? CurrencyService::formatMoney(total) : QStringLiteral("-");
}

QString HistoryScreenRules::paymentIconName(const QString &method) {
    const QString name = method.toLower();
    if (name.contains(QLatin1String("cash")))
        return QStringLiteral("cash");
    // Tested before the card names, so "KNET card" gets the payment icon and not the card one.
    if (name.contains(QLatin1String("knet")))
        return QStringLiteral("payment");
    if (name.contains(QLatin1String("visa")) || name.contains(QLatin1String("card")))
        return QStringLiteral("card");
    return QStringLiteral("payment");
}

QString HistoryScreenRules::paymentPicture(const QString &method, const QList<PayModeModel> &modes,
                                           const QString &baseUrl) {
    const QString key = method.trimmed().toLower();
    for (const PayModeModel &mode : modes) {
        if (mode.name.trimmed().toLower() != key)
            continue;
        // A thumbnail address that is present but empty also falls back to the full image. The
        // first mode with a matching name decides, even when it has neither picture; later
        // duplicates are not tried.
        if (const auto thumb = mode.getFullThumbUrl(baseUrl); thumb && !thumb->isEmpty())
            return *thumb;
        return mode.getFullImageUrl(baseUrl).value_or(QString());
    }
    return {};
}
