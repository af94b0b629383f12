/*
 * Backs the add-item dialog with values read from the table cart on every call, keeping just the
 * table and a guarded controller pointer of its own. The controller's two change signals are
 * passed on as `changed`, which makes QML read the properties again. A search fills the hits,
 * `choose` picks one by its row, the toggles and quantity shape it, and `submit` sends it. With no
 * controller the getters fall back to empty, false, zero or one, and the actions do nothing.
 */
#include "features/tables/widgets/add_table_item_dialog_state.h"

#include "core/services/currency_service.h"
#include "features/tables/controller/table_cart_controller.h"
#include "features/tables/widgets/table_label.h"
#include "kit/task.h"

#include <QVariantMap>

AddTableItemDialogState::AddTableItemDialogState(RestaurantTableModel table, TableCartController *controller,
                                                 QObject *parent)
    : QObject(parent)
    , m_table(std::move(table))
    , m_controller(controller) {
    if (!m_controller)
        return;
    connect(m_controller, &TableCartController::addItemChanged, this, &AddTableItemDialogState::changed);
    connect(m_controller, &TableCartController::busyChanged, this, &AddTableItemDialogState::changed);
    // Comes after the connections, so a change signalled while the controller resets already
    // reaches the dialog.
    m_controller->startAddItem();
}

QVariantList AddTableItemDialogState::results() const {
    QVariantList hits;
    if (!m_controller)
        return hits;
    for (const MenuSearchItemModel &hit : m_controller->menuSearchResults())
        hits.append(QVariantMap{{QStringLiteral("title"), hit.title},
                                {QStringLiteral("priceText"), CurrencyService::formatMoney(hit.price)},
                                {QStringLiteral("hasSubproducts"), hit.hasSubproducts}});
    return hits;
}

bool AddTableItemDialogState::isSearching() const {
    return m_controller && m_controller->isSearchingMenu();
}

bool AddTableItemDialogState::hasRecipe() const {
    return m_controller && m_controller->selectedRecipe().has_value();
}

QString AddTableItemDialogState::recipeTitle() const {
    return hasRecipe() ? m_controller->selectedRecipe()->title : QString();
}

QString AddTableItemDialogState::recipePriceText() const {
    return hasRecipe() ? CurrencyService::formatMoney(m_controller->selectedRecipe()->price) : QString();
}

// Without a controller this is 1, not 0, so the stepper still shows a plausible count.
int AddTableItemDialogState::quantity() const {
    return m_controller ? int(m_controller->addQuantity()) : 1;
}

QVariantList AddTableItemDialogState::options() const {
    QVariantList entries;
    if (!m_controller)
        return entries;
    // `chosen` is worked out by looking each id up in the selected ids, so a toggle shows once
    // `changed` makes QML rebuild this list.
    for (const SubproductOptionModel &option : m_controller->subproductOptions())
        entries.append(QVariantMap{
            {QStringLiteral("id"), option.id},
            {QStringLiteral("name"), option.name},
            {QStringLiteral("priceText"), QStringLiteral("+ ") + CurrencyService::formatMoney(option.price)},
            {QStringLiteral("chosen"), m_controller->selectedSubproductIds().contains(option.id)}});
    return entries;
}

bool AddTableItemDialogState::isLoadingSubproducts() const {
    return m_controller && m_controller->isLoadingSubproducts();
}

QString AddTableItemDialogState::totalText() const {
    return CurrencyService::formatMoney(m_controller ? m_controller->addTotal() : 0);
}

bool AddTableItemDialogState::isAdding() const {
    return m_controller && m_controller->isAddingItem();
}

void AddTableItemDialogState::search(const QString &text) {
    if (m_controller)
        kit::spawn(m_controller->searchMenuItems(text), QStringLiteral("Error searching menu items: "));
}

// The index counts into the hits as they are now: with 3 hits, 0 to 2 are taken, while -1 or 3
// does nothing.
void AddTableItemDialogState::choose(int index) {
    if (!m_controller || index < 0 || index >= m_controller->menuSearchResults().size())
        return;
    kit::spawn(m_controller->selectRecipeForAdd(m_controller->menuSearchResults().at(index)),
               QStringLiteral("Error loading sub-products: "));
}

void AddTableItemDialogState::toggle(qint64 subproductId) {
    if (m_controller)
        m_controller->toggleSubproduct(subproductId);
}

void AddTableItemDialogState::increment() {
    if (m_controller)
        m_controller->setAddQuantity(m_controller->addQuantity() + 1);
}

// No lower limit is applied here: from 1 this passes 0, and any limit is up to setAddQuantity.
void AddTableItemDialogState::decrement() {
    if (m_controller)
        m_controller->setAddQuantity(m_controller->addQuantity() - 1);
}

void AddTableItemDialogState::back() {
    if (m_controller)
        m_controller->clearSelectedRecipe();
}

void AddTableItemDialogState::submit() {
    kit::spawn(submitChoice(), QStringLiteral("Error adding item to table: "));
}

QCoro::Task<bool> AddTableItemDialogState::submitChoice() {
    // A second press while an add is running returns false and sends nothing, so one choice is not
    // added twice.
    if (!m_controller || m_controller->isAddingItem())
        co_return false;
    // Taken before the wait, because the dialog may close and this object be deleted meanwhile.
    // After it, only locals are used unless `alive` still holds.
    const kit::Liveness alive(this);
    auto request = m_controller->submitAddItemToTable(m_table);
    const bool done = co_await std::move(request);
    if (alive && done)
        emit added();
    co_return done;
}
