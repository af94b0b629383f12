/*
 * Finds plugin files by name, loads them and hands out their root objects. A call to open() looks
 * in its table first; on a miss, load() asks fileOf() for a path, which goes through folders() in
 * order, and the outcome goes into the table. The table and its mutex are shared by all callers,
 * so open() may be called from several threads.
 */
#include "core/platform/modules/platform_modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QLoggingCategory>
#include <QMutex>
#include <QPluginLoader>

namespace {

Q_LOGGING_CATEGORY(lcModules, "valdrin.core.platform.modules")

QStringList folders() {
    QStringList list;
    // The program's folder is known only once the application object exists.
    if (QCoreApplication::instance())
        list.append(QCoreApplication::applicationDirPath() + QStringLiteral("/modules"));
#ifdef VALDRIN_BUILD_MODULE_DIR
    list.append(QStringLiteral(VALDRIN_BUILD_MODULE_DIR));
#endif
    return list;
}

QString fileOf(const QString &name) {
    const QStringList searched = folders();
    for (const QString &folder : searched) {
        QDir dir(folder);
        for (const QString &candidate : dir.entryList({name + QStringLiteral(".*")}, QDir::Files)) {
            // The pattern also matches files that merely share the name, such as
            // "valdrin_media.json" beside "valdrin_media.so"; the suffix check passes those over.
            if (QLibrary::isLibrary(candidate))
                return dir.filePath(candidate);
        }
    }
    return QString();
}

QObject *load(const QString &name) {
    const QString file = fileOf(name);
    if (file.isEmpty()) {
        qCWarning(lcModules).noquote()
            << "The module" << name << "is missing from" << folders().join(QStringLiteral(", "));
        return nullptr;
    }
    // Kept loaded for the run: the objects it made are in use until the program ends.
    auto *loader = new QPluginLoader(file);
    QObject *root = loader->instance();
    if (!root) {
        qCWarning(lcModules).noquote()
            << "The module" << file << "could not be loaded:" << loader->errorString();
        // Comes after the warning, which still needs the loader's errorString.
        delete loader;
    }
    return root;
}

} // namespace

namespace PlatformModules {

QObject *open(const char *name) {
    static QMutex mutex;
    static QHash<QString, QObject *> opened;
    // Held through the load as well, so two threads asking for the same module at once get one
    // loader and one root object.
    const QMutexLocker lock(&mutex);
    const QString key = QString::fromLatin1(name);
    const auto found = opened.constFind(key);
    if (found != opened.cend())
        return *found;
    QObject *root = load(key);
    // A null root is stored too: a failed module is not tried or logged again during the run.
    opened.insert(key, root);
    return root;
}

} // namespace PlatformModules
