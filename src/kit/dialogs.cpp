/*
 * Keeps the list of open popups and turns each change into signals. show records a popup under a
 * new id and then asks for it to be displayed. finish and closed both go through forget, which
 * drops the record and emits finished with the answer; result waits on that same signal. One
 * instance, made on first use, serves both C++ and QML.
 */
#include "kit/dialogs.h"

#include <QJSEngine>

#include <qcoro/qcorosignal.h>

#include <algorithm>

namespace kit {

Dialogs::Dialogs(QObject *parent)
    : QObject(parent) {}

Dialogs &Dialogs::instance() {
    static auto *dialogs = new Dialogs;
    return *dialogs;
}

Dialogs *Dialogs::create(QQmlEngine *, QJSEngine *) {
    auto *dialogs = &instance();
    // The instance is a C++ static, so the QML engine must not delete it.
    QJSEngine::setObjectOwnership(dialogs, QJSEngine::CppOwnership);
    return dialogs;
}

int Dialogs::openDialog(const QUrl &page, const QVariantMap &properties) {
    return show(page, Kind::Dialog, properties);
}

int Dialogs::openBottomSheet(const QUrl &page, const QVariantMap &properties) {
    return show(page, Kind::BottomSheet, properties);
}

int Dialogs::show(const QUrl &page, Kind kind, const QVariantMap &properties) {
    const int id = m_nextId++;
    // Recorded before the signals, so a slot already finds the popup open.
    m_open.push_back({id, page, kind, properties});
    emit openRequested(id, page, kind == Kind::BottomSheet, properties);
    emit changed();
    return id;
}

bool Dialogs::isOpen(int id) const {
    return std::any_of(m_open.begin(), m_open.end(), [id](const Open &open) { return open.id == id; });
}

bool Dialogs::forget(int id, const QVariant &result) {
    auto found = std::find_if(m_open.begin(), m_open.end(), [id](const Open &open) { return open.id == id; });
    // A second report for the same id stops here, which keeps finished to one emission per popup.
    if (found == m_open.end())
        return false;
    m_open.erase(found);
    emit finished(id, result);
    return true;
}

void Dialogs::close(int id) {
    finish(id, {});
}

void Dialogs::finish(int id, const QVariant &result) {
    if (!forget(id, result))
        return;
    emit closeRequested(id);
    emit changed();
}

QCoro::Task<QVariant> Dialogs::result(int id) {
    if (!isOpen(id))
        co_return QVariant{};
    while (true) {
        // The signal is shared by all popups: a wait for id 2 ignores finished(1) and waits again.
        const auto [finishedId, result] = co_await qCoro(this, &Dialogs::finished);
        if (finishedId == id)
            co_return result;
    }
}

void Dialogs::closed(int id) {
    // No closeRequested here, since the popup has already gone.
    if (forget(id))
        emit changed();
}

void Dialogs::reset() {
    while (!m_open.empty())
        close(m_open.back().id);
    m_nextId = 1;
}

} // namespace kit
