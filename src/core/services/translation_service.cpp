/*
 * Turns a text into Arabic by asking two web services one after the other. translate trims the
 * text and hands it to translateViaMyMemoryApi, which sends a GET request and, if that brings no
 * acceptable answer, a POST request to the second service. The helpers below turn each reply into
 * an answer or none, and failures end as log lines instead of reaching the caller. Apart from
 * this, onInit ties the adapter's callbacks to the two model flags, which the translation path
 * does not consult.
 */
#include "core/services/translation_service.h"

#include "core/json_fields/json_fields.h"
#include "core/platform/app_settings.h"
#include "core/platform/error_text.h"
#include "core/services/api/plain_http.h"
#include "core/services/services_log.h"
#include "kit/registry.h"
#include "kit/task.h"

#include <QPointer>
#include <QUrl>

#include <exception>

namespace {

using json_fields::Json;

// Escapes characters that would break the query apart, such as & and =; "en|ar" becomes "en%7Car".
// The result is pure ASCII, so the Latin-1 conversion loses nothing.
QString encoded(const QString &text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// The decoded body of a 200 reply; none for any other. Sets `error` when the reply is no JSON.
std::optional<Json> okBody(const PlainHttp::Reply &reply, QString &error) {
    // `error` stays untouched here, so a transport error the caller put there first is still the
    // one logged.
    if (reply.statusCode != 200)
        return std::nullopt;
    auto body = json_fields::parse(reply.body);
    if (!body)
        error = QStringLiteral("the reply is not JSON");
    return body;
}

// The first service's answer, none when it is not acceptable. Sets `error` when the reply is no JSON.
std::optional<QString> myMemoryAnswer(const PlainHttp::Reply &reply, QString &error) {
    const auto body = okBody(reply, error);
    if (!body)
        return std::nullopt;
    const QString text = json_fields::text(json_fields::member(*body, "responseData"), "translatedText");
    // Refusal texts are looked for in the answer itself, in any letter case: "Invalid request"
    // counts as no answer and lets the second service have its turn.
    const QString lower = text.toLower();
    if (text.isEmpty() || lower.contains(QLatin1String("invalid")) ||
        lower.contains(QLatin1String("quota exceeded")))
        return std::nullopt;
    return text;
}

// Accepts the field even when its text is empty; translate then turns a blank answer into none.
std::optional<QString> libreTranslateAnswer(const PlainHttp::Reply &reply, QString &error) {
    const auto body = okBody(reply, error);
    if (!body)
        return std::nullopt;
    if (!body->is_object() || !body->contains("translatedText"))
        return std::nullopt;
    return json_fields::text(*body, "translatedText");
}

} // namespace

TranslationService *TranslationService::to() {
    return kit::Registry::instance().find<TranslationService>();
}

void TranslationService::setTimeouts(std::chrono::milliseconds first, std::chrono::milliseconds second) {
    m_firstTimeout = first;
    m_secondTimeout = second;
}

// `flag` refers to one of the two model members, which share one signal; setting the same value
// again emits nothing.
void TranslationService::setModelState(bool &flag, bool value) {
    if (flag == value)
        return;
    flag = value;
    emit modelStateChanged();
}

void TranslationService::onInit() {
    // The adapter's callbacks hold this guarded pointer, which turns null when the service is
    // destroyed, so a late callback does nothing.
    const QPointer<TranslationService> self(this);
    m_adapter.init(
        [self](bool ready) {
            if (self)
                self->setModelState(self->m_isModelReady, ready);
        },
        [self](bool downloading) {
            if (self)
                self->setModelState(self->m_isDownloadingModel, downloading);
        });
}

void TranslationService::onClose() {
    m_adapter.close();
}

// The text is taken by value so that the coroutine owns it across its waits.
QCoro::Task<std::optional<QString>> TranslationService::translate(QString text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        co_return QString();
    try {
        const std::optional<QString> answer = co_await translateViaMyMemoryApi(t);
        if (answer && !answer->trimmed().isEmpty())
            co_return answer->trimmed();
    } catch (const std::exception &error) {
        qCWarning(lcServices).noquote()
            << QStringLiteral("❌ Translation failed for text \"%1\": %2").arg(text, errorText(error));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> TranslationService::translateViaMyMemoryApi(QString text) {
    const kit::Liveness alive(this);
    // Copied before the first wait, because the service may be gone when the coroutine resumes; up
    // to the liveness check only locals are used.
    const auto secondTimeout = m_secondTimeout;

    QUrl first(AppSettings::myMemoryBaseUrl() + QStringLiteral("/get"));
    // The pieces are already percent-encoded, so strict mode takes them as they stand.
    first.setQuery(QStringLiteral("q=") + encoded(text) + QStringLiteral("&langpair=") +
                       encoded(QStringLiteral("en|ar")),
                   QUrl::StrictMode);
    const PlainHttp::Reply firstReply = co_await PlainHttp::get(first, m_firstTimeout);
    QString error = firstReply.error;
    if (const auto answer = myMemoryAnswer(firstReply, error)) {
        qCInfo(lcServices).noquote()
            << QStringLiteral("🌐 MyMemory API translation succeeded: \"%1\" -> \"%2\"").arg(text, *answer);
        co_return answer;
    }
    if (!error.isEmpty())
        qCWarning(lcServices).noquote() << "⚠️ MyMemory API call failed: " + error;
    // A service destroyed during the first request sends no second one.
    if (!alive)
        co_return std::nullopt;

    const Json body{{"q", json_fields::toStd(text)}, {"source", "en"}, {"target", "ar"}, {"format", "text"}};
    const PlainHttp::Reply secondReply =
        co_await PlainHttp::post(QUrl(AppSettings::libreTranslateBaseUrl() + QStringLiteral("/translate")),
                                 "application/json", QByteArray::fromStdString(body.dump()), secondTimeout);
    error = secondReply.error;
    if (auto answer = libreTranslateAnswer(secondReply, error))
        co_return answer;
    if (!error.isEmpty())
        qCWarning(lcServices).noquote() << "⚠️ Secondary LibreTranslate call failed: " + error;
    co_return std::nullopt;
}
