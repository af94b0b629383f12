/*
 * Keeps one launch address for the whole program, empty until set, and can pick it out of the
 * program arguments.
 */
#include "core/utils/launch_address.h"

namespace {

// A static inside a function is built on first use, so it does not depend on start-up order.
QUrl &stored() {
    static QUrl url;
    return url;
}

} // namespace

QUrl LaunchAddress::url() {
    return stored();
}

void LaunchAddress::set(const QUrl &url) {
    stored() = url;
}

QUrl LaunchAddress::fromArguments(const QStringList &arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument.startsWith(QLatin1Char('-')))
            continue;
        const QUrl url(argument, QUrl::StrictMode);
        // A bare file name has no scheme; "C:\..." has a one-letter one.
        if (url.isValid() && url.scheme().size() > 1 && !url.toString(QUrl::RemoveScheme).isEmpty())
            return url;
    }
    return {};
}
