#pragma once

#include <QObject>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <vector>

class QQmlEngine;
class QJSEngine;

namespace kit {

// Modal dialogs and bottom sheets over the current screen. Anyone may ask for one by the URL of its
// QML component; the root window's DialogHost shows it, and reports it closed again (its own close
// button, a tap outside, Escape). The content gets `dialogId` and closes itself with close(dialogId),
// or with finish(dialogId, result) when its opener waits for an answer.
class Dialogs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int openCount READ openCount NOTIFY changed)
public:
    enum class Kind { Dialog, BottomSheet };
    Q_ENUM(Kind)

    struct Open {
        int id;
        QUrl page;
        Kind kind;
        QVariantMap properties;
    };

    static Dialogs &instance();
    static Dialogs *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE int openDialog(const QUrl &page, const QVariantMap &properties = {});
    Q_INVOKABLE int openBottomSheet(const QUrl &page, const QVariantMap &properties = {});
    // Closes one; an unknown or already closed id is ignored.
    Q_INVOKABLE void close(int id);
    // Closes one with the answer its opener waits for.
    Q_INVOKABLE void finish(int id, const QVariant &result);
    // The host's report that a popup went away by itself.
    Q_INVOKABLE void closed(int id);

    // The answer the popup was finished with; an invalid QVariant when it went away any other way
    // (or was not open).
    QCoro::Task<QVariant> result(int id);

    int openCount() const { return int(m_open.size()); }
    // What is open now, oldest first.
    const std::vector<Open> &open() const { return m_open; }

    // Tests: closes everything.
    void reset();

signals:
    void openRequested(int id, const QUrl &page, bool bottomSheet, const QVariantMap &properties);
    void closeRequested(int id);
    // Once per popup, however it went away.
    void finished(int id, const QVariant &result);
    void changed();

private:
    explicit Dialogs(QObject *parent = nullptr);
    int show(const QUrl &page, Kind kind, const QVariantMap &properties);
    bool forget(int id, const QVariant &result = {});
    bool isOpen(int id) const;

    std::vector<Open> m_open;
    int m_nextId = 1;
};

} // namespace kit
