/*
 * Passes the delivery form's two texts straight through to the order controller and keeps no copy.
 * The controller's signals come back as changed, on which QML reads the texts and canConfirm
 * again. Without a controller the texts read as empty, edits are dropped and confirm is refused.
 */
#include "features/order/widgets/delivery_form_state.h"

#include "features/order/controller/order_controller.h"
#include "features/order/widgets/checkout_form_controller.h"
#include "kit/task.h"

DeliveryFormState::DeliveryFormState(QObject *parent)
    : DeliveryFormState(checkoutFormController("DeliveryFormState"), parent) {}

DeliveryFormState::DeliveryFormState(OrderController *controller, QObject *parent)
    : QObject(parent)
    , m_controller(controller) {
    if (!m_controller)
        return;
    connect(m_controller, &OrderController::deliveryAddressChanged, this, &DeliveryFormState::changed);
    connect(m_controller, &OrderController::deliveryAmountChanged, this, &DeliveryFormState::changed);
}

bool DeliveryFormState::confirmEnabled(const QString &address, const QString &amount) {
    return !address.isEmpty() && !amount.isEmpty();
}

QString DeliveryFormState::address() const {
    return m_controller ? m_controller->deliveryAddress() : QString();
}

void DeliveryFormState::setAddress(const QString &address) {
    if (m_controller)
        m_controller->setDeliveryAddress(address);
}

QString DeliveryFormState::amount() const {
    return m_controller ? m_controller->deliveryAmount() : QString();
}

void DeliveryFormState::setAmount(const QString &amount) {
    if (m_controller)
        m_controller->setDeliveryAmount(amount);
}

bool DeliveryFormState::confirm() {
    // Checked here as well, so a call that does not come from an enabled button is also refused.
    if (!m_controller || !canConfirm())
        return false;
    kit::spawn(m_controller->submitDeliveryDetails(), QStringLiteral("Delivery details:"));
    // True means that the submission was started; its outcome is not known yet.
    return true;
}

void DeliveryFormState::remove() {
    setAddress(QString());
    setAmount(QString());
}
