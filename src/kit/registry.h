#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace kit {

// Type-keyed home of the services and controllers of the run. Screens reach what it holds only by type,
// through their module's singleton (see docs/ARCHITECTURE.md), never by a name. Registrations made while a
// route's bindings run belong to that route and go when it goes; permanent ones live for the whole run.
class Registry : public QObject {
    Q_OBJECT
public:
    using OwnerId = quint64;
    static constexpr OwnerId NoOwner = 0;

    struct LazyOptions {
        bool permanent = false;
        // The factory stays after the instance is removed, so the next find creates a fresh one.
        bool recreateAfterRemoval = false;
    };

    // Registrations made inside the scope belong to `owner` (a route instance of the navigator).
    class OwnerScope {
    public:
        OwnerScope(Registry &registry, OwnerId owner);
        ~OwnerScope();
        OwnerScope(const OwnerScope &) = delete;
        OwnerScope &operator=(const OwnerScope &) = delete;

    private:
        Registry &m_registry;
        OwnerId m_previous;
    };

    static Registry &instance();

    // First registration wins: putting a registered type again deletes the newcomer and returns
    // the instance already registered.
    template <class T> T *put(T *object, bool permanent = false) {
        return static_cast<T *>(putObject(typeid(T), typeName<T>(), object, permanent));
    }

    template <class T> void lazyPut(std::function<T *()> factory, LazyOptions options = {}) {
        lazyPutObject(
            typeid(T), typeName<T>(), [factory = std::move(factory)]() -> QObject * { return factory(); },
            options);
    }

    template <class T> T *find() { return static_cast<T *>(findObject(typeid(T))); }
    template <class T> bool isRegistered() const { return m_entries.count(typeid(T)) != 0; }
    // The same by class name, without creating a lazy instance.
    bool isRegistered(const QString &typeName) const { return m_byName.contains(typeName); }
    // Whether an instance exists now (a lazy registration not looked up yet does not count).
    template <class T> bool hasInstance() const { return instanceOf(typeid(T)) != nullptr; }
    template <class T> bool remove(bool force = false) { return removeType(typeid(T), force); }
    // The same by class name, for code that cannot see the class (core removing a feature's controller).
    bool removeByName(const QString &typeName, bool force = false);

    // Declares that the registered `T` answers as the interface `I`, so code that cannot see `T` reaches
    // it through `findImplementation<I>()`. The module of `T` declares it next to registering `T`.
    // Several types may answer as one interface; they are kept in the order they were declared.
    template <class I, class T> void implement() {
        static_assert(std::is_base_of_v<I, T>, "T must implement I");
        declareImplementation(typeid(I), Implementation{typeid(T), [](QObject *object) -> void * {
                                                            return static_cast<I *>(static_cast<T *>(object));
                                                        }});
    }
    // The implementation of `I` declared last (created if lazy), or null when its type is not registered.
    template <class I> I *findImplementation() { return static_cast<I *>(findImplementationOf(typeid(I))); }
    // The implementation of `I` declared last when its instance exists now; null otherwise, a lazy one
    // not created yet included.
    template <class I> I *existingImplementation() {
        return static_cast<I *>(existingImplementationOf(typeid(I)));
    }
    // Every registered implementation of `I` (created if lazy), in the order they were declared.
    template <class I> std::vector<I *> findImplementations() {
        std::vector<I *> found;
        for (void *object : findImplementationsOf(typeid(I)))
            found.push_back(static_cast<I *>(object));
        return found;
    }
    // Whether a type declared to implement `I` is registered now, without creating a lazy instance.
    template <class I> bool hasImplementation() const { return hasImplementationOf(typeid(I)); }

    // Type names in the order they were first registered.
    QStringList registrationOrder() const;

    void removeOwnedBy(OwnerId owner);
    OwnerId currentOwner() const { return m_currentOwner; }
    // Owner given to instances that are created again after removal outside any scope.
    void setFallbackOwner(std::function<OwnerId()> provider) { m_fallbackOwner = std::move(provider); }

    // Tests: forget every registration, closing live instances.
    void reset();

signals:
    void registered(const QString &typeName);
    void removed(const QString &typeName);

private:
    struct Entry {
        QString name;
        std::function<QObject *()> factory;
        QPointer<QObject> instance;
        OwnerId owner = NoOwner;
        bool permanent = false;
        bool recreateAfterRemoval = false;
    };

    struct Implementation {
        std::type_index type;
        void *(*cast)(QObject *);
    };

    explicit Registry(QObject *parent = nullptr);

    template <class T> static QString typeName() {
        QString name = QString::fromLatin1(T::staticMetaObject.className());
        const auto colon = name.lastIndexOf(QLatin1Char(':'));
        return colon < 0 ? name : name.mid(colon + 1);
    }

    QObject *putObject(std::type_index type, const QString &name, QObject *object, bool permanent);
    void lazyPutObject(std::type_index type, const QString &name, std::function<QObject *()> factory,
                       LazyOptions options);
    QObject *findObject(std::type_index type);
    void declareImplementation(std::type_index seam, Implementation implementation);
    void *findImplementationOf(std::type_index seam);
    void *existingImplementationOf(std::type_index seam);
    std::vector<void *> findImplementationsOf(std::type_index seam);
    bool hasImplementationOf(std::type_index seam) const;
    QObject *instanceOf(std::type_index type) const;
    bool removeType(std::type_index type, bool force);
    void adopt(QObject *object);
    void close(Entry &entry);
    OwnerId ownerForNew() const;

    std::unordered_map<std::type_index, Entry> m_entries;
    QHash<QString, std::type_index> m_byName;
    std::unordered_map<std::type_index, std::vector<Implementation>> m_implementations;
    QStringList m_order;
    OwnerId m_currentOwner = NoOwner;
    std::function<OwnerId()> m_fallbackOwner;
};

} // namespace kit
