/*
 * Keeps the route stack and ties the life of registered objects to it. enter gives each new entry
 * its own owner id and runs the route's bindings under it; leave has the registry remove what
 * carries that id. push, replace and replaceAll refuse an unknown name before touching the stack.
 * A change is announced by its own signal first and by stackChanged after it.
 */
#include "kit/navigator.h"
#include "kit/kit_log.h"

#include <QJSEngine>

namespace kit {

Navigator::Navigator(QObject *parent)
    : QObject(parent) {
    // Objects registered outside any owner scope go to the route on top, and so are removed with
    // it; an empty stack gives them no owner.
    Registry::instance().setFallbackOwner(
        [this] { return m_stack.empty() ? Registry::NoOwner : m_stack.back().owner; });
}

Navigator &Navigator::instance() {
    static auto *navigator = new Navigator;
    return *navigator;
}

Navigator *Navigator::create(QQmlEngine *, QJSEngine *) {
    auto *navigator = &instance();
    QJSEngine::setObjectOwnership(navigator, QJSEngine::CppOwnership);
    return navigator;
}

void Navigator::setRoutes(std::vector<Route> routes) {
    // Stack entries point into this vector, so routes are to be set before the first push.
    m_routes = std::move(routes);
}

const Route *Navigator::route(const QString &name) const {
    for (const auto &route : m_routes) {
        if (route.name == name)
            return &route;
    }
    return nullptr;
}

Navigator::Entry Navigator::enter(const Route &route, const QVariant &arguments) {
    // The id is new for each entry, so a route pushed twice has two owners, and popping the upper
    // one removes only what was registered under its own id.
    Entry entry{&route, arguments, m_nextOwner++};
    // The entry joins the stack only after enter returns, so the bindings need this scope: the
    // fallback would still name the route below.
    Registry::OwnerScope scope(Registry::instance(), entry.owner);
    for (const auto &binding : route.bindings)
        binding();
    return entry;
}

void Navigator::leave(const std::vector<Entry> &entries) {
    // Walks from the back, so callers pass entries oldest first and the newest route is cleaned up
    // first.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        Registry::instance().removeOwnedBy(it->owner);
}

bool Navigator::push(const QString &name, const QVariant &arguments) {
    const Route *target = route(name);
    if (!target) {
        qCWarning(lcKit).noquote() << "Unknown route" << name;
        return false;
    }
    m_stack.push_back(enter(*target, arguments));
    emit pushed(target->page, name);
    emit stackChanged();
    return true;
}

bool Navigator::replace(const QString &name, const QVariant &arguments) {
    const Route *target = route(name);
    if (!target) {
        qCWarning(lcKit).noquote() << "Unknown route" << name;
        return false;
    }
    // With nothing to replace this becomes a push, and pushed is emitted instead of replaced.
    if (m_stack.empty())
        return push(name, arguments);
    // The leaving route's controllers go first, so the arriving route registers fresh ones.
    std::vector<Entry> leaving{m_stack.back()};
    m_stack.pop_back();
    leave(leaving);
    m_stack.push_back(enter(*target, arguments));
    emit replaced(target->page, name);
    emit stackChanged();
    return true;
}

bool Navigator::replaceAll(const QString &name, const QVariant &arguments) {
    const Route *target = route(name);
    if (!target) {
        qCWarning(lcKit).noquote() << "Unknown route" << name;
        return false;
    }
    std::vector<Entry> leaving;
    // The stack is already empty while the old controllers close.
    leaving.swap(m_stack);
    leave(leaving);
    m_stack.push_back(enter(*target, arguments));
    emit replacedAll(target->page, name);
    emit stackChanged();
    return true;
}

void Navigator::popUntil(const QString &name) {
    std::vector<Entry> leaving;
    // The first route is never popped, so a name that is not on the stack leaves just that one.
    while (m_stack.size() > 1 && m_stack.back().route->name != name) {
        leaving.push_back(m_stack.back());
        m_stack.pop_back();
    }
    if (leaving.empty())
        return;
    // From home, list, detail, going back to home collects detail, list; reversed to list, detail,
    // it lets leave remove detail's controllers first.
    std::reverse(leaving.begin(), leaving.end());
    leave(leaving);
    emit poppedTo(int(m_stack.size()));
    emit stackChanged();
}

bool Navigator::pop() {
    if (m_stack.size() <= 1)
        return false;
    std::vector<Entry> leaving{m_stack.back()};
    m_stack.pop_back();
    leave(leaving);
    emit poppedTo(int(m_stack.size()));
    emit stackChanged();
    return true;
}

QString Navigator::currentRoute() const {
    return m_stack.empty() ? QString() : m_stack.back().route->name;
}

QStringList Navigator::stack() const {
    QStringList names;
    for (const auto &entry : m_stack)
        names.append(entry.route->name);
    return names;
}

QVariant Navigator::arguments() const {
    return m_stack.empty() ? QVariant() : m_stack.back().arguments;
}

QUrl Navigator::pageOf(const QString &name) const {
    const Route *found = route(name);
    return found ? found->page : QUrl();
}

void Navigator::reset() {
    std::vector<Entry> leaving;
    leaving.swap(m_stack);
    leave(leaving);
    // Cleared only once no entry points into it.
    m_routes.clear();
    emit stackChanged();
}

} // namespace kit
