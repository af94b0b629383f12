#include "kit/units.h"

#include <QJSEngine>

#include <algorithm>
#include <cmath>

namespace kit {

Units::Units(QObject *parent)
    : QObject(parent) {}

Units &Units::instance() {
    static auto *units = new Units;
    return *units;
}

Units *Units::create(QQmlEngine *, QJSEngine *) {
    auto *units = &instance();
    QJSEngine::setObjectOwnership(units, QJSEngine::CppOwnership);
    return units;
}

bool Units::isTabletSide(qreal shortestSide) {
    return !std::isnan(shortestSide) && shortestSide >= tabletShortestSide;
}

void Units::setWindowSize(qreal width, qreal height) {
    const QSizeF window(width, height);
    const bool tablet = isTabletSide(std::min(width, height));
    if (window == m_window && tablet == m_tablet)
        return;
    m_window = window;
    m_tablet = tablet;
    emit changed();
}

qreal Units::widthRatio() const {
    const qreal ratio = m_window.width() / design().width();
    // The phone form on a screen wider than tall (a 1024 x 600 one) would grow its texts with the
    // width to three times their size; bound by the heights' ratio its design fits both ways.
    return m_tablet ? ratio : std::min(ratio, heightRatio());
}

qreal Units::heightRatio() const {
    return std::max(m_window.height(), minimumScaledHeight) / design().height();
}

qreal Units::radiusRatio() const {
    return std::min(widthRatio(), heightRatio());
}

Qt::ScreenOrientations Units::preferredOrientations() const {
    if (m_tablet)
        return Qt::LandscapeOrientation | Qt::InvertedLandscapeOrientation;
    return Qt::PortraitOrientation | Qt::InvertedPortraitOrientation;
}

} // namespace kit
