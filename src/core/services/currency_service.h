#pragma once

#include "kit/controller.h"

// The store's currency code.
class CurrencyService : public kit::Controller {
    Q_OBJECT
    Q_PROPERTY(QString current READ current NOTIFY currentChanged)
public:
    using kit::Controller::Controller;
    // The code to show, also when no service is registered.
    static QString current() { return QStringLiteral("KWD"); }

signals:
    void currentChanged();
};
