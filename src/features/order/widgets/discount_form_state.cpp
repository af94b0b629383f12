/*
 * Holds a draft discount, a type and a value, that reaches the order controller only through
 * apply. Typing goes through edit, which cleans and caps the text and returns what the field
 * should show; the money texts are then computed from the draft and the controller's current
 * subtotal. refresh replaces the draft with the fetched discount, unless the user has changed it
 * in the meantime. remove clears the draft and has the controller remove the discount.
 */
#include "features/order/widgets/discount_form_state.h"

#include "core/json_fields/json_fields.h"
#include "core/services/currency_service.h"
#include "features/order/controller/order_controller.h"
#include "features/order/order_log.h"
#include "features/order/widgets/checkout_form_controller.h"
#include "kit/task.h"

#include <QRegularExpression>

namespace {

const QString percentage = QStringLiteral("percentage");
const QString amount = QStringLiteral("amount");

} // namespace

DiscountFormState::DiscountFormState(QObject *parent)
    : DiscountFormState(checkoutFormController("DiscountFormState"), parent) {}

DiscountFormState::DiscountFormState(OrderController *controller, QObject *parent)
    : QObject(parent)
    , m_controller(controller)
    , m_type(percentage) {
    if (!m_controller)
        return;
    // With no type in the controller the draft stays at percentage.
    if (!m_controller->discountType().isEmpty()) {
        m_type = m_controller->discountType();
        m_value = m_controller->discountValue();
    }
    connect(m_controller, &OrderController::subtotalChanged, this, &DiscountFormState::changed);
    connect(m_controller, &OrderController::isLoadingChanged, this, &DiscountFormState::changed);
    // The wide form's Apply is drawn anew on every change.
    connect(this, &DiscountFormState::changed, this, [this] {
        if (!m_sheet)
            qCDebug(lcOrder).noquote()
                << QStringLiteral("TabletDiscountDialog: isDisabled=%1, type=\"%2\", value=%3")
                       .arg(applyEnabled() ? QStringLiteral("false") : QStringLiteral("true"), m_type,
                            json_fields::decimalText(m_value));
    });
}

// Keeps the longest valid start of the text: "12.34567" gives "12.345", "7a" gives "7", and ".5"
// gives nothing because a digit has to come first.
QString DiscountFormState::sanitize(const QString &text) {
    static const QRegularExpression allowed(QStringLiteral("^[0-9]+(\\.[0-9]{0,3})?"));
    const auto match = allowed.match(text);
    return match.hasMatch() ? match.captured(0) : QString();
}

QString DiscountFormState::fieldTextFor(const QString &type, double value) {
    // Written as a negation so that NaN gives an empty field too, along with zero and negative
    // values.
    if (!(value > 0))
        return QString();
    return json_fields::fixed(value, type == amount ? 3 : 0);
}

void DiscountFormState::setSheet(bool sheet) {
    if (m_sheet == sheet)
        return;
    m_sheet = sheet;
    emit changed();
}

bool DiscountFormState::busy() const {
    return m_controller && m_controller->isLoading();
}

double DiscountFormState::subtotal() const {
    return m_controller ? m_controller->subtotal() : 0;
}

// With a subtotal of 80, 25 percent gives 80 * 25 / 100 = 20, while an amount is taken as it is.
// Any other type gives 0, so the final price equals the subtotal.
double DiscountFormState::discount() const {
    if (m_type == amount)
        return m_value;
    if (m_type == percentage)
        return subtotal() * m_value / 100;
    return 0;
}

// The bottom sheet accepts any type that is not empty, while the wide form accepts just the two
// known ones. Both need a value above 0 and a controller that is not loading.
bool DiscountFormState::applyEnabled() const {
    const bool knownType = m_sheet ? !m_type.isEmpty() : (m_type == percentage || m_type == amount);
    return !busy() && knownType && m_value > 0;
}

QString DiscountFormState::subtotalText() const {
    return CurrencyService::formatMoney(subtotal());
}

QString DiscountFormState::discountText() const {
    return QStringLiteral("- ") + CurrencyService::formatMoney(discount());
}

QString DiscountFormState::finalText() const {
    return CurrencyService::formatMoney(subtotal() - discount());
}

QString DiscountFormState::unitText() const {
    if (m_type == amount)
        return currencyCode();
    return m_type == percentage ? QStringLiteral("%") : QStringLiteral("-");
}

QString DiscountFormState::unitIcon() const {
    if (m_type == amount)
        return QStringLiteral("money");
    return m_type == percentage ? QStringLiteral("percent") : QStringLiteral("help");
}

QString DiscountFormState::currencyCode() const {
    return CurrencyService::current();
}

// The returned text has to replace the field's text, or the field would show something other than
// the stored value. At 250 percent both become 100; with a subtotal of 40, an amount of 55 becomes
// 40, written with three decimals.
QString DiscountFormState::edit(const QString &text) {
    m_edited = true;
    QString shown = sanitize(text);
    if (shown.isEmpty()) {
        m_value = 0;
        emit changed();
        return shown;
    }
    double number = json_fields::parseDecimal(shown).value_or(0);
    if (m_type == percentage && number > 100) {
        number = 100;
        shown = QStringLiteral("100");
    } else if (m_type == amount && number > subtotal()) {
        number = subtotal();
        shown = json_fields::fixed(number, 3);
    }
    m_value = number;
    emit changed();
    return shown;
}

void DiscountFormState::chooseType(const QString &type) {
    m_edited = true;
    m_type = type;
    // The number means something else in the other unit, 50 percent not being an amount of 50, so
    // it is dropped.
    m_value = 0;
    emit changed();
}

void DiscountFormState::refresh() {
    kit::spawn(refreshFromBackOffice(), QStringLiteral("Discount refresh:"));
}

QCoro::Task<void> DiscountFormState::refreshFromBackOffice() {
    const kit::Liveness alive(this);
    if (!m_controller)
        co_return;
    // A local copy, so that the code after the wait can test the controller without relying on
    // this object.
    QPointer<OrderController> controller = m_controller;
    co_await controller->fetchActiveDiscount();
    // `alive` comes first because m_edited may be read only while this object exists. The edit
    // flag is read after the wait, so input made during the fetch wins over the fetched discount.
    if (!alive || !controller || m_edited)
        co_return;
    if (controller->discountValue() > 0 && !controller->discountType().isEmpty()) {
        m_type = controller->discountType();
        m_value = controller->discountValue();
    } else {
        // With no active discount the draft is reset, so a value taken over in the constructor
        // does not linger.
        m_type = percentage;
        m_value = 0;
    }
    emit changed();
    emit fieldTextReset(startText());
}

bool DiscountFormState::apply() {
    if (!m_controller || !applyEnabled())
        return false;
    // applyOrderDiscount takes no arguments, so type and value have to be in the controller before
    // it starts.
    m_controller->setDiscountType(m_type);
    m_controller->setDiscountValue(m_value);
    kit::spawn(m_controller->applyOrderDiscount(), QStringLiteral("Discount:"));
    return true;
}

void DiscountFormState::remove() {
    // Marks the draft as edited so that a refresh still under way cannot bring the removed
    // discount back.
    m_edited = true;
    m_value = 0;
    emit changed();
    if (m_controller)
        kit::spawn(m_controller->removeOrderDiscount(), QStringLiteral("Discount removal:"));
}
