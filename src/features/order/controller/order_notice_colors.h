#pragma once

#include <QColor>

// The colours that carry meaning in the order path's notices.
namespace order_notice_colors {
inline const QColor error(0xD3, 0x2F, 0x2F);
inline const QColor success(0x2E, 0x7D, 0x32);
inline const QColor offline(0xFF, 0x6B, 0x00);
inline constexpr int shortMs = 2000;
inline constexpr int offlineMs = 4000;
} // namespace order_notice_colors
