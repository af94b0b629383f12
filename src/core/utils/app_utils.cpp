/*
 * Judges by the shorter side, so rotating the window changes nothing.
 */
#include "core/utils/app_utils.h"

#include "kit/units.h"

#include <algorithm>

bool AppUtils::isTablet(qreal width, qreal height) { return kit::Units::isTabletSide(std::min(width, height)); }
