#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <functional>

// Stateless helpers the screens share.
class AppUtils : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // The layout form of dialogs and sheets: wide when the window's shortest side is at least 600.
    Q_INVOKABLE static bool isTablet(qreal width, qreal height);

    // Rewrites a back-office or cached date-time text in `pattern` ("dd/MMM/yyyy", "hh:mm:ss a") with
    // English month and am/pm names whatever the interface language. ISO texts without an offset are
    // UTC and come out in local time; the other known layouts are local already. "" for a null or
    // empty input, the cleaned text itself when it holds no date.
    Q_INVOKABLE static QString formatDateTime(const QString &input, const QString &pattern);
    // The date as lists and details show it, held left to right inside Arabic text.
    Q_INVOKABLE static QString formatDateTimeForDisplay(const QString &input);

    // The display lines of an order line's add-on text: a JSON list of add-ons, a JSON map, or markup
    // with line breaks.
    Q_INVOKABLE static QStringList parseAddonText(const QString &text);

    // The sign-out and store-switch confirmations, modal over the current screen; they return at once.
    Q_INVOKABLE static void showLogoutDialog();
    Q_INVOKABLE static void showSwitchStoreDialog();
    // What the confirming buttons start, without waiting.
    Q_INVOKABLE static void confirmLogout();
    Q_INVOKABLE static void confirmSwitchStore();

    // Leaves the current store but keeps the account signed in, and opens its store list again.
    static QCoro::Task<void> switchStore();

    // The sign-in feature's back-office sign-out from the store. Core cannot link that feature, so the
    // application hands it over at start-up; without it the local clean-up still runs.
    static void setStoreSignOut(std::function<QCoro::Task<void>()> signOut);
};
