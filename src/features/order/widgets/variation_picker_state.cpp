/*
 * Holds the choices made in the product picker and turns them into one cart command. Construction
 * prefills them from a cart line or from defaults. Each attribute pick then updates the list of
 * attribute and value pairs, adjusts the other pairs to it, and resolves the pairs to a variation,
 * on which price, stock, image and quantity limit depend. The pairs are the source and the
 * selected variation is derived from them, so a change to the pairs must be followed by
 * resolveVariation(). The display methods compute their texts and maps on each call, and the
 * changed signal tells the screens to read again.
 */
#include "features/order/widgets/variation_picker_state.h"

#include "core/platform/app_settings.h"
#include "core/services/currency_service.h"
#include "features/order/controller/order_controller.h"
#include "kit/translator.h"

#include <QMap>

#include <cmath>

namespace {

// The status text alone decides here, whatever the quantity says: a variation with 5 pieces and
// this status still counts as sold out.
bool isOutOfStockStatus(const GarmentVariationModel &variation) {
    return variation.stockStatus.toLower() == QLatin1String("out_of_stock");
}

bool holdsPair(const GarmentVariationModel &variation, qint64 attributeId, qint64 valueId) {
    return std::any_of(variation.attributes.cbegin(), variation.attributes.cend(),
                       [&](const VariationAttributeModel &pair) {
                           return pair.attributeId == attributeId && pair.attributeValueId == valueId;
                       });
}

// Gives matchesSelection() the form it takes. A repeated key would keep its last value, but the
// selection holds one entry per attribute, so nothing is lost.
QMap<qint64, qint64> asMap(const QList<QPair<qint64, qint64>> &entries) {
    QMap<qint64, qint64> map;
    for (const auto &[key, value] : entries)
        map.insert(key, value);
    return map;
}

// The line's own field wins over its attached variation. Zero means no known id, which is why
// callers test for an id above zero before they match on it.
qint64 lineVariationId(const ProductModel &line) {
    if (line.variationId)
        return *line.variationId;
    return line.selectedVariation ? line.selectedVariation->variationId : 0;
}

QString lineVariationSku(const ProductModel &line) {
    if (line.variationSku)
        return *line.variationSku;
    return line.selectedVariation ? line.selectedVariation->sku : QString();
}

bool sameText(const QString &left, const QString &right) {
    return left.compare(right, Qt::CaseInsensitive) == 0;
}

QString translatedCapitals(const char *key) {
    return kit::Translator::instance().text(QLatin1String(key)).toUpper();
}

// Three is the last count shown as low: 0 gives "OUT OF STOCK", 3 gives "LOW STOCK (3)" and 4
// gives "4 IN STOCK". phoneColourLine() uses the same limits with other capitals, so change both
// together.
QString phoneValueLine(qint64 stock) {
    if (stock < 1)
        return QStringLiteral("OUT OF STOCK");
    if (stock <= 3)
        return QStringLiteral("LOW STOCK (") + QString::number(stock) + QLatin1Char(')');
    return QString::number(stock) + QStringLiteral(" IN STOCK");
}

QString phoneColourLine(qint64 stock) {
    if (stock < 1)
        return QStringLiteral("OUT OF STOCK");
    if (stock <= 3)
        return QStringLiteral("Low Stock (") + QString::number(stock) + QLatin1Char(')');
    return QString::number(stock) + QStringLiteral(" In Stock");
}

} // namespace

VariationPickerState::VariationPickerState(ProductModel product, bool isEdit,
                                           std::optional<ProductModel> cartItem, OrderController *engine,
                                           QObject *parent)
    : QObject(parent)
    , m_product(std::move(product))
    , m_isEdit(isEdit)
    , m_cartItem(std::move(cartItem))
    , m_engine(engine) {
    // Needs the product, cart item and engine already in place, because it reads all three to find
    // the line to start from.
    prefill();
    // The confirm word and the add-on names follow a language switch made while the picker is open.
    connect(&kit::Translator::instance(), &kit::Translator::languageChanged, this,
            &VariationPickerState::changed);
}

// Reads a label such as "#FF0000" as a hexadecimal colour. A missing, blank or unreadable label
// gives grey, so a swatch can still be drawn.
QRgb VariationPickerState::swatchColour(const std::optional<QString> &label) {
    constexpr QRgb grey = 0xFF9E9E9E;
    if (!label)
        return grey;
    QString digits = *label;
    digits.remove(QLatin1Char('#'));
    digits = digits.trimmed();
    if (digits.isEmpty())
        return grey;
    bool ok = false;
    // The leading "FF" makes a six-digit colour opaque: "#00FF00" becomes "FF00FF00". With eight
    // digits the label brings its own alpha, and the mask drops the added "FF" again.
    const qulonglong number = (QStringLiteral("FF") + digits).toULongLong(&ok, 16);
    return ok ? QRgb(number & 0xFFFFFFFFu) : grey;
}

// Undoes the sRGB gamma for each channel before weighting it, because the weights hold for linear
// light. They add up to 1, so black gives 0 and white gives 1. Alpha plays no part.
double VariationPickerState::relativeLuminance(QRgb colour) {
    auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) + 0.0722 * linear(qBlue(colour));
}

int VariationPickerState::discountPercentOf(double base, double effective) {
    // Also keeps a zero base away from the division below. An effective price equal to or above
    // the base is no discount.
    if (!(base > effective) || base <= 0)
        return 0;
    // Rounds to the nearest whole percent: a base of 200 with an effective price of 150 gives 25,
    // and 3 with 2 gives 33.
    return int(std::round((base - effective) / base * 100));
}

// --- opening

std::optional<ProductModel> VariationPickerState::prefillLine() const {
    // The line handed in for editing wins. Otherwise the first cart line of the same product is
    // taken, whatever its variation, so reopening a product starts from what is already in the
    // cart.
    if (m_cartItem)
        return m_cartItem;
    for (const ProductModel &line : cartLines())
        if (line.id == m_product.id)
            return line;
    return std::nullopt;
}

// Takes quantity, note and add-ons from the line first, then its variation. When the line yields
// no variation, those three stay and only the selection falls back to the defaults, which may
// still adjust the quantity to the variation they pick.
void VariationPickerState::prefill() {
    const std::optional<ProductModel> line = prefillLine();
    if (line) {
        m_quantity = line->cartQuantity >= 1 ? line->cartQuantity : 1;
        // Strips the ", pos" marker wherever it occurs, so the field shows just the rest of the
        // note.
        m_note = line->specialRequest.value_or(QString()).remove(QStringLiteral(", pos")).trimmed();
        prefillAddons(*line);
        if (std::optional<GarmentVariationModel> variation = lineVariation(*line)) {
            m_selectedVariation = variation;
            const QMap<qint64, qint64> pairs = variation->attributeMap();
            for (auto it = pairs.cbegin(); it != pairs.cend(); ++it)
                m_selectedAttributes.append({it.key(), it.value()});
            // Looks the pairs up again among the product's current variations, so price and stock
            // come from the product and not from the line's older copy. If none matches any more,
            // no variation stays selected.
            resolveVariation();
            return;
        }
    }
    initDefaultSelection();
}

// Finds the line's variation by falling back from the strongest evidence to the weakest: its
// attached variation if that has pairs, then the id, the SKU and last the attribute summary. Each
// step runs only when the earlier ones found nothing. The two text comparisons ignore case.
std::optional<GarmentVariationModel> VariationPickerState::lineVariation(const ProductModel &line) const {
    if (line.selectedVariation && !line.selectedVariation->attributes.isEmpty())
        return line.selectedVariation;
    // A variation without pairs selects nothing: the product's own variation replaces it.
    std::optional<GarmentVariationModel> variation;
    const QList<GarmentVariationModel> &variations = m_product.variations;
    const qint64 id = lineVariationId(line);
    const QString sku = lineVariationSku(line);
    const QString summary = line.variationAttributesSummary.value_or(QString());
    auto firstWhere = [&](auto &&holds) -> std::optional<GarmentVariationModel> {
        for (const GarmentVariationModel &candidate : variations)
            if (holds(candidate))
                return candidate;
        return std::nullopt;
    };
    if (id > 0)
        variation = firstWhere([&](const GarmentVariationModel &v) { return v.variationId == id; });
    if (!variation && !sku.isEmpty())
        variation = firstWhere([&](const GarmentVariationModel &v) { return sameText(v.sku, sku); });
    if (!variation && !summary.isEmpty())
        variation = firstWhere(
            [&](const GarmentVariationModel &v) { return sameText(v.attributeSummary(), summary); });
    return variation;
}

// Restores the add-on quantities from one of two forms a line can have: full add-on entries, or
// separate lists of ids and quantities. The entries win, and the lists are then not read at all.
void VariationPickerState::prefillAddons(const ProductModel &line) {
    if (!line.addons.isEmpty()) {
        const QList<AddonModel> offered = effectiveAddons();
        for (const AddonModel &chosen : line.addons) {
            auto firstWhere = [&](auto &&same) -> const AddonModel * {
                for (const AddonModel &candidate : offered)
                    if (same(candidate))
                        return &candidate;
                return nullptr;
            };
            // The id is tried against the whole offer before any title, so a weaker title match
            // cannot win over the right id. An add-on that matches nothing on offer is dropped.
            const AddonModel *match = firstWhere([&](const AddonModel &a) { return a.id == chosen.id; });
            if (!match)
                match = firstWhere([&](const AddonModel &a) { return a.title == chosen.title; });
            if (!match)
                match = firstWhere([&](const AddonModel &a) { return a.title_ar == chosen.title_ar; });
            if (match)
                setAddonQuantity(match->id, chosen.qty >= 1 ? chosen.qty : 1);
        }
        return;
    }
    const QStringList ids = line.selectedAddonIds.value_or(QStringList());
    const QStringList quantities = line.selectedAddonQtys.value_or(QStringList());
    // The two lists belong together by position. Ids 5 and 7 with the single quantity 2 give two
    // of add-on 5 and one of add-on 7. An id that is not a number is skipped, and an unreadable
    // quantity counts as 1.
    for (qsizetype index = 0; index < ids.size(); ++index) {
        bool idOk = false;
        const qint64 id = ids.at(index).toLongLong(&idOk);
        if (!idOk)
            continue;
        bool quantityOk = false;
        const qint64 quantity =
            (index < quantities.size() ? quantities.at(index) : QStringLiteral("1")).toLongLong(&quantityOk);
        setAddonQuantity(id, quantityOk ? quantity : 1);
    }
}

// Chooses a first selection when no cart line supplies one. Without attributes to choose from, it
// takes the first variation, or a stand-alone default for a product that has none.
void VariationPickerState::initDefaultSelection() {
    const QList<AttributeModel> attributes = effectiveAttributes();
    if (attributes.isEmpty()) {
        if (!m_product.variations.isEmpty()) {
            m_selectedVariation = m_product.variations.first();
            for (const VariationAttributeModel &pair : m_selectedVariation->attributes)
                setSelected(pair.attributeId, pair.attributeValueId);
        } else {
            m_selectedVariation = createDefaultVariation();
        }
        return;
    }
    // Takes the first value with stock under what is selected so far, or the first value when all
    // are sold out, so the attribute still shows a choice.
    auto selectFirstInStock = [this](const AttributeModel &attribute) {
        if (attribute.values.isEmpty())
            return;
        for (const AttributeValueModel &value : attribute.values) {
            if (stockForValue(attribute.attribute_id, value.id) >= 1) {
                setSelected(attribute.attribute_id, value.id);
                return;
            }
        }
        setSelected(attribute.attribute_id, attribute.values.first().id);
    };
    const std::optional<AttributeModel> colour = colourOf(attributes);
    if (colour && !colour->values.isEmpty()) {
        // The first colour is taken even when sold out, and before the other attributes, because
        // stockForValue() counts only variations that fit the pairs already selected. With red
        // chosen, size S at 0 and size M at 4, the size becomes M.
        setSelected(colour->attribute_id, colour->values.first().id);
        for (const AttributeModel &attribute : attributes)
            if (!attribute.isColorAttribute())
                selectFirstInStock(attribute);
    } else {
        for (const AttributeModel &attribute : attributes)
            selectFirstInStock(attribute);
    }
    resolveVariation();
    if (hasVariationStock()) {
        // If this variation is already in the cart, the picker starts at that line's quantity,
        // because confirming will update the line and not add to it.
        const std::optional<ProductModel> line = findCartItemForVariation(m_selectedVariation);
        if (line && line->cartQuantity >= 1)
            m_quantity = line->cartQuantity;
        clampQuantity();
    }
}

// Derives the selected variation from the pairs; the first match in product order wins. Without a
// match, a product with variations is left with none selected, which confirmCommand() refuses,
// while a product without variations gets the default one.
void VariationPickerState::resolveVariation() {
    const QMap<qint64, qint64> selection = asMap(m_selectedAttributes);
    for (const GarmentVariationModel &variation : m_product.variations) {
        if (variation.matchesSelection(selection)) {
            m_selectedVariation = variation;
            return;
        }
    }
    if (m_product.variations.isEmpty())
        m_selectedVariation = createDefaultVariation();
    else
        m_selectedVariation.reset();
}

GarmentVariationModel VariationPickerState::createDefaultVariation() const {
    GarmentVariationModel variation;
    const bool active = m_product.is_active.toLower() == QLatin1String("yes");
    // Id 0 marks the variation as made up: wideCodeLine() then shows the product's code, and the
    // cart search does not compare ids.
    variation.variationId = 0;
    variation.sku = m_product.sku_no.value_or(QString());
    variation.price = m_product.price;
    variation.offerPrice = m_product.offer_price;
    // Says only whether the product is active. It does not limit the quantity, because
    // maxSelectableQuantity() ignores the selected variation when the product has no variations.
    variation.quantity = active ? 1 : 0;
    variation.stockStatus = active ? QStringLiteral("in_stock") : QStringLiteral("out_of_stock");
    return variation;
}

// --- the pick

QList<AttributeModel> VariationPickerState::effectiveAttributes() const {
    if (!m_product.attributes.isEmpty())
        return m_product.attributes;
    if (m_product.variations.isEmpty())
        return {};
    // Rebuilds the attributes from the pairs of the variations, so a product delivered without an
    // attribute list can still be picked from.
    return ProductModel::mergeMissingAttributes({}, m_product.variations);
}

QList<AddonModel> VariationPickerState::effectiveAddons() const {
    if (!m_product.addons.isEmpty())
        return m_product.addons;
    // When editing a line whose product brings no add-ons, the line's own are offered, so the ones
    // chosen earlier stay visible and priced.
    if (m_cartItem && !m_cartItem->addons.isEmpty())
        return m_cartItem->addons;
    return {};
}

std::optional<AttributeModel> VariationPickerState::colourOf(const QList<AttributeModel> &attributes) const {
    for (const AttributeModel &attribute : attributes)
        if (attribute.isColorAttribute())
            return attribute;
    return std::nullopt;
}

std::optional<qint64> VariationPickerState::selectedValue(qint64 attributeId) const {
    for (const auto &[key, value] : m_selectedAttributes)
        if (key == attributeId)
            return value;
    return std::nullopt;
}

// Replaces the value in place or appends a new pair. This keeps one value per attribute, which
// selectedValue() and asMap() rely on. It neither resolves the variation nor emits a signal;
// callers do that.
void VariationPickerState::setSelected(qint64 attributeId, qint64 valueId) {
    for (auto &entry : m_selectedAttributes) {
        if (entry.first == attributeId) {
            entry.second = valueId;
            return;
        }
    }
    m_selectedAttributes.append({attributeId, valueId});
}

// Tells how much could be bought if this value were picked and the rest of the selection stayed.
// The result depends on the current pairs, so every pick can change the figures of the other
// attributes.
qint64 VariationPickerState::stockForValue(qint64 attributeId, qint64 valueId) const {
    if (m_product.isQtyNotTracked())
        return untrackedValueStock;
    if (m_product.variations.isEmpty()) {
        bool ok = false;
        // Without variations, each value reports the product's own stock. A missing or unreadable
        // quantity counts as 99.
        const qint64 stock = m_product.quantity.value_or(QStringLiteral("99")).toLongLong(&ok);
        return ok ? stock : 99;
    }
    qint64 sum = 0;
    for (const GarmentVariationModel &variation : m_product.variations) {
        if (isOutOfStockStatus(variation) || (!variation.isQtyNotTracked() && variation.quantity <= 0))
            continue;
        if (!holdsPair(variation, attributeId, valueId))
            continue;
        const bool holdsRest = std::all_of(m_selectedAttributes.cbegin(), m_selectedAttributes.cend(),
                                           [&](const QPair<qint64, qint64> &entry) {
                                               // The asked attribute's current value is left out,
                                               // since the asked value would replace it. With red
                                               // and S selected, asking for M counts red M with 3
                                               // pieces but not blue M with 5, which gives 3.
                                               return entry.first == attributeId ||
                                                      holdsPair(variation, entry.first, entry.second);
                                           });
        if (holdsRest)
            sum += variation.quantity;
    }
    return sum;
}

// Applies one pick in a fixed order: store the pair, adjust the other pairs around it, resolve the
// variation, then settle the quantity. The adjusting steps read the stored pair, and the quantity
// needs the resolved variation.
void VariationPickerState::selectAttribute(qint64 attributeId, qint64 valueId) {
    // Remembers the variation by id and SKU, so that a pick which ends on the same one can be told
    // apart and keeps the quantity already entered.
    const std::optional<QPair<qint64, QString>> before =
        m_selectedVariation
            ? std::optional(qMakePair(m_selectedVariation->variationId, m_selectedVariation->sku))
            : std::nullopt;
    setSelected(attributeId, valueId);
    const QList<AttributeModel> attributes = effectiveAttributes();
    const std::optional<AttributeModel> colour = colourOf(attributes);
    // A colour pick keeps the colour and lets the other attributes follow its stock. Any other
    // pick looks for the nearest existing combination, which may change the colour too.
    if (colour && colour->attribute_id == attributeId)
        settleAfterColour(attributes);
    else
        scoreSelection(attributeId, valueId, colour);
    resolveVariation();
    if (hasVariationStock()) {
        const std::optional<QPair<qint64, QString>> after =
            m_selectedVariation
                ? std::optional(qMakePair(m_selectedVariation->variationId, m_selectedVariation->sku))
                : std::nullopt;
        if (after != before) {
            const std::optional<ProductModel> line = findCartItemForVariation(m_selectedVariation);
            // A new variation takes the quantity of its own cart line, or 1, and does not inherit
            // the count entered for the previous one.
            m_quantity = line && line->cartQuantity >= 1 ? line->cartQuantity : 1;
        }
        clampQuantity();
    }
    emit changed();
}

// When no variation matches the new pairs exactly, moves the selection to the closest variation
// that holds the value just picked. That value is never given up; the others may change.
void VariationPickerState::scoreSelection(qint64 attributeId, qint64 valueId,
                                          const std::optional<AttributeModel> &colour) {
    const QMap<qint64, qint64> selection = asMap(m_selectedAttributes);
    const QList<GarmentVariationModel> &variations = m_product.variations;
    if (std::any_of(variations.cbegin(), variations.cend(),
                    [&](const GarmentVariationModel &v) { return v.matchesSelection(selection); }))
        return;
    const GarmentVariationModel *winner = nullptr;
    int best = -1;
    for (const GarmentVariationModel &variation : variations) {
        if (!holdsPair(variation, attributeId, valueId))
            continue;
        const bool outOfStock =
            isOutOfStockStatus(variation) || (!variation.isQtyNotTracked() && variation.quantity < 1);
        // Being in stock is worth 20, a kept colour 50 and any other kept value 10. With red, M
        // and cotton selected and L picked, a sold-out red L in silk scores 150 and a blue L in
        // cotton in stock 130, so the red one wins.
        int score = outOfStock ? 100 : 120;
        for (const auto &[key, value] : m_selectedAttributes) {
            if (key != attributeId && holdsPair(variation, key, value))
                score += colour && key == colour->attribute_id ? 50 : 10;
        }
        // The strict comparison leaves a tie to the variation listed first.
        if (score > best) {
            best = score;
            winner = &variation;
        }
    }
    // No variation has the picked value at all: the pairs stay as they are, and resolveVariation()
    // then finds no match.
    if (!winner)
        return;
    // Cleared first, so that no pair from the old selection is left beside the winner's and keeps
    // it from matching.
    m_selectedAttributes.clear();
    for (const VariationAttributeModel &pair : winner->attributes)
        setSelected(pair.attributeId, pair.attributeValueId);
}

// Fits the other attributes to a new colour, one after the other. Each change is stored at once,
// so later attributes are checked against the values already settled.
void VariationPickerState::settleAfterColour(const QList<AttributeModel> &attributes) {
    for (const AttributeModel &attribute : attributes) {
        if (attribute.isColorAttribute() || attribute.values.isEmpty())
            continue;
        const std::optional<qint64> current = selectedValue(attribute.attribute_id);
        // A value that still has stock in the new colour is kept, so changing the colour does not
        // needlessly change the size.
        if (current && stockForValue(attribute.attribute_id, *current) >= 1)
            continue;
        // Used when nothing is in stock, so the attribute keeps a value and the screen can show it
        // as sold out.
        qint64 chosen = attribute.values.first().id;
        for (const AttributeValueModel &value : attribute.values) {
            if (stockForValue(attribute.attribute_id, value.id) >= 1) {
                chosen = value.id;
                break;
            }
        }
        setSelected(attribute.attribute_id, chosen);
    }
}

// Decides whether stock is judged by variation. Both parts matter: a product marked as having
// variations but listing none is handled as a plain product.
bool VariationPickerState::hasVariationStock() const {
    return m_product.isVariationProduct() && !m_product.variations.isEmpty();
}

void VariationPickerState::clampQuantity() {
    const qint64 limit = maxSelectableQuantity();
    // Only ever lowers the quantity: 5 with a limit of 3 becomes 3. A limit of 0 leaves it alone,
    // so it does not drop to zero; confirmCommand() refuses the sold-out variation instead.
    if (limit > 0 && limit < m_quantity)
        m_quantity = limit;
}

qint64 VariationPickerState::maxSelectableQuantity() const {
    if (!hasVariationStock() || !m_selectedVariation || m_selectedVariation->isQtyNotTracked())
        return untrackedLimit;
    return m_selectedVariation->quantity;
}

double VariationPickerState::baseUnitPrice() const {
    return m_selectedVariation ? m_selectedVariation->effectivePrice() : m_product.getEffectivePrice();
}

double VariationPickerState::calculatedTotal() const {
    // The product quantity multiplies the unit price only; add-ons count by their own quantity.
    // Two pieces at 10 with three add-ons at 1.5 give 20 + 4.5 = 24.5.
    double total = baseUnitPrice() * double(m_quantity);
    const QList<AddonModel> offered = effectiveAddons();
    for (const auto &[id, quantity] : m_addonQuantities) {
        if (quantity <= 0)
            continue;
        const auto addon =
            std::find_if(offered.cbegin(), offered.cend(),
                         [id = id](const AddonModel &candidate) { return candidate.id == id; });
        // An add-on that is no longer offered has no known price and adds nothing.
        if (addon != offered.cend())
            total += addon->price * double(quantity);
    }
    return total;
}

std::optional<QString> VariationPickerState::resolvedImageUrl(const QString &baseUrl) const {
    // A variation without its own picture falls back to the product's.
    if (m_selectedVariation && !m_selectedVariation->image.value_or(QString()).isEmpty())
        return m_selectedVariation->getFullImageUrl(baseUrl);
    return m_product.getFullImageUrl(baseUrl);
}

QList<ProductModel> VariationPickerState::cartLines() const {
    return m_engine ? m_engine->cartItems()->items() : QList<ProductModel>();
}

std::optional<ProductModel>
VariationPickerState::findCartItemForVariation(const std::optional<GarmentVariationModel> &variation) const {
    if (!variation || !m_engine)
        return std::nullopt;
    // The engine's own search comes first. The loop below is a fallback that tests each line of
    // this product by id, SKU and summary before going on to the next line.
    if (std::optional<ProductModel> found = m_engine->findCartItemForVariation(m_product.id, *variation))
        return found;
    const QList<ProductModel> lines = cartLines();
    for (const ProductModel &line : lines) {
        if (line.id != m_product.id)
            continue;
        if (variation->variationId > 0 && lineVariationId(line) == variation->variationId)
            return line;
        if (!variation->sku.isEmpty() && sameText(lineVariationSku(line), variation->sku))
            return line;
        if (sameText(line.variationAttributesSummary.value_or(QString()), variation->attributeSummary()))
            return line;
    }
    return std::nullopt;
}

// --- what the screens change

void VariationPickerState::increaseQuantity() {
    if (!canIncrease())
        return;
    ++m_quantity;
    emit changed();
}

void VariationPickerState::decreaseQuantity() {
    if (!canDecrease())
        return;
    --m_quantity;
    emit changed();
}

int VariationPickerState::addonQuantity(qint64 addonId) const {
    for (const auto &[id, quantity] : m_addonQuantities)
        if (id == addonId)
            return int(quantity);
    return 0;
}

// Emits nothing, so prefilling stays silent and the public setters signal for themselves. A
// quantity of 0 keeps its entry, which preserves the order; the total and the confirmation skip
// such entries.
void VariationPickerState::setAddonQuantity(qint64 addonId, qint64 quantity) {
    for (auto &entry : m_addonQuantities) {
        if (entry.first == addonId) {
            entry.second = quantity;
            return;
        }
    }
    m_addonQuantities.append({addonId, quantity});
}

void VariationPickerState::setAddonTicked(qint64 addonId, bool ticked) {
    qint64 quantity = 0;
    if (ticked) {
        const QList<AddonModel> offered = effectiveAddons();
        const auto addon = std::find_if(offered.cbegin(), offered.cend(),
                                        [&](const AddonModel &candidate) { return candidate.id == addonId; });
        // Ticking starts at the add-on's minimum when it has one: a minimum of 2 gives 2, while 0
        // or an unknown add-on gives 1.
        quantity = addon != offered.cend() && addon->min >= 1 ? addon->min : 1;
    }
    setAddonQuantity(addonId, quantity);
    emit changed();
}

void VariationPickerState::proposeAddonQuantity(qint64 addonId, int quantity) {
    if (quantity < 0)
        return;
    const QList<AddonModel> offered = effectiveAddons();
    const auto addon = std::find_if(offered.cbegin(), offered.cend(),
                                    [&](const AddonModel &candidate) { return candidate.id == addonId; });
    const qint64 maximum = addon != offered.cend() ? addon->max : 0;
    // A maximum of 0 means no limit. A quantity above the maximum is refused, not cut: with a
    // maximum of 3, proposing 4 leaves the old quantity and emits nothing.
    if (maximum != 0 && quantity > maximum)
        return;
    setAddonQuantity(addonId, quantity);
    emit changed();
}

void VariationPickerState::setNote(const QString &note) {
    if (note == m_note)
        return;
    // Stored as typed and trimmed only on confirmation, so spaces are not taken away while the
    // user writes. The note has its own signal, so typing does not refresh prices and stock.
    m_note = note;
    emit noteChanged();
}

// --- confirmation

std::optional<VariationPickerCommand> VariationPickerState::confirmCommand() const {
    using Operation = VariationPickerCommand::Operation;
    // Builds the command without changing the picker or the cart. An empty result means the pick
    // cannot be confirmed as it stands, which happens only for products judged by variation stock.
    VariationPickerCommand command;
    QStringList ids;
    QStringList quantities;
    // Fills both lists in one pass, so the positions agree. Quantities 2, 0 and 1 for add-ons 5, 7
    // and 9 give "5,9" and "2,1".
    for (const auto &[id, quantity] : m_addonQuantities) {
        if (quantity > 0) {
            ids.append(QString::number(id));
            quantities.append(QString::number(quantity));
        }
    }
    command.addonIds = ids.join(QLatin1Char(','));
    command.addonQtys = quantities.join(QLatin1Char(','));
    command.note = m_note.trimmed();
    command.quantity = m_quantity;
    if (hasVariationStock()) {
        const std::optional<GarmentVariationModel> &variation = m_selectedVariation;
        // Checks the quantity as well as the status, because clampQuantity() leaves it above a
        // limit of 0.
        if (!variation || !variation->isInStock() ||
            (!variation->isQtyNotTracked() && m_quantity > variation->quantity))
            return std::nullopt;
        command.variation = variation;
        // The line being edited stays the target even when another variation is now selected, so
        // the edit changes that line. Without one, a line already holding this variation is
        // updated instead of being added again.
        const std::optional<ProductModel> line =
            m_cartItem ? m_cartItem : findCartItemForVariation(variation);
        if (line) {
            command.operation = Operation::UpdateCartItemVariation;
            command.target = *line;
        } else {
            command.operation = Operation::AddToCartWithVariation;
            command.target = m_product;
            // The product itself carries the choice too, since showChosenVariationInCatalogue()
            // copies these four fields from the target.
            command.target.selectedVariation = variation;
            command.target.variationId = variation->variationId;
            command.target.variationSku = variation->sku;
            command.target.variationAttributesSummary = variation->attributeSummary();
        }
        return command;
    }
    std::optional<ProductModel> line = m_cartItem;
    if (!line) {
        for (const ProductModel &candidate : cartLines()) {
            if (candidate.id == m_product.id) {
                line = candidate;
                break;
            }
        }
    }
    // Offered add-ons count even when none is ticked. Only the add-on operations carry the add-on
    // lists and the note, so this is how unticking the last add-on reaches an existing line.
    const bool withAddons =
        !command.addonIds.isEmpty() || !command.note.isEmpty() || !effectiveAddons().isEmpty();
    if (withAddons)
        command.operation = line ? Operation::UpdateCartItemAddons : Operation::AddToCartWithAddons;
    else
        command.operation = line ? Operation::UpdateCartItemQuantity : Operation::AddToCart;
    command.target = line ? *line : m_product;
    return command;
}

// Without an engine the picker just closes. A refused pick leaves it open with nothing changed, so
// the user can choose again.
void VariationPickerState::confirm() {
    if (!m_engine) {
        emit closeRequested();
        return;
    }
    const std::optional<VariationPickerCommand> command = confirmCommand();
    if (!command)
        return;
    // Keeps the picker's own product in step with the choice that applyTo() is about to write into
    // the catalogue.
    if (command->operation == VariationPickerCommand::Operation::AddToCartWithVariation)
        m_product = command->target;
    command->applyTo(*m_engine);
    emit closeRequested();
}

// --- what the screens show

QString VariationPickerState::baseWebsiteUrl() const {
    if (m_engine && !m_engine->baseWebsiteUrl().isEmpty())
        return m_engine->baseWebsiteUrl();
    return AppSettings::defaultWebsiteUrl();
}

// Shows the SKU of a real variation, otherwise the product's SKU, or its id when that is missing
// or empty. With no variation selected the line reads "Out of Stock".
QString VariationPickerState::wideCodeLine() const {
    QString code;
    if (m_selectedVariation && m_selectedVariation->variationId != 0)
        code = m_selectedVariation->sku;
    else
        code = m_product.sku_no.value_or(QString()).isEmpty() ? QString::number(m_product.id)
                                                              : *m_product.sku_no;
    const bool inStock = m_selectedVariation && m_selectedVariation->isInStock();
    return QStringLiteral("ID: ") + code + QStringLiteral(" • ") +
           (inStock ? QStringLiteral("In Stock") : QStringLiteral("Out of Stock"));
}

QString VariationPickerState::phoneCodeLine() const {
    const QString code =
        m_product.sku_no.value_or(QString()).isEmpty() ? QString::number(m_product.id) : *m_product.sku_no;
    return QStringLiteral("COLLECTION 2024 • SKU: ") + code;
}

bool VariationPickerState::confirmAvailable() const {
    if (hasVariationStock())
        return m_selectedVariation && m_selectedVariation->isInStock();
    return m_product.isInStock();
}

namespace {

// Needs both the flag and a price above zero, so a flagged product without an offer price is not
// shown as free.
bool productOnOffer(const ProductModel &product) {
    return product.is_offer == QLatin1String("yes") && product.offer_price > 0;
}

} // namespace

// Works as a pair with struckPriceText(): on offer this gives the reduced price and the other the
// full one; otherwise this gives the full price and the other is empty. Both must test the offer
// in the same way.
QString VariationPickerState::mainPriceText() const {
    if (m_selectedVariation)
        return m_selectedVariation->hasOffer() ? m_selectedVariation->displayFormattedOfferPrice()
                                               : m_selectedVariation->displayFormattedPrice();
    return CurrencyService::formatMoney(productOnOffer(m_product) ? m_product.offer_price : m_product.price);
}

QString VariationPickerState::struckPriceText() const {
    if (m_selectedVariation)
        return m_selectedVariation->hasOffer() ? m_selectedVariation->displayFormattedPrice() : QString();
    return productOnOffer(m_product) ? CurrencyService::formatMoney(m_product.price) : QString();
}

int VariationPickerState::discountPercent() const {
    if (m_selectedVariation) {
        if (!m_selectedVariation->hasOffer())
            return 0;
        const double effective = m_selectedVariation->effectivePrice();
        // A variation without a price of its own uses the effective price as its base, which makes
        // the discount 0.
        const double base = m_selectedVariation->price > 0 ? m_selectedVariation->price
                            : effective > 0                ? effective
                                                           : 1;
        return discountPercentOf(base, effective);
    }
    return productOnOffer(m_product) ? discountPercentOf(m_product.price, m_product.offer_price) : 0;
}

QString VariationPickerState::imageUrl() const {
    return resolvedImageUrl(baseWebsiteUrl()).value_or(QString());
}

QString VariationPickerState::categoryName() const {
    if (!m_engine)
        return {};
    for (const CategoryModel &category : m_engine->categories())
        if (category.id == m_product.category_id)
            return category.name;
    return {};
}

QString VariationPickerState::brandName() const {
    return m_product.brand ? m_product.brand->brand_name : QString();
}

QString VariationPickerState::descriptionText() const {
    return m_product.description.value_or(QString()).trimmed();
}

// Gives an empty map when the product has no colour attribute.
QVariantMap VariationPickerState::colourAttribute() const {
    const std::optional<AttributeModel> colour = colourOf(effectiveAttributes());
    if (!colour)
        return {};
    const std::optional<qint64> selected = selectedValue(colour->attribute_id);
    QString selectedName;
    QVariantList values;
    for (const AttributeValueModel &value : colour->values) {
        const QRgb rgb = swatchColour(value.label);
        const qint64 stock = stockForValue(colour->attribute_id, value.id);
        // An empty selection equals no id, so nothing is marked and the selected name stays empty.
        const bool isSelected = selected == value.id;
        if (isSelected)
            selectedName = value.name.toUpper();
        values.append(QVariantMap{{QStringLiteral("id"), value.id},
                                  {QStringLiteral("name"), value.name},
                                  {QStringLiteral("colour"), QColor::fromRgba(rgb)},
                                  {QStringLiteral("light"), isLightColour(rgb)},
                                  {QStringLiteral("stock"), stock},
                                  {QStringLiteral("stockLine"), phoneColourLine(stock)},
                                  {QStringLiteral("selected"), isSelected}});
    }
    return {{QStringLiteral("id"), colour->attribute_id},
            {QStringLiteral("selectedName"), selectedName},
            {QStringLiteral("count"), colour->values.size()},
            {QStringLiteral("values"), values}};
}

QVariantList VariationPickerState::otherAttributes() const {
    QVariantList list;
    for (const AttributeModel &attribute : effectiveAttributes()) {
        if (attribute.isColorAttribute())
            continue;
        const std::optional<qint64> selected = selectedValue(attribute.attribute_id);
        QVariantList values;
        for (const AttributeValueModel &value : attribute.values) {
            // Counted under the present selection, so this list must be read again after every
            // pick; the changed signal in selectAttribute() sees to that.
            const qint64 stock = stockForValue(attribute.attribute_id, value.id);
            values.append(QVariantMap{{QStringLiteral("id"), value.id},
                                      {QStringLiteral("name"), value.name},
                                      {QStringLiteral("stock"), stock},
                                      {QStringLiteral("stockLine"), phoneValueLine(stock)},
                                      {QStringLiteral("selected"), selected == value.id}});
        }
        list.append(QVariantMap{{QStringLiteral("id"), attribute.attribute_id},
                                {QStringLiteral("name"), attribute.attribute_name.toUpper()},
                                {QStringLiteral("values"), values}});
    }
    return list;
}

QVariantList VariationPickerState::addons() const {
    QVariantList list;
    const QString language = kit::Translator::instance().languageCode();
    for (const AddonModel &addon : effectiveAddons())
        list.append(QVariantMap{{QStringLiteral("id"), addon.id},
                                {QStringLiteral("name"), addon.localizedTitle(language)},
                                {QStringLiteral("priceText"), CurrencyService::formatMoney(addon.price)},
                                {QStringLiteral("max"), addon.max},
                                {QStringLiteral("quantity"), addonQuantity(addon.id)}});
    return list;
}

// Gives for example "(4 available)", and an empty text when there is no counted stock to name.
QString VariationPickerState::availabilityText() const {
    if (!m_product.isVariationProduct() || !m_selectedVariation || m_selectedVariation->isQtyNotTracked() ||
        m_selectedVariation->quantity <= 0)
        return {};
    return QStringLiteral("(") + QString::number(m_selectedVariation->quantity) +
           QStringLiteral(" available)");
}

QString VariationPickerState::confirmLabel() const {
    if (!confirmAvailable())
        return translatedCapitals("out_of_stock");
    // Also offers to edit when the selected variation is already in the cart, because confirming
    // then updates that line. Being sold out is tested first and hides both words.
    return m_isEdit || findCartItemForVariation(m_selectedVariation) ? translatedCapitals("edit_to_cart")
                                                                     : translatedCapitals("add_to_cart");
}

QString VariationPickerState::totalText() const {
    return CurrencyService::formatMoney(calculatedTotal());
}
