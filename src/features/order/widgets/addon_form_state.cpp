/*
 * Holds the live choices of an open add-on form and prices them as they change. The constructor
 * fills the state from the cart line when there is one; after that the propose and tick methods
 * change it and emit changed, on which the bound quantity and total text are read again. Add-on
 * choices live in one ordered list of id and quantity, where an entry of 0 stays but is skipped by
 * both the total and the choice. Submitting turns that state into joined text, keeps it, and then
 * signals.
 */
#include "features/order/widgets/addon_form_state.h"

#include "core/services/currency_service.h"
#include "features/order/widgets/cart_line_rules.h"
#include "kit/translator.h"

#include <QVariantMap>

namespace {

// Two blank names say nothing about the add-ons being the same.
bool sameName(const QString &a, const QString &b) {
    return !a.isEmpty() && a == b;
}

} // namespace

AddonFormState::AddonFormState(ProductModel product, std::optional<ProductModel> cartItem, qint64 maxQuantity,
                               QObject *parent)
    : QObject(parent)
    , m_product(std::move(product))
    , m_cartItem(std::move(cartItem))
    , m_maxQuantity(maxQuantity) {
    // Seeding comes after the member initialisers because it looks up ids in m_product.
    if (m_cartItem)
        seedFromLine(*m_cartItem);
}

void AddonFormState::seedFromLine(const ProductModel &line) {
    m_quantity = line.cartQuantity;
    m_note = CartLineRules::cleanNote(line.specialRequest.value_or(QString()));
    // The line's chosen ids are its choice; a line added without any carries the whole offered list
    // as records, which says nothing about what was chosen.
    const QStringList ids = line.selectedAddonIds.value_or(QStringList());
    // Ids and quantities are paired by position alone, so an id that is skipped must not shift the
    // index.
    const QStringList quantities = line.selectedAddonQtys.value_or(QStringList());
    for (int i = 0; i < ids.size(); ++i) {
        bool isNumber = false;
        const qint64 id = ids.at(i).trimmed().toLongLong(&isNumber);
        if (!isNumber)
            continue;
        // A missing or unreadable quantity counts as 1: ids 7 and 9 with the single quantity "2"
        // give 7 twice and 9 once.
        const QString quantityText = i < quantities.size() ? quantities.at(i) : QStringLiteral("1");
        bool quantityIsNumber = false;
        const qint64 quantity = quantityText.trimmed().toLongLong(&quantityIsNumber);
        setAddonQuantity(offeredIdFor(id, line), quantityIsNumber ? quantity : 1);
    }
}

// Maps a chosen id to the one the form offers, so that the edit shows it as selected. If the line
// records 12 as "Cheese" and the product offers "Cheese" as 40, the result is 40; a match in
// either language is enough. With no match the id is kept, so it still goes out with the choice,
// although the total adds no price for it.
qint64 AddonFormState::offeredIdFor(qint64 chosenId, const ProductModel &line) const {
    if (offered(chosenId))
        return chosenId;
    // The line's record of that id may name an add-on the catalogue keeps under another id.
    for (const AddonModel &record : line.addons) {
        if (record.id != chosenId)
            continue;
        for (const AddonModel &addon : m_product.addons) {
            if (sameName(addon.title, record.title) || sameName(addon.title_ar, record.title_ar))
                return addon.id;
        }
    }
    return chosenId;
}

QVariantList AddonFormState::addons() const {
    QVariantList list;
    for (const AddonModel &addon : m_product.addons) {
        list.append(QVariantMap{
            {QStringLiteral("id"), addon.id},
            {QStringLiteral("name"), addon.localizedTitle(kit::Translator::instance().languageCode())},
            {QStringLiteral("priceText"), CurrencyService::formatMoney(addon.price)},
            {QStringLiteral("max"), addon.max}});
    }
    return list;
}

// The pointer leads into m_product's own list, so it holds only while that list is unchanged; null
// means the add-on is not offered.
const AddonModel *AddonFormState::offered(qint64 addonId) const {
    for (const AddonModel &addon : m_product.addons) {
        if (addon.id == addonId)
            return &addon;
    }
    return nullptr;
}

// Add-on quantities are for the whole line and are not multiplied by the item quantity: 2 items at
// 2.000 with 3 add-ons at 0.500 come to 5.500.
double AddonFormState::total() const {
    double sum = m_product.getEffectivePrice() * double(m_quantity);
    for (const auto &[id, quantity] : m_addonQuantities) {
        if (quantity <= 0)
            continue;
        if (const AddonModel *addon = offered(id))
            sum += addon->price * double(quantity);
    }
    return sum;
}

QString AddonFormState::totalText() const {
    return CurrencyService::formatMoney(total());
}

int AddonFormState::addonQuantity(qint64 addonId) const {
    for (const auto &[id, quantity] : m_addonQuantities) {
        if (id == addonId)
            return int(quantity);
    }
    return 0;
}

// Replaces in place, so an add-on keeps its first position and has one entry at most. It emits
// nothing; callers that change a shown form must emit changed themselves.
void AddonFormState::setAddonQuantity(qint64 addonId, qint64 quantity) {
    for (auto &entry : m_addonQuantities) {
        if (entry.first == addonId) {
            entry.second = quantity;
            return;
        }
    }
    m_addonQuantities.append({addonId, quantity});
}

void AddonFormState::setTicked(qint64 addonId, bool ticked) {
    setAddonQuantity(addonId, ticked ? 1 : 0);
    emit changed();
}

bool AddonFormState::proposeAddonQuantity(qint64 addonId, int quantity) {
    const AddonModel *addon = offered(addonId);
    const qint64 max = addon ? addon->max : 0;
    // With a max of 3, 3 is taken and 4 refused; a refusal leaves the state alone and emits no
    // signal.
    if (quantity < 0 || (max > 0 && quantity > max))
        return false;
    setAddonQuantity(addonId, quantity);
    emit changed();
    return true;
}

bool AddonFormState::proposeQuantity(int quantity) {
    if (quantity < 1 || quantity > m_maxQuantity)
        return false;
    m_quantity = quantity;
    emit changed();
    return true;
}

// Both lists grow in the same pass, which keeps them aligned for seedFromLine's pairing by
// position. Entries 7×2, 9×0 and 12×1 give "7,12" and "2,1"; the note comes from the argument, not
// from m_note.
AddonFormState::Choice AddonFormState::choice(const QString &noteText) const {
    QStringList ids;
    QStringList quantities;
    for (const auto &[id, quantity] : m_addonQuantities) {
        if (quantity <= 0)
            continue;
        ids.append(QString::number(id));
        quantities.append(QString::number(quantity));
    }
    return {ids.join(QLatin1Char(',')), quantities.join(QLatin1Char(',')), m_quantity, noteText.trimmed()};
}

void AddonFormState::submit(const QString &noteText) {
    // Stored before the signal, so that a directly connected slot already finds it in submitted().
    m_submitted = choice(noteText);
    emit choiceSubmitted();
}
