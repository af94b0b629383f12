/*
 * Builds a notice from a title key, which is translated here, and a message shown as given, so
 * callers pass message text already translated.
 */
#include "features/history/controller/history_notice.h"

#include "kit/translator.h"

namespace history_notice {

void show(const QString &titleKey, const QString &message, const QColor &background,
          kit::Notice::Position position) {
    kit::Notice notice;
    notice.title = kit::translated(titleKey);
    notice.message = message;
    notice.background = background;
    notice.textColor = Qt::white;
    notice.position = position;
    kit::Notices::instance().show(notice);
}

} // namespace history_notice
