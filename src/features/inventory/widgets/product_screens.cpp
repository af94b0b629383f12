/*
 * Forwards without state: widths are compared with the product form's limits, texts go to its
 * rules, and money goes to the currency service.
 */
#include "features/inventory/widgets/product_screens.h"

#include "core/services/currency_service.h"
#include "features/inventory/controller/product_form_screen_rules.h"

// A width equal to the limit still counts as narrow.
bool ProductScreens::isWide(double width) {
    return width > product_form_screen::wideFormAbove;
}

bool ProductScreens::hasTwoColumns(double width) {
    return width > product_form_screen::twoColumnsAbove;
}

// The cast hands QML a plain int.
int ProductScreens::addonRowBand(double width) {
    return int(product_form_screen::addonRowBand(width));
}

QString ProductScreens::numberInput(const QString &typed) {
    return product_form_screen::numberInput(typed);
}

QString ProductScreens::previewSource(const QString &path, const QString &base) {
    return product_form_screen::previewSource(path, base);
}

QString ProductScreens::currency() {
    return CurrencyService::current();
}

QString ProductScreens::money(double amount) {
    return CurrencyService::formatMoney(amount);
}
