#pragma once

#include <QColor>
#include <QString>

// Shows a notice of the tables feature: white text at the bottom of the screen.
namespace table_notices {

void show(const QString &title, const QString &message, const QColor &background, int durationMs);
// The red "Error" notice with an English message.
void error(const QString &message);

} // namespace table_notices
