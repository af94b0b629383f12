#pragma once

#include "kit/notices.h"

#include <QColor>
#include <QString>

// The history page's notices: white text on a colour, titled with a translation.
namespace history_notice {

inline const QColor errorColour(244, 67, 54);
inline const QColor successColour(76, 175, 80);
inline const QColor warningColour(255, 152, 0);

void show(const QString &titleKey, const QString &message, const QColor &background,
          kit::Notice::Position position = kit::Notice::Position::Bottom);

} // namespace history_notice
