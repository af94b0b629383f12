#pragma once

#include "kit/controller.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <deque>
#include <optional>

// Local copies of product images, so that the catalogue shows them without the network. Images are
// fetched in the background, a few at a time and in the order asked, each into a file named after
// its address.
class LocalImageService : public kit::Controller {
    Q_OBJECT
public:
    static constexpr int maxParallelDownloads = 3;
    static constexpr std::chrono::milliseconds defaultDownloadTimeout{15000};

    using kit::Controller::Controller;

    // The registered service; one made here has no folder and caches nothing.
    static LocalImageService *to();

    QCoro::Task<void> init();

    // Queues the pictures not yet stored; which those are is found off the UI thread.
    void syncProductImages(const QStringList &addresses, const QString &baseAddress);
    void queueImageDownload(const QString &address, const QString &baseAddress);
    QCoro::Task<std::optional<QString>> downloadAndSaveImage(QString address, QString baseAddress);

    static QString resolveFullUrl(const QString &address, const QString &baseAddress);
    static QString getFileName(const QString &address);
    std::optional<QString> getLocalFilePath(const QString &address) const;
    std::optional<QString> getLocalFileIfExisting(const QString &address) const;
    bool isImageCachedLocally(const QString &address) const;

    // Empty until init has found or made the folder.
    QString cacheFolder() const { return m_cacheFolder; }
    int downloadsInFlight() const { return m_inFlight; }
    int queuedDownloads() const { return int(m_queue.size()); }
    void setDownloadTimeout(std::chrono::milliseconds timeout) { m_downloadTimeout = timeout; }

    void onClose() override;

private:
    // What a download needs: the address, trimmed and in UTF-8 (a catalogue queues tens of thousands),
    // and the base a relative one resolves against, shared by every picture of a sync.
    struct DownloadTask {
        QByteArray address;
        QString baseAddress;
    };

    QCoro::Task<void> queueMissingImages(QStringList addresses, QString baseAddress);
    // `address` is trimmed already.
    void enqueue(QByteArray address, const QString &baseAddress, bool startNow);
    void processQueue();
    QCoro::Task<void> runDownload(DownloadTask task);
    std::optional<QString> saveDownload(const QString &finalPath, const QByteArray &body,
                                        QString &error) const;

    QString m_cacheFolder;
    int m_inFlight = 0;
    // Taken from the front, so what has been started is let go of at once.
    std::deque<DownloadTask> m_queue;
    // The addresses queued or being fetched, sharing the queue's bytes: one trimmed address is one
    // file name, so a picture is never fetched twice at once.
    QSet<QByteArray> m_pending;
    std::chrono::milliseconds m_downloadTimeout = defaultDownloadTimeout;
    bool m_processing = false;
    bool m_closed = false;
};
