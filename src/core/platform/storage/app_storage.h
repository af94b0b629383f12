#pragma once

#include "core/platform/storage/json_file_store.h"

// The two stores of the client, each one file in the application's data folder: the preferences
// store (session and store options) and the key-value box (language, printer, cached permissions).
class AppStorage {
public:
    static JsonFileStore &preferences();
    static JsonFileStore &box();
};
