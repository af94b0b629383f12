#pragma once

#include "core/utils/text_holder.h"
#include "kit/scheduler.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>

// An English field and its Arabic twin, which fills itself by machine translation while the English
// is typed and never overwrites Arabic the user wrote: the Arabic is filled only while it is empty or
// still holds the last automatic text, unless a translation is forced. Only the latest request of a
// pair writes its answer, so a slow earlier answer never replaces a later one.
class TranslationPair : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isTranslating READ isTranslating NOTIFY isTranslatingChanged)
public:
    static constexpr std::chrono::milliseconds debounce{600};

    TranslationPair(TextHolder *english, TextHolder *arabic, QObject *parent = nullptr);
    ~TranslationPair() override;

    bool isTranslating() const { return m_isTranslating; }
    // The last automatic translation written into the Arabic field.
    QString lastAutoText() const { return m_lastAutoText; }
    bool isWaiting() const;

    // The English field's new text, as the user typed it: the translation follows after a pause.
    void onEnglishChanged(const QString &text);
    // `force`, the translate control's: the user's own Arabic is replaced too, and an attempt that
    // brings no translation says so.
    QCoro::Task<void> translate(bool force);
    // Forgets the waiting translation and any answer still on its way, and the last automatic text.
    void cancel();

signals:
    void isTranslatingChanged();

private:
    void setTranslating(bool translating);
    void stopTimer();

    QPointer<TextHolder> m_english;
    QPointer<TextHolder> m_arabic;
    QString m_lastAutoText;
    kit::Scheduler::TimerId m_timer = kit::Scheduler::NoTimer;
    bool m_isTranslating = false;
    quint64 m_latestRequest = 0;
};
