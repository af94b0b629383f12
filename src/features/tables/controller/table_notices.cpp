/*
 * Fills a kit::Notice with the caller's texts, colour and duration, adds the fixed text colour and
 * position, and hands it to the shared kit::Notices instance; error takes the same path with a
 * 3000 ms duration.
 */
#include "features/tables/controller/table_notices.h"

#include "features/tables/controller/table_notice_colors.h"
#include "kit/notices.h"

namespace table_notices {

void show(const QString &title, const QString &message, const QColor &background, int durationMs) {
    kit::Notice notice;
    notice.title = title;
    notice.message = message;
    notice.background = background;
    notice.textColor = Qt::white;
    notice.position = kit::Notice::Position::Bottom;
    notice.durationMs = durationMs;
    kit::Notices::instance().show(notice);
}

void error(const QString &message) {
    show(QStringLiteral("Error"), message, table_notice_colors::error, table_notice_colors::standardMs);
}

} // namespace table_notices
