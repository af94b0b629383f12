/*
 * Builds the inventory screens' notices and shows them through the one kit::Notices instance; the
 * failure and lost-answer notices differ only in the texts and colour they pass to show().
 */
#include "features/inventory/controller/inventory_notice.h"

#include "kit/notices.h"
#include "kit/translator.h"

namespace inventory_notice {

void show(const QString &title, const QString &message, std::optional<QColor> background) {
    kit::Notice notice;
    notice.title = title;
    notice.message = message;
    // Both colours are set together, so white text never lands on the default background.
    if (background) {
        notice.background = *background;
        notice.textColor = Qt::white;
    }
    kit::Notices::instance().show(notice);
}

void showFailure(const QString &title, const QString &message) {
    show(title, message, QColor(Qt::red));
}

void showResultNotKnown() {
    const kit::Translator &translator = kit::Translator::instance();
    show(translator.text(QStringLiteral("result_not_known")),
         translator.text(QStringLiteral("result_not_known_message")), QColor(0xFF, 0x98, 0x00));
}

} // namespace inventory_notice
