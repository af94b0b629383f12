/*
 * Passes the dine-in form's staff name and table number through to the order controller and builds
 * the lists for its drop-downs. No values are copied into this object, so one changed signal for
 * all six controller values makes QML read everything again. Without a controller the lists are
 * empty and edits and apply do nothing.
 */
#include "features/order/widgets/dine_in_form_state.h"

#include "features/order/controller/order_controller.h"
#include "features/order/widgets/checkout_form_controller.h"
#include "kit/task.h"

#include <QVariantMap>

DineInFormState::DineInFormState(QObject *parent)
    : DineInFormState(checkoutFormController("DineInFormState"), parent) {}

DineInFormState::DineInFormState(OrderController *controller, QObject *parent)
    : QObject(parent)
    , m_controller(controller) {
    if (!m_controller)
        return;
    for (auto signal :
         {&OrderController::isStaffOptionEnabledChanged, &OrderController::isTableOptionEnabledChanged,
          &OrderController::staffNameChanged, &OrderController::tableNumberChanged,
          &OrderController::staffListChanged, &OrderController::tableListChanged})
        connect(m_controller, signal, this, &DineInFormState::changed);
}

// The comparison is exact: in "5", "6" the value "6" gives 1, while "06" gives -1. If a value
// occurs twice, the first row is returned.
int DineInFormState::selectedIndex(const QStringList &values, const QString &value) {
    return int(values.indexOf(value));
}

// Letter case matters, so "Free" counts as taken.
bool DineInFormState::isFreeTable(const QString &tableType) {
    return tableType == QLatin1String("free");
}

bool DineInFormState::staffOptionEnabled() const {
    return m_controller && m_controller->isStaffOptionEnabled();
}

bool DineInFormState::tableOptionEnabled() const {
    return m_controller && m_controller->isTableOptionEnabled();
}

QString DineInFormState::staffName() const {
    return m_controller ? m_controller->staffName() : QString();
}

void DineInFormState::setStaffName(const QString &name) {
    if (m_controller)
        m_controller->setStaffName(name);
}

QString DineInFormState::tableNumber() const {
    return m_controller ? m_controller->tableNumber() : QString();
}

void DineInFormState::setTableNumber(const QString &number) {
    if (m_controller)
        m_controller->setTableNumber(number);
}

QStringList DineInFormState::staffNames() const {
    QStringList names;
    if (m_controller) {
        for (const auto &member : m_controller->staffList())
            names.append(member.username);
    }
    return names;
}

// tableNumbers and tables walk the same controller list without filtering, so a row in one is the
// same table in the other. An index from selectedIndex depends on that.
QStringList DineInFormState::tableNumbers() const {
    QStringList numbers;
    if (m_controller) {
        for (const auto &table : m_controller->tableList())
            numbers.append(table.table_number);
    }
    return numbers;
}

QVariantList DineInFormState::tables() const {
    QVariantList rows;
    if (m_controller) {
        for (const auto &table : m_controller->tableList())
            rows.append(QVariantMap{{QStringLiteral("number"), table.table_number},
                                    {QStringLiteral("type"), table.table_type},
                                    {QStringLiteral("free"), isFreeTable(table.table_type)}});
    }
    return rows;
}

// The task takes no arguments, so staff and table must already have been written through the
// setters.
void DineInFormState::apply() {
    if (m_controller)
        kit::spawn(m_controller->submitDineInDetails(), QStringLiteral("Dine-in details:"));
}
