#pragma once

#include <QList>
#include <QPair>
#include <QString>

// What makes a split payment: one amount of 0 or more per payment method, which together pay the
// order's total to within a thousandth of the currency.
class SplitPaymentRules {
public:
    // Payment method name and amount, in the order the cashier split them.
    using Amounts = QList<QPair<QString, double>>;

    // How far the amounts may miss the total and still pay it.
    static constexpr double tolerance = 0.001;

    // The method that stands for the split itself ("Split Pay"), not one of its parts.
    static bool isSplitMethod(const QString &method);
    // A finite amount of 0 or more.
    static bool isValidAmount(double amount);
    static bool allValid(const Amounts &amounts);
    // The plain sum of the amounts, in their order.
    static double sumOf(const Amounts &amounts);
    // What the amounts leave of the total; never below 0.
    static double remaining(double total, const Amounts &amounts);
    static bool isBalanced(double total, double sum);
    // Part of the total is still open: what counts as balanced leaves none.
    static bool leavesOpen(double remaining);
};
