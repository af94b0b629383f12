/*
 * Holds at most one object per type, given ready made or built by a factory on first lookup, and
 * removes it by type, by name or by owner. Each entry that is not permanent can carry an owner id,
 * taken from the current OwnerScope or from the fallback, and removeOwnedBy closes everything
 * under that id. A second table maps a seam type to the types declared to implement it, and looks
 * those up through the same entries. Controllers hear onInit once stored and onClose when removed.
 */
#include "kit/registry.h"

#include "kit/controller.h"

#include <QJSEngine>

#include <algorithm>

namespace kit {

Registry::OwnerScope::OwnerScope(Registry &registry, OwnerId owner)
    : m_registry(registry)
    , m_previous(registry.m_currentOwner) {
    m_registry.m_currentOwner = owner;
}

Registry::OwnerScope::~OwnerScope() {
    // Putting back the previous owner, and not NoOwner, lets scopes nest.
    m_registry.m_currentOwner = m_previous;
}

Registry::Registry(QObject *parent)
    : QObject(parent) {}

Registry &Registry::instance() {
    static auto *registry = new Registry;
    return *registry;
}

Registry::OwnerId Registry::ownerForNew() const {
    // An open scope wins; the fallback is asked only when there is none.
    if (m_currentOwner != NoOwner || !m_fallbackOwner)
        return m_currentOwner;
    return m_fallbackOwner();
}

void Registry::adopt(QObject *object) {
    // Without this the QML engine could take ownership of an object handed to it and delete it
    // while the registry still holds it.
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    if (auto *controller = qobject_cast<Controller *>(object))
        controller->onInit();
}

// Takes ownership of `object`. The first registration of a type wins: a later object is deleted
// and the existing one returned, built now if it was lazy. Callers must therefore go on with the
// returned pointer.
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
    // Stored before adopt, so onInit can already look the object up.
    m_entries[type] = entry;
    m_byName.insert(name, type);
    // The name may still be listed from an earlier registration, as removal leaves m_order alone.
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
    // The fallback is not asked here: a lazy entry made outside a scope stays without an owner
    // until findObject creates its object.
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
    // An ownerless entry goes to whoever is current at creation, so a recreated object leaves with
    // the route that first needed it.
    if (!entry.permanent && entry.owner == NoOwner)
        entry.owner = ownerForNew();
    QObject *object = entry.factory();
    // Set before adopt, so a lookup of the same type from onInit finds this object and does not
    // build a second one.
    entry.instance = object;
    adopt(object);
    return object;
}

// Unlike findObject this never runs a factory; a lazy entry not yet built gives null.
QObject *Registry::instanceOf(std::type_index type) const {
    auto found = m_entries.find(type);
    return found == m_entries.end() ? nullptr : found->second.instance.data();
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
    // Cleared before onClose, so instanceOf no longer returns an object that is closing.
    entry.instance = nullptr;
    if (auto *controller = qobject_cast<Controller *>(object))
        controller->onClose();
    // Screens may still hold the object until the current event is done.
    object->deleteLater();
}

bool Registry::removeType(std::type_index type, bool force) {
    auto found = m_entries.find(type);
    // A permanent entry goes only by force.
    if (found == m_entries.end() || (found->second.permanent && !force))
        return false;
    auto &entry = found->second;
    // Copied because the entry may be erased before the signal is sent.
    const QString name = entry.name;
    close(entry);
    // The entry keeps its factory and drops its owner, so the next lookup builds a new object;
    // force erases it instead.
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
    // Types are collected first, since removeType erases from the map being walked.
    std::vector<std::type_index> owned;
    for (const auto &[type, entry] : m_entries) {
        if (!entry.permanent && entry.owner == owner)
            owned.push_back(type);
    }
    // Newest registrations go first, so a controller closes before the ones it was built on.
    std::sort(owned.begin(), owned.end(), [this](std::type_index a, std::type_index b) {
        // Names listed as A, B, C have places 0, 1, 2, so C is removed first and A last.
        return m_order.indexOf(m_entries.at(a).name) > m_order.indexOf(m_entries.at(b).name);
    });
    for (auto type : owned)
        removeType(type, false);
}

void Registry::declareImplementation(std::type_index seam, Implementation implementation) {
    auto &declared = m_implementations[seam];
    const auto same = std::find_if(declared.begin(), declared.end(), [&](const Implementation &existing) {
        return existing.type == implementation.type;
    });
    // Declaring a type again moves it to the end and makes it the one findImplementationOf picks:
    // A, B and then A again gives B, A.
    if (same != declared.end())
        declared.erase(same);
    declared.push_back(implementation);
}

void *Registry::findImplementationOf(std::type_index seam) {
    const auto found = m_implementations.find(seam);
    if (found == m_implementations.end() || found->second.empty())
        return nullptr;
    const Implementation &latest = found->second.back();
    QObject *object = findObject(latest.type);
    // The stored cast turns the QObject into the seam's own pointer, which has to happen before
    // the type is lost in void *.
    return object ? latest.cast(object) : nullptr;
}

void *Registry::existingImplementationOf(std::type_index seam) {
    const auto found = m_implementations.find(seam);
    if (found == m_implementations.end() || found->second.empty())
        return nullptr;
    const Implementation &latest = found->second.back();
    QObject *object = instanceOf(latest.type);
    return object ? latest.cast(object) : nullptr;
}

std::vector<void *> Registry::findImplementationsOf(std::type_index seam) {
    std::vector<void *> objects;
    const auto found = m_implementations.find(seam);
    if (found == m_implementations.end())
        return objects;
    // Copied: creating a lazy implementation may declare further ones.
    const std::vector<Implementation> declared = found->second;
    for (const auto &implementation : declared) {
        // Declared types that are not registered now are left out, so the result can be shorter
        // than the list.
        if (QObject *object = findObject(implementation.type))
            objects.push_back(implementation.cast(object));
    }
    return objects;
}

bool Registry::hasImplementationOf(std::type_index seam) const {
    const auto found = m_implementations.find(seam);
    if (found == m_implementations.end())
        return false;
    // A declaration alone is not enough: its type must be registered, though a lazy one counts
    // before it is built.
    return std::any_of(
        found->second.begin(), found->second.end(),
        [this](const Implementation &implementation) { return m_entries.count(implementation.type) != 0; });
}

void Registry::reset() {
    // Closes permanent entries too and emits no removed signals; the fallback owner stays set.
    for (auto &[type, entry] : m_entries)
        close(entry);
    m_entries.clear();
    m_implementations.clear();
    m_byName.clear();
    m_order.clear();
    m_currentOwner = NoOwner;
}

} // namespace kit
