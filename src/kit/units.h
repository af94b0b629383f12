#pragma once

#include <QObject>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace kit {

// Design-unit scaling. The form (wide or phone) and its design size follow the window's shortest
// side; every size on screen is a design size times one of the ratios. The phone form's width ratio
// never exceeds its height ratio, so a landscape window does not blow its design up.
class Units : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool tablet READ tablet NOTIFY changed)
    Q_PROPERTY(qreal designWidth READ designWidth NOTIFY changed)
    Q_PROPERTY(qreal designHeight READ designHeight NOTIFY changed)
    Q_PROPERTY(qreal windowWidth READ windowWidth NOTIFY changed)
    Q_PROPERTY(qreal windowHeight READ windowHeight NOTIFY changed)
    Q_PROPERTY(qreal widthRatio READ widthRatio NOTIFY changed)
    Q_PROPERTY(qreal heightRatio READ heightRatio NOTIFY changed)
    Q_PROPERTY(qreal radiusRatio READ radiusRatio NOTIFY changed)
    Q_PROPERTY(qreal fontRatio READ fontRatio NOTIFY changed)
    Q_PROPERTY(Qt::ScreenOrientations preferredOrientations READ preferredOrientations NOTIFY changed)
public:
    static constexpr qreal tabletShortestSide = 600;
    static constexpr QSizeF tabletDesign{1280, 800};
    static constexpr QSizeF phoneDesign{360, 690};
    static constexpr qreal minimumScaledHeight = 700;

    static Units &instance();
    static Units *create(QQmlEngine *, QJSEngine *);

    // The layout-form rule: at least 600 logical pixels on the shortest side; NaN is a phone.
    static bool isTabletSide(qreal shortestSide);

    Q_INVOKABLE void setWindowSize(qreal width, qreal height);

    bool tablet() const { return m_tablet; }
    qreal designWidth() const { return design().width(); }
    qreal designHeight() const { return design().height(); }
    qreal windowWidth() const { return m_window.width(); }
    qreal windowHeight() const { return m_window.height(); }
    qreal widthRatio() const;
    qreal heightRatio() const;
    qreal radiusRatio() const;
    qreal fontRatio() const { return widthRatio(); }
    Qt::ScreenOrientations preferredOrientations() const;

    qreal w(qreal value) const { return value * widthRatio(); }
    qreal h(qreal value) const { return value * heightRatio(); }
    qreal r(qreal value) const { return value * radiusRatio(); }
    qreal sp(qreal value) const { return value * fontRatio(); }

signals:
    void changed();

private:
    explicit Units(QObject *parent = nullptr);
    QSizeF design() const { return m_tablet ? tabletDesign : phoneDesign; }

    QSizeF m_window{tabletDesign};
    bool m_tablet = true;
};

} // namespace kit
