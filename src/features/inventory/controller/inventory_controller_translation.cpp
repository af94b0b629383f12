/*
 * Connects the text fields and translate requests of the product, category and add-on forms to the
 * translation object of the field concerned. Each form's state owns the rules for when a
 * translation runs; the controller adds none, so a change there reaches typed edits and forced
 * requests alike.
 */
#include "features/inventory/controller/inventory_controller.h"

void InventoryController::onProductNameEnChanged(const QString &text) {
    m_productForm->nameTranslation()->onEnglishChanged(text);
}

void InventoryController::onProductDescEnChanged(const QString &text) {
    m_productForm->descTranslation()->onEnglishChanged(text);
}

void InventoryController::onCategoryNameEnChanged(const QString &text) {
    m_categoryScreen->nameTranslation()->onEnglishChanged(text);
}

void InventoryController::onAddonTitleEnChanged(const QString &text) {
    m_addonScreen->titleTranslation()->onEnglishChanged(text);
}

void InventoryController::onAddonDescEnChanged(const QString &text) {
    m_addonScreen->descTranslation()->onEnglishChanged(text);
}

// Not a coroutine itself: it passes on the pair's own task, which the caller awaits or spawns. The
// translate button's slot sends `force` as true.
QCoro::Task<void> InventoryController::translateProductName(bool force) {
    return m_productForm->nameTranslation()->translate(force);
}

QCoro::Task<void> InventoryController::translateProductDesc(bool force) {
    return m_productForm->descTranslation()->translate(force);
}

QCoro::Task<void> InventoryController::translateCategoryName(bool force) {
    return m_categoryScreen->nameTranslation()->translate(force);
}

QCoro::Task<void> InventoryController::translateAddonTitle(bool force) {
    return m_addonScreen->titleTranslation()->translate(force);
}

QCoro::Task<void> InventoryController::translateAddonDesc(bool force) {
    return m_addonScreen->descTranslation()->translate(force);
}
