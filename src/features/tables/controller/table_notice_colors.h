#pragma once

#include <QColor>

// The colours of the tables feature's notices, all with white text at the bottom of the screen.
namespace table_notice_colors {
inline const QColor success(0x10, 0xB9, 0x81);
inline const QColor cancelled(0xFF, 0x98, 0x00);
inline const QColor error(0xEF, 0x44, 0x44);
inline constexpr int standardMs = 3000;
inline constexpr int itemAddedMs = 2000;
} // namespace table_notice_colors
