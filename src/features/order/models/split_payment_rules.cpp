/*
 * Checks and sums split amounts as plain doubles, with one shared tolerance deciding both when a
 * sum pays the total and when a remainder is still open.
 */
#include "features/order/models/split_payment_rules.h"

#include <algorithm>
#include <cmath>

bool SplitPaymentRules::isSplitMethod(const QString &method) {
    return method.toLower().contains(QLatin1String("split"));
}

bool SplitPaymentRules::isValidAmount(double amount) {
    // Infinity would pass the comparison with 0, hence the finite test.
    return std::isfinite(amount) && amount >= 0;
}

bool SplitPaymentRules::allValid(const Amounts &amounts) {
    return std::all_of(amounts.cbegin(), amounts.cend(),
                       [](const QPair<QString, double> &entry) { return isValidAmount(entry.second); });
}

double SplitPaymentRules::sumOf(const Amounts &amounts) {
    double sum = 0;
    for (const auto &entry : amounts)
        sum += entry.second;
    return sum;
}

double SplitPaymentRules::remaining(double total, const Amounts &amounts) {
    // Overpaying also gives 0: a total of 10 with 12 split leaves nothing open, yet isBalanced()
    // refuses it.
    return std::max(0.0, total - sumOf(amounts));
}

bool SplitPaymentRules::isBalanced(double total, double sum) {
    return std::abs(total - sum) < tolerance;
}

bool SplitPaymentRules::leavesOpen(double remaining) {
    return remaining >= tolerance;
}
