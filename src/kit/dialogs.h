#pragma once

#include <QObject>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <vector>

class QQmlEngine;
class QJSEngine;

namespace kit {

// Modal dialogs and bottom sheets over the current screen. Anyone may ask for one by the URL of its
// QML component; the root window's DialogHost shows it, and reports it closed again (its own close
// button, a tap outside, Escape). The content gets `dialogId` and closes itself with close(dialogId).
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
    // The host's report that a popup went away by itself.
    Q_INVOKABLE void closed(int id);

    int openCount() const { return int(m_open.size()); }
    // What is open now, oldest first.
    const std::vector<Open> &open() const { return m_open; }

    // Tests: closes everything.
    void reset();

signals:
    void openRequested(int id, const QUrl &page, bool bottomSheet, const QVariantMap &properties);
    void closeRequested(int id);
    void changed();

private:
    explicit Dialogs(QObject *parent = nullptr);
    int show(const QUrl &page, Kind kind, const QVariantMap &properties);
    bool forget(int id);

    std::vector<Open> m_open;
    int m_nextId = 1;
};

} // namespace kit
