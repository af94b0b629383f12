#pragma once

#include <QString>

// How the dialogs name a table: its label as it stands when it already says "table" (in any case) or
// "طاولة", else the translated word for a table before it.
QString tableLabel(const QString &tableNumber);
