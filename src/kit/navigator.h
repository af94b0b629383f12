#pragma once

#include "kit/registry.h"
#include "kit/route.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace kit {

// Named routes on a stack. Pushing a route runs its bindings; removing it removes the controllers
// those bindings registered. A QML StackView mirrors the stack through the signals.
class Navigator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString currentRoute READ currentRoute NOTIFY stackChanged)
    Q_PROPERTY(QStringList stack READ stack NOTIFY stackChanged)
    Q_PROPERTY(QVariant arguments READ arguments NOTIFY stackChanged)
public:
    static Navigator &instance();
    static Navigator *create(QQmlEngine *, QJSEngine *);

    void setRoutes(std::vector<Route> routes);
    const Route *route(const QString &name) const;

    Q_INVOKABLE bool push(const QString &name, const QVariant &arguments = {});
    // Replaces the current route.
    Q_INVOKABLE bool replace(const QString &name, const QVariant &arguments = {});
    // Makes `name` the only route.
    Q_INVOKABLE bool replaceAll(const QString &name, const QVariant &arguments = {});
    // Pops routes until `name` is on top (or only the first route is left).
    Q_INVOKABLE void popUntil(const QString &name);
    Q_INVOKABLE bool pop();

    QString currentRoute() const;
    QStringList stack() const;
    QVariant arguments() const;
    Q_INVOKABLE QUrl pageOf(const QString &name) const;

    // Tests: empty stack, no routes.
    void reset();

signals:
    void stackChanged();
    // What the QML mirror replays, in order.
    void pushed(const QUrl &page, const QString &name);
    void replaced(const QUrl &page, const QString &name);
    void replacedAll(const QUrl &page, const QString &name);
    void poppedTo(int depth);

private:
    struct Entry {
        const Route *route;
        QVariant arguments;
        Registry::OwnerId owner;
    };

    explicit Navigator(QObject *parent = nullptr);
    Entry enter(const Route &route, const QVariant &arguments);
    void leave(const std::vector<Entry> &entries);

    std::vector<Route> m_routes;
    std::vector<Entry> m_stack;
    Registry::OwnerId m_nextOwner = 1;
};

} // namespace kit
