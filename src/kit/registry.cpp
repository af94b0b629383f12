#include "kit/registry.h"

#include "kit/controller.h"

#include <QJSEngine>
#include <QQmlEngine>

namespace kit {

Registry::OwnerScope::OwnerScope(Registry &registry, OwnerId owner)
    : m_registry(registry)
    , m_previous(registry.m_currentOwner) {
    m_registry.m_currentOwner = owner;
}

Registry::OwnerScope::~OwnerScope() {
    m_registry.m_currentOwner = m_previous;
}

Registry::Registry(QObject *parent)
    : QObject(parent) {}

Registry &Registry::instance() {
    static auto *registry = new Registry;
    return *registry;
}

Registry *Registry::create(QQmlEngine *, QJSEngine *) {
    auto *registry = &instance();
    QJSEngine::setObjectOwnership(registry, QJSEngine::CppOwnership);
    return registry;
}

Registry::OwnerId Registry::ownerForNew() const {
    if (m_currentOwner != NoOwner || !m_fallbackOwner)
        return m_currentOwner;
    return m_fallbackOwner();
}

void Registry::adopt(QObject *object) {
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    if (auto *controller = qobject_cast<Controller *>(object))
        controller->onInit();
}

QObject *Registry::putObject(std::type_index type, const QString &name, QObject *object, bool permanent) {
    auto found = m_entries.find(type);
    if (found != m_entries.end() && (found->second.instance || found->second.factory)) {
        if (object != found->second.instance)
            delete object;
        return findObject(type);
    }
    Entry entry;
    entry.name = name;
    entry.instance = object;
    entry.permanent = permanent;
    entry.owner = permanent ? NoOwner : ownerForNew();
    m_entries[type] = entry;
    m_byName.insert(name, type);
    if (!m_order.contains(name))
        m_order.append(name);
    adopt(object);
    emit registered(name);
    return object;
}

void Registry::lazyPutObject(std::type_index type, const QString &name, std::function<QObject *()> factory,
                             LazyOptions options) {
    auto found = m_entries.find(type);
    if (found != m_entries.end()) {
        // A recreatable entry without an instance is taken over by the route that registers it again.
        auto &entry = found->second;
        if (!entry.instance && !entry.permanent && entry.owner == NoOwner)
            entry.owner = m_currentOwner;
        return;
    }
    Entry entry;
    entry.name = name;
    entry.factory = std::move(factory);
    entry.permanent = options.permanent;
    entry.recreateAfterRemoval = options.recreateAfterRemoval;
    entry.owner = options.permanent ? NoOwner : m_currentOwner;
    m_entries[type] = std::move(entry);
    m_byName.insert(name, type);
    if (!m_order.contains(name))
        m_order.append(name);
    emit registered(name);
}

QObject *Registry::findObject(std::type_index type) {
    auto found = m_entries.find(type);
    if (found == m_entries.end())
        return nullptr;
    auto &entry = found->second;
    if (entry.instance)
        return entry.instance;
    if (!entry.factory)
        return nullptr;
    if (!entry.permanent && entry.owner == NoOwner)
        entry.owner = ownerForNew();
    QObject *object = entry.factory();
    entry.instance = object;
    adopt(object);
    return object;
}

QObject *Registry::instanceOf(std::type_index type) const {
    auto found = m_entries.find(type);
    return found == m_entries.end() ? nullptr : found->second.instance.data();
}

QObject *Registry::find(const QString &typeName) {
    auto found = m_byName.find(typeName);
    return found == m_byName.end() ? nullptr : findObject(found.value());
}

bool Registry::removeByName(const QString &typeName, bool force) {
    auto found = m_byName.find(typeName);
    return found != m_byName.end() && removeType(found.value(), force);
}

QStringList Registry::registrationOrder() const {
    return m_order;
}

void Registry::close(Entry &entry) {
    if (!entry.instance)
        return;
    QObject *object = entry.instance;
    entry.instance = nullptr;
    if (auto *controller = qobject_cast<Controller *>(object))
        controller->onClose();
    // Screens may still hold the object until the current event is done.
    object->deleteLater();
}

bool Registry::removeType(std::type_index type, bool force) {
    auto found = m_entries.find(type);
    if (found == m_entries.end() || (found->second.permanent && !force))
        return false;
    auto &entry = found->second;
    const QString name = entry.name;
    close(entry);
    if (entry.recreateAfterRemoval && !force) {
        entry.owner = NoOwner;
    } else {
        m_byName.remove(name);
        m_entries.erase(found);
    }
    emit removed(name);
    return true;
}

void Registry::removeOwnedBy(OwnerId owner) {
    if (owner == NoOwner)
        return;
    std::vector<std::type_index> owned;
    for (const auto &[type, entry] : m_entries) {
        if (!entry.permanent && entry.owner == owner)
            owned.push_back(type);
    }
    // Newest registrations go first, so a controller closes before the ones it was built on.
    std::sort(owned.begin(), owned.end(), [this](std::type_index a, std::type_index b) {
        return m_order.indexOf(m_entries.at(a).name) > m_order.indexOf(m_entries.at(b).name);
    });
    for (auto type : owned)
        removeType(type, false);
}

void *Registry::findImplementationOf(std::type_index seam) {
    const auto found = m_implementations.find(seam);
    if (found == m_implementations.end())
        return nullptr;
    QObject *object = findObject(found->second.type);
    return object ? found->second.cast(object) : nullptr;
}

void Registry::reset() {
    for (auto &[type, entry] : m_entries)
        close(entry);
    m_entries.clear();
    m_implementations.clear();
    m_byName.clear();
    m_order.clear();
    m_currentOwner = NoOwner;
}

} // namespace kit
