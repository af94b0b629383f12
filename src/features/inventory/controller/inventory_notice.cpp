#include "features/inventory/controller/inventory_notice.h"

#include "kit/notices.h"

namespace inventory_notice {

void show(const QString &title, const QString &message, std::optional<QColor> background) {
    kit::Notice notice;
    notice.title = title;
    notice.message = message;
    if (background) {
        notice.background = *background;
        notice.textColor = Qt::white;
    }
    kit::Notices::instance().show(notice);
}

void showFailure(const QString &title, const QString &message) {
    show(title, message, QColor(Qt::red));
}

} // namespace inventory_notice
