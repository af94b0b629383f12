#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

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
};
