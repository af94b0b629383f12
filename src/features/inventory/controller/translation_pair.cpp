/*
 * Typing in the English field restarts a timer, and when the timer fires a coroutine asks the
 * translation service and writes the answer into the Arabic field. The request number ties the
 * steps together: a request that reaches the service takes the next number, cancel() moves the
 * number on as well, and an answer whose number is no longer the latest is dropped. A forced
 * translation takes the same path without the checks that protect the user's own Arabic.
 */
#include "features/inventory/controller/translation_pair.h"

#include "core/services/translation_service.h"
#include "features/inventory/controller/inventory_notice.h"
#include "kit/task.h"

TranslationPair::TranslationPair(TextHolder *english, TextHolder *arabic, QObject *parent)
    : QObject(parent)
    , m_english(english)
    , m_arabic(arabic) {}

TranslationPair::~TranslationPair() {
    // The waiting callback captures this, so it must not outlive the pair.
    stopTimer();
}

bool TranslationPair::isWaiting() const {
    return m_timer != kit::Scheduler::NoTimer && kit::Scheduler::current().isPending(m_timer);
}

void TranslationPair::onEnglishChanged(const QString &text) {
    stopTimer();
    if (text.trimmed().isEmpty())
        return;
    m_timer = kit::Scheduler::current().schedule(debounce, this, [this] {
        // The id is cleared before translate() runs, so its stopTimer() has no fired timer to
        // cancel.
        m_timer = kit::Scheduler::NoTimer;
        kit::spawn(translate(false), QStringLiteral("Translation:"));
    });
}

QCoro::Task<void> TranslationPair::translate(bool force) {
    // This request answers for the text typed so far, so the pause's own would only ask again.
    stopTimer();
    if (!m_english || !m_arabic)
        co_return;
    const QString english = m_english->text().trimmed();
    if (english.isEmpty())
        co_return;
    // With "abc" as the last automatic text, a field holding "abc" may be filled again, while
    // "abcd" counts as the user's own.
    const auto ownArabic = [this] {
        const QString arabic = m_arabic->text().trimmed();
        return !arabic.isEmpty() && arabic != m_lastAutoText;
    };
    if (!force && ownArabic())
        co_return;
    TranslationService *service = TranslationService::to();
    if (!service)
        co_return;
    const quint64 request = ++m_latestRequest;
    setTranslating(true);
    kit::Liveness alive(this);
    auto translating = service->translate(english);
    const std::optional<QString> answer = co_await std::move(translating);
    // The liveness test comes first because the other two read members. An overtaken request
    // leaves the translating flag alone: it belongs to the newer request, or cancel() has already
    // cleared it.
    if (!alive || request != m_latestRequest || !m_arabic)
        co_return;
    const bool answered = answer && !answer->isEmpty();
    // The user may have written the Arabic meanwhile.
    if (answered && (force || !ownArabic())) {
        m_lastAutoText = *answer;
        m_arabic->setText(*answer);
    }
    setTranslating(false);
    // Asked for by a tap, the missing answer is told; the typing pause's own attempt stays quiet.
    if (!answered && force)
        inventory_notice::showFailure(
            QStringLiteral("Error"), QStringLiteral("No Arabic translation came back. Try again, or type the "
                                                    "Arabic text yourself."));
}

void TranslationPair::cancel() {
    stopTimer();
    ++m_latestRequest;
    m_lastAutoText.clear();
    setTranslating(false);
}

void TranslationPair::setTranslating(bool translating) {
    if (translating == m_isTranslating)
        return;
    m_isTranslating = translating;
    emit isTranslatingChanged();
}

void TranslationPair::stopTimer() {
    if (m_timer != kit::Scheduler::NoTimer)
        kit::Scheduler::current().cancel(m_timer);
    m_timer = kit::Scheduler::NoTimer;
}
