/*
 * Turns the product screen's actions into work on the product form. The save, translation, picture
 * and add-on loading slots each build a coroutine and hand it to kit::spawn with a label for its
 * errors, so none of them reports a result to its caller; a finished save is announced by
 * productFormLeft instead. The add-on picker works on the list in m_addons: it is loaded on
 * opening, filtered into rows, and a picked id is looked up in it again.
 */
#include "core/platform/error_text.h"
#include "core/services/currency_service.h"
#include "features/inventory/controller/inventory_controller.h"
#include "features/inventory/inventory_log.h"
#include "kit/notices.h"
#include "kit/task.h"

#include <QVariantMap>

#include <exception>

void InventoryController::saveProductForm() {
    kit::spawn(saveAndLeaveProductForm(), QStringLiteral("Error saving product:"));
}

QCoro::Task<void> InventoryController::saveAndLeaveProductForm() {
    // Made before the wait because the controller may be destroyed while the save runs; checked
    // afterwards, so the signal is not sent from a dead object. A save that gives false keeps the
    // form open.
    kit::Liveness alive(this);
    auto saving = saveProduct();
    const bool saved = co_await std::move(saving);
    if (alive && saved)
        emit productFormLeft();
}

void InventoryController::translateProductNameNow() {
    kit::spawn(translateProductName(true), QStringLiteral("Error translating product name:"));
}

void InventoryController::translateProductDescNow() {
    kit::spawn(translateProductDesc(true), QStringLiteral("Error translating product description:"));
}

void InventoryController::chooseProductPicture() {
    kit::spawn(pickProductImage(), QStringLiteral("Error picking image:"));
}

void InventoryController::cropProductPicture() {
    kit::spawn(cropCurrentProductImage(), QStringLiteral("Error cropping image:"));
}

void InventoryController::openAddonPicker() {
    // A list that is already filled is shown as it is, and a running load is not doubled. A load
    // that brought nothing is tried again at the next opening.
    if (m_addons->items().isEmpty() && !m_isLoadingAddons)
        kit::spawn(fetchAddonsList(), QStringLiteral("Error fetching addons:"));
}

QVariantList InventoryController::addonPickerRows(const QString &search) const {
    const QString key = search.trimmed().toLower();
    QVariantList rows;
    for (const AddonModel &addon : m_addons->items()) {
        // A row stays when either title holds the search text, whatever its case: " Che " becomes
        // "che" and finds "Cheese". A blank search keeps the whole list.
        if (!key.isEmpty() && !addon.title.toLower().contains(key) && !addon.title_ar.toLower().contains(key))
            continue;
        rows.append(QVariantMap{
            {QStringLiteral("addonId"), addon.id},
            {QStringLiteral("name"), addon.title},
            {QStringLiteral("subtitle"),
             QStringLiteral("%1 • Limit: %2-%3").arg(addon.title_ar).arg(addon.min).arg(addon.max)},
            {QStringLiteral("amount"), CurrencyService::formatMoney(addon.price)}});
    }
    return rows;
}

void InventoryController::addExistingAddon(qint64 addonId) {
    for (const AddonModel &addon : m_addons->items()) {
        // Goes on until the id matches; an id that is not in the loaded list adds no row and shows
        // no notice.
        if (addon.id != addonId)
            continue;
        ProductAddonFormItem::Values values;
        values.name = addon.title;
        values.nameAr = addon.title_ar;
        values.price = addon.price;
        values.min = addon.min;
        values.max = addon.max;
        values.status = addon.status == 1 ? QStringLiteral("Active") : QStringLiteral("Inactive");
        addProductAddonItem(values);
        kit::Notice notice;
        notice.title = QStringLiteral("Addon Added");
        notice.message = QStringLiteral("Added \"%1\" to product addons").arg(addon.title);
        notice.background = QColor(0x38, 0x8E, 0x3C);
        notice.textColor = Qt::white;
        notice.durationMs = 2000;
        kit::Notices::instance().show(notice);
        return;
    }
}
