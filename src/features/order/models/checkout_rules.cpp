/*
 * Holds checkout's decisions as functions without state: each result follows from the arguments
 * alone. Sources are recognised mostly by words in their lower-cased names, so renaming a source
 * in the store can change how checkout treats it.
 */
#include "features/order/models/checkout_rules.h"

#include "features/order/models/split_payment_rules.h"

#include <algorithm>

OrderSourceModel CheckoutRules::builtInDineInSource() {
    OrderSourceModel source;
    source.id = dineInCode;
    source.name = QStringLiteral("Dine In");
    source.name_ar = QStringLiteral("محلي");
    source.is_active = QStringLiteral("yes");
    source.sources_type = QStringLiteral("pos");
    return source;
}

OrderSourceModel CheckoutRules::dineInSourceOf(const QList<OrderSourceModel> &sources) {
    // The first match in list order wins, so an earlier source with "dine" in its name comes
    // before a later one that has the code.
    for (const OrderSourceModel &candidate : sources)
        if (candidate.name.toLower().contains(QLatin1String("dine")) || candidate.id == dineInCode)
            return candidate;
    return builtInDineInSource();
}

bool CheckoutRules::requiresDetailsForm(const OrderSourceModel &source) {
    const QString name = source.name.toLower();
    return name.contains(QLatin1String("dine")) || name.contains(QLatin1String("delivery")) ||
           name.contains(QLatin1String("take away")) || name.contains(QLatin1String("takeaway"));
}

bool CheckoutRules::isOnlineOrderType(const QString &orderType, const QList<OrderSourceModel> &sources) {
    for (const OrderSourceModel &source : sources) {
        // The name must match exactly, including case. Only the first source of that name is
        // asked; if it has no type, the loop ends and the words in the name decide.
        if (source.name != orderType)
            continue;
        if (source.sources_type)
            return *source.sources_type == QLatin1String("online");
        break;
    }
    const QString type = orderType.toLower();
    return type.contains(QLatin1String("cofe")) || type.contains(QLatin1String("deliveroo")) ||
           type.contains(QLatin1String("talabat"));
}

QString CheckoutRules::tableLabel(const QString &name, const QString &prefix) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return {};
    if (trimmed.toLower().startsWith(QLatin1String("table")) || trimmed.startsWith(QStringLiteral("طاولة")))
        return trimmed;
    // With the prefix "Table", "4" becomes "Table 4", while "table 4" was already returned as it
    // is.
    return prefix + QLatin1Char(' ') + trimmed;
}

double CheckoutRules::discountAmount(const QString &type, double value, double subtotal) {
    const double amount = type == QLatin1String("percentage") ? subtotal * value / 100 : value;
    // 15 percent of 80 gives 12, and a plain 100 on 80 is cut to 80. The inner maximum keeps the
    // upper bound from falling below 0, which std::clamp requires.
    return std::clamp(amount, 0.0, std::max(0.0, subtotal));
}

bool CheckoutRules::hasDiscount(double amount, double value, const QString &type) {
    return amount > 0 || value > 0 || !type.isEmpty();
}

QString CheckoutRules::splitMethodOf(const QList<PayModeModel> &modes) {
    // Returns the store's own spelling of the name, not a normalised one.
    for (const PayModeModel &mode : modes)
        if (SplitPaymentRules::isSplitMethod(mode.name))
            return mode.name;
    return QStringLiteral("split");
}
