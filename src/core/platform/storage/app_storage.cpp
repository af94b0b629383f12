/*
 * Opens each store on its first use and hands out that same object afterwards.
 */
#include "core/platform/storage/app_storage.h"

#include <QStandardPaths>

namespace {

// The store is not deleted, so references to it stay valid even while other static objects are
// destroyed at exit.
JsonFileStore &openStore(const char *fileName) {
    auto *store = new JsonFileStore(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                                    QLatin1Char('/') + QLatin1String(fileName));
    store->open();
    return *store;
}

} // namespace

JsonFileStore &AppStorage::preferences() {
    static JsonFileStore &store = openStore("shared_preferences.json");
    return store;
}

JsonFileStore &AppStorage::box() {
    static JsonFileStore &store = openStore("box.json");
    return store;
}
