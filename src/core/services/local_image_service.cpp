/*
 * Downloads pictures into one folder and tells which addresses already have a copy there. init has
 * to set the folder first; until then lookups find nothing and downloads end without a request. A
 * bulk sync and a single request both go through enqueue, which drops duplicates, and
 * processQueue, which starts downloads up to the parallel limit. Each download that returns frees
 * its slot and calls processQueue again, so the queue drains itself. The queue, the pending set
 * and the counter have no lock: the pool job works on copies and leaves them alone.
 */
#include "core/services/local_image_service.h"

#include "core/services/api/plain_http.h"
#include "core/services/services_log.h"
#include "kit/registry.h"
#include "kit/task.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <filesystem>
#include <system_error>

namespace {

// An empty file counts as missing, so its address is fetched again.
bool holdsPicture(const QString &path) {
    const QFileInfo file(path);
    return file.isFile() && file.size() > 0;
}

// Read by its content, as the screens will read the copy.
bool isPicture(const QByteArray &body) {
    QBuffer buffer;
    buffer.setData(body);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    return reader.canRead() && reader.size().isValid();
}

// Takes the last path segment's extension in lower case: "/a/photo.PNG?v=2" gives ".png", as the
// query is not part of the path. "photo", "photo." and endings longer than five characters with
// the dot give ".jpg".
QString extensionOf(const QString &address) {
    const QString fallback = QStringLiteral(".jpg");
    const QUrl uri(address);
    if (!uri.isValid())
        return fallback;
    const QString path = uri.path(QUrl::FullyDecoded);
    const QString segment = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const auto dot = segment.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot == segment.size() - 1)
        return fallback;
    const QString extension = segment.mid(dot).toLower();
    // Letters and digits only, so nothing in an address can put a separator or a reserved
    // character into the file name.
    static const QRegularExpression plain(QStringLiteral("^\\.[a-zA-Z0-9]+$"));
    return extension.size() <= 5 && plain.match(extension).hasMatch() ? extension : fallback;
}

// Renames over an existing file in one step, so the final name never shows a partial file.
bool replaceFile(const QString &from, const QString &to, QString &error) {
    // With an error code the rename reports failure instead of throwing, and the caller can still
    // remove its temporary file.
    std::error_code failure;
#ifdef Q_OS_WIN
    std::filesystem::rename(from.toStdWString(), to.toStdWString(), failure);
#else
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(),
                            failure);
#endif
    if (failure)
        error = QString::fromStdString(failure.message());
    return !failure;
}

} // namespace

LocalImageService *LocalImageService::to() {
    auto &registry = kit::Registry::instance();
    if (auto *found = registry.find<LocalImageService>())
        return found;
    return registry.put(new LocalImageService, true);
}

// Each failure is logged and leaves m_cacheFolder empty, which the other methods read as having
// nowhere to store. The member is set only once the folder is known to exist.
QCoro::Task<void> LocalImageService::init() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (base.isEmpty()) {
        qCWarning(lcServices).noquote()
            << "⚠️ LocalImageService.init error: no application support or documents folder";
        co_return;
    }
    const QString folder = QDir(base).filePath(QStringLiteral("product_images"));
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
        qCWarning(lcServices).noquote()
            << "⚠️ LocalImageService.init error: cannot create the folder " + folder;
        co_return;
    }
    m_cacheFolder = folder;
    qCInfo(lcServices).noquote() << "📁 LocalImageService: initialized at " + folder;
}

// An absolute address, or any address with an empty base, comes back merely trimmed, so the result
// can still be relative and callers test it for "http". Otherwise exactly one slash joins the
// parts: "root// " and "/img/a.png" give "root/img/a.png".
QString LocalImageService::resolveFullUrl(const QString &address, const QString &baseAddress) {
    const QString a = address.trimmed();
    if (a.startsWith(QLatin1String("http://")) || a.startsWith(QLatin1String("https://")) ||
        baseAddress.isEmpty())
        return a;
    QString b = baseAddress;
    // Spaces go before slashes, since a trailing space would hide the slashes from the next loop.
    while (!b.isEmpty() && b.back().isSpace())
        b.chop(1);
    while (b.endsWith(QLatin1Char('/')))
        b.chop(1);
    QString path = a;
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    return b + QLatin1Char('/') + path;
}

// The name is "img_", 32 hex digits and the extension. It depends on the trimmed address alone,
// not on the base, and a different query gives a different file. Any change here orphans the
// copies already stored.
QString LocalImageService::getFileName(const QString &address) {
    const QString trimmed = address.trimmed();
    const QByteArray digest = QCryptographicHash::hash(trimmed.toUtf8(), QCryptographicHash::Md5).toHex();
    return QStringLiteral("img_") + QString::fromLatin1(digest) + extensionOf(trimmed);
}

// Gives the path whether or not the file exists; nothing for a blank address or before init has
// set the folder.
std::optional<QString> LocalImageService::getLocalFilePath(const QString &address) const {
    if (address.trimmed().isEmpty() || m_cacheFolder.isEmpty())
        return std::nullopt;
    return QDir(m_cacheFolder).filePath(getFileName(address));
}

std::optional<QString> LocalImageService::getLocalFileIfExisting(const QString &address) const {
    const auto path = getLocalFilePath(address);
    if (!path || !holdsPicture(*path))
        return std::nullopt;
    return path;
}

bool LocalImageService::isImageCachedLocally(const QString &address) const {
    return getLocalFileIfExisting(address).has_value();
}

void LocalImageService::syncProductImages(const QStringList &addresses, const QString &baseAddress) {
    kit::spawn(queueMissingImages(addresses, baseAddress), QStringLiteral("LocalImageService:"));
}

// The parameters are values because the coroutine outlives the call that spawned it, and
// references to the caller's strings could dangle after the first wait.
QCoro::Task<void> LocalImageService::queueMissingImages(QStringList addresses, QString baseAddress) {
    const kit::Liveness alive(this);
    // Hashing a whole catalogue's addresses and looking for their files takes far longer than a
    // frame: the pool does it, and only the pictures still missing come back, in the order asked.
    // Without a folder nothing can be kept, and an address that resolves to no web address cannot
    // be fetched: neither is queued.
    QFuture<QList<QByteArray>> checking = QtConcurrent::run([addresses = std::move(addresses), baseAddress,
                                                             folder = m_cacheFolder] {
        // Uses only captured copies and static functions, so the job does not depend on the
        // service still existing.
        QList<QByteArray> missing;
        if (folder.isEmpty())
            return missing;
        const QDir cache(folder);
        for (const QString &address : addresses) {
            const QString trimmed = address.trimmed();
            if (trimmed.isEmpty() || !resolveFullUrl(trimmed, baseAddress).startsWith(QLatin1String("http")))
                continue;
            if (!holdsPicture(cache.filePath(getFileName(trimmed))))
                missing.append(trimmed.toUtf8());
        }
        return missing;
    });
    QList<QByteArray> missing = co_await checking;
    if (!alive)
        co_return;
    // The whole batch is queued before any download starts; processQueue then runs once.
    for (QByteArray &address : missing)
        enqueue(std::move(address), baseAddress, false);
    missing.clear();
    processQueue();
}

void LocalImageService::queueImageDownload(const QString &address, const QString &baseAddress) {
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty() || isImageCachedLocally(trimmed))
        return;
    enqueue(trimmed.toUtf8(), baseAddress, true);
}

// An address stays in m_pending from here until its download returns, so a repeat is dropped while
// it waits and while it is fetched, even if it comes with another base.
void LocalImageService::enqueue(QByteArray address, const QString &baseAddress, bool startNow) {
    if (m_closed || m_pending.contains(address))
        return;
    // Inserted before the move below, which leaves `address` empty.
    m_pending.insert(address);
    m_queue.push_back(DownloadTask{std::move(address), baseAddress});
    if (startNow)
        processQueue();
}

void LocalImageService::processQueue() {
    // A download that ends at once comes back here from inside the loop; the loop goes on instead.
    if (m_processing)
        return;
    m_processing = true;
    while (!m_closed && m_inFlight < maxParallelDownloads && !m_queue.empty()) {
        // Counted before the spawn, because a download that ends at once lowers the counter before
        // spawn returns. With five queued and a limit of three, three start and two wait for a
        // slot.
        ++m_inFlight;
        DownloadTask next = std::move(m_queue.front());
        m_queue.pop_front();
        kit::spawn(runDownload(std::move(next)), QStringLiteral("LocalImageService:"));
    }
    m_processing = false;
}

QCoro::Task<void> LocalImageService::runDownload(DownloadTask task) {
    const kit::Liveness alive(this);
    co_await downloadAndSaveImage(QString::fromUtf8(task.address), task.baseAddress);
    if (!alive)
        co_return;
    // Reached after a failed download too: the slot is freed and the address may be queued again,
    // but nothing retries it by itself.
    --m_inFlight;
    m_pending.remove(task.address);
    processQueue();
}

// Gives the path of the stored picture, or nothing on failure. A direct call bypasses the queue,
// its limit and its duplicate check.
QCoro::Task<std::optional<QString>> LocalImageService::downloadAndSaveImage(QString address,
                                                                            QString baseAddress) {
    const auto finalPath = getLocalFilePath(address);
    if (!finalPath)
        co_return std::nullopt;
    // Checked again because the copy may have arrived since the address was queued.
    const QFileInfo existing(*finalPath);
    if (existing.isFile() && existing.size() > 0)
        co_return finalPath;
    const QString url = resolveFullUrl(address, baseAddress);
    if (!url.startsWith(QLatin1String("http")))
        co_return std::nullopt;

    const kit::Liveness alive(this);
    const PlainHttp::Reply reply = co_await PlainHttp::get(QUrl(url), m_downloadTimeout);
    // A closed service keeps nothing that arrives after it.
    if (!alive || m_closed)
        co_return std::nullopt;
    QString error = reply.error;
    if (reply.answered() && reply.statusCode == 200 && !reply.body.isEmpty()) {
        // A body that is no picture (an error page served as 200) is never kept as one.
        if (!isPicture(reply.body))
            error = QStringLiteral("the body is not a picture");
        else if (auto saved = saveDownload(*finalPath, reply.body, error))
            co_return saved;
    }
    if (!error.isEmpty())
        qCWarning(lcServices).noquote()
            << "⚠️ LocalImageService download error for " + url + ": " + error;
    co_return std::nullopt;
}

// Writes beside the final file and then renames, which keeps both names on one file system.
// `error` has to be empty on entry, as the rename happens only if it still is.
std::optional<QString> LocalImageService::saveDownload(const QString &finalPath, const QByteArray &body,
                                                       QString &error) const {
    // Makes the folder again if it was deleted after init.
    QDir().mkpath(QFileInfo(finalPath).path());
    const QString temporary =
        finalPath + QStringLiteral(".tmp_") + QString::number(QDateTime::currentMSecsSinceEpoch());
    std::optional<QString> saved;
    {
        QFile file(temporary);
        if (!file.open(QIODevice::WriteOnly))
            error = file.errorString();
        else if (file.write(body) != body.size() || !file.flush())
            error = file.errorString();
        else
            file.close();
        // Only a complete write reaches the final name.
        if (error.isEmpty() && file.error() == QFileDevice::NoError && QFile::exists(temporary) &&
            replaceFile(temporary, finalPath, error))
            saved = finalPath;
    }
    // After a successful rename the temporary name is gone and nothing happens; after a failure
    // this removes the partial file. The block above has closed it by now, which Windows needs
    // before a delete.
    if (QFile::exists(temporary))
        QFile::remove(temporary);
    return saved;
}

// Closing is final, as nothing resets m_closed. Running downloads are not cancelled: their replies
// are dropped on arrival, and runDownload still counts them down.
void LocalImageService::onClose() {
    m_closed = true;
    m_queue = {};
    m_pending = {};
}
