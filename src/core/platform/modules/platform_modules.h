#pragma once

#include <QObject>

// The adapters over heavy system libraries (camera and sound, Bluetooth, PDF pages, the key store) are
// modules of their own, opened on first use: a start-up that needs none of them maps none of their
// libraries. A module is looked for in the "modules" folder beside the program, then in the build's.
namespace PlatformModules {

// The root object of the module `name` (its file without the suffix), opened once and kept for the run;
// nullptr when it cannot be opened, which is logged once with the loader's reason.
QObject *open(const char *name);

// The module's root object as `Interface`; nullptr when it cannot be opened or is not one.
template <class Interface> Interface *find(const char *name) {
    return qobject_cast<Interface *>(open(name));
}

} // namespace PlatformModules
