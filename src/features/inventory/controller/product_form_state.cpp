/*
 * Holds the product form between opening and saving: text holders, choices, the product being
 * edited, two translation pairs and the add-on rows. fill() loads a product or resets the form for
 * a new one, the choose functions apply a user's choice with its side effects, and values() takes
 * the copy that the checks and the save map work on. The rows are not in that copy and are passed
 * separately. close() stops the translations and drops the rows.
 */
#include "features/inventory/controller/product_form_state.h"

namespace {

// Status 1 is Active and any other number Inactive. The add-on's id is not carried over, so a row
// knows only its texts, price, limits and status.
ProductAddonFormItem::Values rowOf(const AddonModel &addon) {
    ProductAddonFormItem::Values values;
    values.max = addon.max;
    values.min = addon.min;
    values.name = addon.title;
    values.nameAr = addon.title_ar;
    values.price = addon.price;
    values.status = addon.status == 1 ? QStringLiteral("Active") : QStringLiteral("Inactive");
    return values;
}

} // namespace

// The text holders have to be made before the pairs that are given them. Quantity starts at "0",
// as it does after a reset in fill().
ProductFormState::ProductFormState(QObject *parent)
    : QObject(parent)
    , m_title(makeText())
    , m_titleAr(makeText())
    , m_description(makeText())
    , m_descriptionAr(makeText())
    , m_price(makeText())
    , m_quantity(makeText(QStringLiteral("0")))
    , m_offerPrice(makeText())
    , m_tags(makeText())
    , m_nameTranslation(makePair(m_title, m_titleAr))
    , m_descTranslation(makePair(m_description, m_descriptionAr))
    , m_addonItems(new ProductAddonItemList(this)) {}

TextHolder *ProductFormState::makeText(const QString &initial) {
    auto *text = new TextHolder(this);
    text->setText(initial);
    return text;
}

TranslationPair *ProductFormState::makePair(TextHolder *english, TextHolder *arabic) {
    auto *pair = new TranslationPair(english, arabic, this);
    // Both pairs report through one signal, so a listener has to ask which of them is translating.
    connect(pair, &TranslationPair::isTranslatingChanged, this, &ProductFormState::translatingChanged);
    return pair;
}

void ProductFormState::setProductType(const QString &type) {
    assign(m_productType, type);
}

void ProductFormState::setQuantityTracked(bool tracked) {
    assign(m_isQuantityTracked, tracked);
}

void ProductFormState::setOffer(bool offer) {
    assign(m_isOffer, offer);
}

void ProductFormState::setProductStatus(const QString &status) {
    assign(m_productStatus, status);
}

void ProductFormState::setSelectedCategoryId(std::optional<qint64> id) {
    assign(m_selectedCategoryId, id);
}

void ProductFormState::setSelectedBrand(std::optional<QString> brand) {
    assign(m_selectedBrand, std::move(brand));
}

void ProductFormState::setImagePath(std::optional<QString> path) {
    assign(m_imagePath, std::move(path));
}

// Passing no product resets the form for a new one. Old rows and translations are dropped before
// any field is written, so nothing of the previous product mixes with the new content. Choices are
// written to the members directly and changed() is sent once at the end, when they all fit
// together.
void ProductFormState::fill(std::optional<ProductModel> product) {
    m_editingProduct = std::move(product);
    m_addonItems->clear();
    // Answers still on their way belong to the product the form showed before.
    m_nameTranslation->cancel();
    m_descTranslation->cancel();
    // The product record carries no tags, so the field always starts empty rather than keep another
    // product's.
    m_tags->clear();
    if (!m_editingProduct) {
        m_productType = QStringLiteral("Simple");
        for (TextHolder *text : {m_title, m_titleAr, m_description, m_descriptionAr, m_price, m_offerPrice})
            text->clear();
        m_isQuantityTracked = false;
        m_isOffer = false;
        m_quantity->setText(QStringLiteral("0"));
        m_productStatus = QStringLiteral("Active");
        m_selectedCategoryId.reset();
        m_selectedBrand.reset();
        m_imagePath.reset();
        emit changed();
        return;
    }
    const ProductModel &editing = *m_editingProduct;
    // Decided from the stored type fields and add-ons together; the rows further down depend on
    // the result.
    m_productType = product_form::productTypeOf(editing);
    m_title->setText(editing.title);
    m_titleAr->setText(editing.title_ar);
    m_description->setText(editing.description.value_or(QString()));
    m_descriptionAr->setText(editing.description_ar.value_or(QString()));
    // A price of 0 or less leaves the field empty, so the save asks for one instead of showing a 0
    // that would be refused.
    m_price->setText(product_form::amountText(editing.price, QString()));
    m_offerPrice->setText(product_form::amountText(editing.offer_price, QString()));
    m_isQuantityTracked = editing.product_qty_type.value_or(QString()).toLower() == QLatin1String("yes");
    // The stored quantity is a text and is cut to its whole part: "5.00" is shown as "5", a
    // missing one as "0".
    m_quantity->setText(QString::number(product_form::quantityOf(editing.quantity)));
    m_isOffer = editing.is_offer.toLower() == QLatin1String("yes");
    m_productStatus = editing.is_active.toLower() == QLatin1String("yes") ? QStringLiteral("Active")
                                                                          : QStringLiteral("Inactive");
    // Ids below 1 stand for no category, which makes the save check ask for one.
    m_selectedCategoryId =
        editing.category_id >= 1 ? std::optional<qint64>(editing.category_id) : std::nullopt;
    m_selectedBrand = editing.brand ? std::optional<QString>(editing.brand->brand_name) : std::nullopt;
    m_imagePath = editing.image;
    if (m_productType == QLatin1String("Addon")) {
        for (const AddonModel &addon : editing.addons)
            m_addonItems->append(rowOf(addon));
        // An add-on product without stored add-ons opens with one blank row to fill in. Left
        // unnamed, that row is not saved.
        if (editing.addons.isEmpty())
            m_addonItems->append({});
    }
    emit changed();
}

void ProductFormState::chooseQuantityTracked(bool tracked) {
    setQuantityTracked(tracked);
    // Turning tracking off throws the typed quantity away; turning it on keeps what the field
    // holds.
    if (!tracked)
        m_quantity->setText(QStringLiteral("0"));
}

// Adds a blank row only when there is none. Changing to another type leaves the rows in place, so
// they are back when the user returns to add-on; until then the save leaves them out.
void ProductFormState::chooseProductType(const QString &type) {
    setProductType(type);
    if (type.compare(QLatin1String("addon"), Qt::CaseInsensitive) == 0 && m_addonItems->rowCount() == 0)
        m_addonItems->append({});
}

// Texts are copied as typed, untrimmed and unread, because the checks need to see the original
// input.
product_form::Values ProductFormState::values() const {
    product_form::Values values;
    values.editing = m_editingProduct;
    values.productType = m_productType;
    values.title = m_title->text();
    values.titleAr = m_titleAr->text();
    values.description = m_description->text();
    values.descriptionAr = m_descriptionAr->text();
    values.price = m_price->text();
    values.isQuantityTracked = m_isQuantityTracked;
    values.quantity = m_quantity->text();
    values.isOffer = m_isOffer;
    values.offerPrice = m_offerPrice->text();
    values.productStatus = m_productStatus;
    values.categoryId = m_selectedCategoryId;
    values.brand = m_selectedBrand;
    values.tags = m_tags->text();
    values.imagePath = m_imagePath;
    return values;
}

// The texts and choices stay as they are until the next fill() replaces them.
void ProductFormState::close() {
    m_nameTranslation->cancel();
    m_descTranslation->cancel();
    m_addonItems->clear();
}
