#pragma once

#include <QString>

class JsonFileStore;
class QQmlApplicationEngine;
class QuickWindowOps;

// The root application: language, translations, routes and the root window.
class ValdrinApp {
public:
    // "ar_SA" only when the box holds exactly "ar" under "current_locale", else "en_US".
    static QString savedLocale(const JsonFileStore &box);
    // Installs the translation table and the route table and opens the initial route.
    static void install();
    // Loads the root window into `engine` and hands it to the window manager.
    static void start(QQmlApplicationEngine &engine, QuickWindowOps &window);
    // The text family: Poppins where installed, else the system's.
    static QString fontFamily();
};
