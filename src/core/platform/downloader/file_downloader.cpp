/*
 * Cleans the suggested file name, writes the bytes under it in the Downloads folder and hands the
 * path to the opener. A failed check or write is logged and returned as failure text, and the
 * opener is then not called. A failed opening leaves the saved file in place.
 */
#include "core/platform/downloader/file_downloader.h"

#include "core/platform/app_settings.h"
#include "core/platform/platform_log.h"

#include <QDesktopServices>
#include <QDir>
#include <QSaveFile>
#include <QUrl>

namespace {

// The platform's own open-file call: the path goes as one argument, never through a shell.
bool openWithDefaultApplication(const QString &path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// The one opener the process shares, held inside a function so that it is built before its first
// use.
FileDownloader::Opener &opener() {
    static FileDownloader::Opener current = openWithDefaultApplication;
    return current;
}

} // namespace

void FileDownloader::setOpener(Opener replacement) {
    opener() = replacement ? std::move(replacement) : Opener(openWithDefaultApplication);
}

QString FileDownloader::safeFileName(const QString &fileName) {
    QString name = fileName;
    // Backslashes count as separators on every platform: `a\b/c.pdf` is reduced to `c.pdf`, and a
    // name that ends in a separator to nothing.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1);
    QString clean;
    for (const QChar c : std::as_const(name)) {
        // Replaced rather than dropped: `a:b?.pdf` becomes `a_b_.pdf`.
        if (c.category() == QChar::Other_Control || QStringLiteral("<>:\"|?*").contains(c))
            clean += QLatin1Char('_');
        else
            clean += c;
    }
    clean = clean.trimmed();
    // Windows drops trailing dots and blanks; "." and ".." name folders, not files.
    while (clean.endsWith(QLatin1Char('.')) || clean.endsWith(QLatin1Char(' ')))
        clean.chop(1);
    return clean;
}

QCoro::Task<FileDownloader::SavedFile> FileDownloader::saveAndOpenFile(QByteArray bytes, QString fileName) {
    SavedFile result;
    result.folder = QDir::toNativeSeparators(AppSettings::downloadsDir());
    const QString name = safeFileName(fileName);
    // With no usable name left, the result carries the name asked for, so that a message can still
    // show it.
    result.fileName = name.isEmpty() ? fileName : name;
    if (result.folder.isEmpty()) {
        result.failure = QStringLiteral("no Downloads folder is set");
    } else if (!QDir().mkpath(AppSettings::downloadsDir())) {
        result.failure = QStringLiteral("the folder cannot be made");
    } else if (name.isEmpty()) {
        result.failure = QStringLiteral("the name cannot be used for a file");
    }
    if (!result.failure.isEmpty()) {
        qCWarning(lcPlatform).noquote()
            << "Could not save" << fileName << "in" << result.folder << ":" << result.failure;
        co_return result;
    }
    const QString path = QDir(AppSettings::downloadsDir()).filePath(name);
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failed write
    // leaves an existing file of that name as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        result.failure = file.errorString();
        qCWarning(lcPlatform).noquote() << "Could not save" << path << ":" << result.failure;
        co_return result;
    }
    result.saved = true;
    result.opened = opener()(path);
    if (!result.opened)
        qCWarning(lcPlatform).noquote() << "Could not open" << path;
    co_return result;
}
