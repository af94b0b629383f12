#pragma once

#include "kit/controller.h"

// The store's currency code.
class CurrencyService : public kit::Controller {
    Q_OBJECT
    Q_PROPERTY(QString current READ current NOTIFY currentChanged)
public:
    using kit::Controller::Controller;
    QString current() const { return m_current; }

signals:
    void currentChanged();

private:
    QString m_current = QStringLiteral("KWD");
};
