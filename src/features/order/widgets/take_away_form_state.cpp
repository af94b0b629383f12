/*
 * Passes the staff name between the take-away form and the order controller and keeps no copy:
 * reads, writes and the change signal all go straight through. The controller is held weakly, so
 * each call checks it first; without one the name reads empty, and writing or submitting does
 * nothing.
 */
#include "features/order/widgets/take_away_form_state.h"

#include "features/order/controller/order_controller.h"
#include "features/order/widgets/checkout_form_controller.h"
#include "kit/task.h"

TakeAwayFormState::TakeAwayFormState(QObject *parent)
    : TakeAwayFormState(checkoutFormController("TakeAwayFormState"), parent) {}

TakeAwayFormState::TakeAwayFormState(OrderController *controller, QObject *parent)
    : QObject(parent)
    , m_controller(controller) {
    if (m_controller)
        connect(m_controller, &OrderController::takeAwayStaffNameChanged, this,
                &TakeAwayFormState::staffNameChanged);
}

QString TakeAwayFormState::staffName() const {
    return m_controller ? m_controller->takeAwayStaffName() : QString();
}

void TakeAwayFormState::setStaffName(const QString &name) {
    if (m_controller)
        m_controller->setTakeAwayStaffName(name);
}

void TakeAwayFormState::apply() {
    if (m_controller)
        kit::spawn(m_controller->submitTakeAwayDetails(), QStringLiteral("Take-away details:"));
}
