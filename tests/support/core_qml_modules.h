#pragma once

#include <QtQml/QQmlExtensionPlugin>

// The kit's and core's QML modules, linked statically: a program imports each once, however many of
// its tests load them.
Q_IMPORT_QML_PLUGIN(Valdrin_KitPlugin)
Q_IMPORT_QML_PLUGIN(Valdrin_CorePlugin)
