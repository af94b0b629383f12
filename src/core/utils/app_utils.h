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
};
