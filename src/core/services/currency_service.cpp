/*
 * Turns whatever JSON the back office sends for a currency into one code and carries it to four
 * places: the file-wide cache, the registered service, the translation texts and the saved
 * preference. The static calls work with or without a service, handing over to it when there is
 * one and doing the remaining steps themselves otherwise. Memory and texts change before the save
 * is awaited, so a slow or failed save does not hold back what is shown. The start-up load gives
 * way to a code set or cleared while it was reading.
 */
#include "core/services/currency_service.h"

#include "core/localization/app_translations.h"
#include "core/platform/error_text.h"
#include "core/services/services_log.h"
#include "core/utils/preferences/shared_pref.h"
#include "kit/registry.h"
#include "kit/task.h"
#include "kit/translator.h"

namespace {

using json_fields::Json;

// Outlives any instance, so `current` has an answer without a registered service.
QString cachedCurrency = CurrencyService::defaultCode;

// A value's trimmed text form, or none when it is empty or reads "null".
std::optional<QString> usable(const Json &value) {
    if (value.is_null())
        return std::nullopt;
    const QString text = json_fields::textForm(value).trimmed();
    if (text.isEmpty() || text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return text;
}

} // namespace

CurrencyService::CurrencyService(SavedCodeReader readSaved, QObject *parent)
    : kit::Controller(parent)
    , m_readSaved(readSaved ? std::move(readSaved) : SavedCodeReader(&SharedPref::getCurrency)) {}

CurrencyService *CurrencyService::registered() {
    auto &registry = kit::Registry::instance();
    return registry.isRegistered<CurrencyService>() ? registry.find<CurrencyService>() : nullptr;
}

QString CurrencyService::current() {
    const CurrencyService *service = registered();
    // A blank code, from the service or the cache, reads as the default.
    const QString code = (service ? service->m_currencyCode : cachedCurrency).trimmed();
    return code.isEmpty() ? defaultCode : code;
}

QString CurrencyService::formatMoney(double amount) {
    // With the default code, 1.5 becomes "1.500 KWD".
    return json_fields::fixed(amount, 3) + QLatin1Char(' ') + current();
}

// An object gives the first usable value in the key order below, so {"currency": null, "code":
// "USD"} gives "USD"; other values are taken as text. The code is not checked against a list of
// known currencies.
QString CurrencyService::normalizeCurrency(const Json &value) {
    if (!value.is_object())
        return usable(value).value_or(defaultCode);
    for (const char *key : {"currency", "code", "symbol", "value", "name", "title", "label"}) {
        if (const auto code = usable(json_fields::member(value, key)))
            return *code;
    }
    return defaultCode;
}

QString CurrencyService::extractCurrency(const Json &map) {
    // The presence of the key decides, not its value: a null currency inside "get_options" gives
    // the default, and the outer "currency" is not consulted.
    const Json &options = json_fields::member(map, "get_options");
    if (options.is_object() && options.contains("currency"))
        return normalizeCurrency(options.at("currency"));
    if (map.is_object() && map.contains("currency"))
        return normalizeCurrency(map.at("currency"));
    return defaultCode;
}

void CurrencyService::syncTranslations(const QString &code) {
    auto &translator = kit::Translator::instance();
    for (const QString &locale : {QStringLiteral("en_US"), QStringLiteral("ar_SA")}) {
        if (translator.hasLocale(locale))
            translator.patch(locale, AppTranslations::currencyTexts(locale, code));
    }
}

void CurrencyService::setCode(const QString &code) {
    // An unchanged code emits nothing, so bindings are not evaluated again for it.
    if (m_currencyCode == code)
        return;
    m_currencyCode = code;
    emit currencyCodeChanged();
}

QCoro::Task<QString> CurrencyService::applyCurrency(Json value) {
    const QString code = normalizeCurrency(value);
    // Set before the service is looked up, so that current() gives the new code even when none is
    // registered.
    cachedCurrency = code;
    if (CurrencyService *service = registered()) {
        co_await service->setCurrency(code);
        co_return code;
    }
    syncTranslations(code);
    try {
        co_await SharedPref::setCurrency(code);
    } catch (const std::exception &) {
    }
    co_return code;
}

QCoro::Task<void> CurrencyService::resetCurrency() {
    cachedCurrency = defaultCode;
    if (CurrencyService *service = registered()) {
        co_await service->clearCurrency();
        co_return;
    }
    syncTranslations(defaultCode);
    try {
        co_await SharedPref::removeCurrency();
    } catch (const std::exception &) {
    }
}

QCoro::Task<void> CurrencyService::setCurrency(QString code) {
    const QString normalized = normalizeCurrency(code.toStdString());
    // Raised before the save is awaited, so a start-up read still under way finds it and leaves
    // this code alone. After the wait only locals are used.
    m_currencySetExplicitly = true;
    cachedCurrency = normalized;
    setCode(normalized);
    syncTranslations(normalized);
    try {
        co_await SharedPref::setCurrency(normalized);
    } catch (const std::exception &error) {
        qCWarning(lcServices).noquote()
            << "⚠️ CurrencyService setCurrency persist error: " + errorText(error);
    }
    qCInfo(lcServices).noquote() << "💱 CurrencyService: currency set to \"" + normalized + "\"";
}

QCoro::Task<void> CurrencyService::clearCurrency() {
    // Clearing counts as an explicit choice too; otherwise a start-up read still under way could
    // bring the old code back.
    m_currencySetExplicitly = true;
    cachedCurrency = defaultCode;
    setCode(defaultCode);
    syncTranslations(defaultCode);
    try {
        co_await SharedPref::removeCurrency();
    } catch (const std::exception &) {
    }
}

QCoro::Task<void> CurrencyService::loadSavedCurrency() {
    const kit::Liveness alive(this);
    try {
        auto reading = m_readSaved();
        const QString saved = co_await std::move(reading);
        // Checked after the read, because the service may have gone or a code been chosen
        // meanwhile; the members are read only once it is known to be alive. A blank saved code
        // leaves the current one in place.
        if (!alive || m_currencySetExplicitly || saved.trimmed().isEmpty())
            co_return;
        const QString code = normalizeCurrency(saved.toStdString());
        setCode(code);
        cachedCurrency = code;
        syncTranslations(code);
    } catch (const std::exception &error) {
        qCWarning(lcServices).noquote()
            << "⚠️ CurrencyService loadSavedCurrency error: " + errorText(error);
    }
}

void CurrencyService::onInit() {
    kit::spawn(loadSavedCurrency(), QStringLiteral("⚠️ CurrencyService loadSavedCurrency error:"));
}
