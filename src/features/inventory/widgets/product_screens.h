#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The product screens' rules as their QML reads them.
class ProductScreens : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    enum AddonRowBand { OneLine, TwoLines, Stacked };
    Q_ENUM(AddonRowBand)

    using QObject::QObject;

    // The screens and their rows take the wide form above 600 units, as the dashboard does.
    Q_INVOKABLE static bool isWide(double width);
    Q_INVOKABLE static bool hasTwoColumns(double width);
    Q_INVOKABLE static int addonRowBand(double width);
    Q_INVOKABLE static QString numberInput(const QString &typed);
    Q_INVOKABLE static QString previewSource(const QString &path, const QString &base);
    Q_INVOKABLE static QString currency();
    Q_INVOKABLE static QString money(double amount);
};
