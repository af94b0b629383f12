/*
 * Turns the outcome of a file export into a notice and shows it. `of` only builds the notice,
 * choosing between failure and success by the file's `saved` flag, and `show` passes it to the
 * shared notices.
 */
#include "core/utils/export_notice.h"

#include "kit/translator.h"

#include <QFileInfo>

namespace export_notice {

kit::Notice of(const FileDownloader::SavedFile &file) {
    const kit::Translator &translator = kit::Translator::instance();
    // Both outcomes name the file and folder; the failure branch copies these parameters and adds
    // the reason.
    const kit::Translator::Parameters where{{QStringLiteral("name"), file.fileName},
                                            {QStringLiteral("folder"), file.folder}};
    kit::Notice notice;
    notice.textColor = Qt::white;
    notice.position = kit::Notice::Position::Bottom;
    if (!file.saved) {
        kit::Translator::Parameters failed = where;
        failed.append({QStringLiteral("reason"), file.failure});
        notice.title = translator.text(QStringLiteral("error"));
        notice.message = translator.text(QStringLiteral("export_not_saved"), failed);
        notice.background = QColor(244, 67, 54);
        return notice;
    }
    notice.title = translator.text(QStringLiteral("export_successful"));
    notice.message = translator.text(QStringLiteral("export_saved"), where);
    // The file is saved all the same, so this only lengthens the success message; for "menu.pdf"
    // the type is "pdf".
    if (!file.opened)
        notice.message +=
            QLatin1Char(' ') + translator.text(QStringLiteral("export_no_opener"),
                                               {{QStringLiteral("type"), QFileInfo(file.fileName).suffix()}});
    notice.background = QColor(76, 175, 80);
    return notice;
}

void show(const FileDownloader::SavedFile &file) {
    kit::Notices::instance().show(of(file));
}

} // namespace export_notice
