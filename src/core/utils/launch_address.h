#pragma once

#include <QStringList>
#include <QUrl>

// The address the application was opened with (a single-sign-on link handed over by the system or a
// shortcut); empty on an ordinary start.
class LaunchAddress {
public:
    static QUrl url();
    static void set(const QUrl &url);

    // The first program argument that is an absolute address (a scheme and something after it);
    // options ("-x", "--x") are skipped. `arguments` starts with the program's own name.
    static QUrl fromArguments(const QStringList &arguments);
};
