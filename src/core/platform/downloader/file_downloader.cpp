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
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1);
    QString clean;
    for (const QChar c : std::as_const(name)) {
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

QCoro::Task<bool> FileDownloader::saveAndOpenFile(QByteArray bytes, QString fileName) {
    const QString folder = AppSettings::downloadsDir();
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        qCWarning(lcPlatform).noquote() << "⚠️ No Downloads folder to save" << fileName;
        co_return false;
    }
    const QString name = safeFileName(fileName);
    if (name.isEmpty()) {
        qCWarning(lcPlatform).noquote() << "⚠️ Unusable file name:" << fileName;
        co_return false;
    }
    const QString path = QDir(folder).filePath(name);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qCWarning(lcPlatform).noquote() << "⚠️ Could not save" << path << ":" << file.errorString();
        co_return false;
    }
    if (!opener()(path)) {
        qCWarning(lcPlatform).noquote() << "⚠️ Could not open" << path;
        co_return false;
    }
    co_return true;
}
