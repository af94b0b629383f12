#pragma once

#include "core/json_fields/json_fields.h"
#include "kit/controller.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

// The signed-in store's currency code for the whole run: normalised from whatever the back office
// sends, saved in the session store, and followed live by the four currency texts of the
// translation table in both languages. "KWD" by default.
class CurrencyService : public kit::Controller {
    Q_OBJECT
    Q_PROPERTY(QString currencyCode READ currencyCode NOTIFY currencyCodeChanged)
    Q_PROPERTY(QString current READ current NOTIFY currencyCodeChanged)
public:
    using SavedCodeReader = std::function<QCoro::Task<QString>()>;

    static inline const QString defaultCode = QStringLiteral("KWD");

    // `readSaved` gives the saved code at start-up; the session store's "app_currency" by default.
    explicit CurrencyService(SavedCodeReader readSaved = {}, QObject *parent = nullptr);

    // The code to show, also when no service is registered.
    static QString current();
    // An amount as the screens show money: three decimals, a space and the current code.
    static QString formatMoney(double amount);
    static QString normalizeCurrency(const json_fields::Json &value);
    // The code inside a store-options reply: "get_options" → "currency" first, then "currency".
    static QString extractCurrency(const json_fields::Json &map);
    // Normalises, makes current and saves; gives the code.
    static QCoro::Task<QString> applyCurrency(json_fields::Json value);
    // Back to "KWD", the saved code forgotten.
    static QCoro::Task<void> resetCurrency();

    QString currencyCode() const { return m_currencyCode; }
    bool currencySetExplicitly() const { return m_currencySetExplicitly; }

    QCoro::Task<void> setCurrency(QString code);
    QCoro::Task<void> clearCurrency();
    // Started by onInit: takes the saved code unless a code was set or cleared meanwhile.
    QCoro::Task<void> loadSavedCurrency();

    void onInit() override;

signals:
    void currencyCodeChanged();

private:
    static CurrencyService *registered();
    // Rewrites the four currency texts of each installed language.
    static void syncTranslations(const QString &code);
    void setCode(const QString &code);

    SavedCodeReader m_readSaved;
    QString m_currencyCode = defaultCode;
    bool m_currencySetExplicitly = false;
};
