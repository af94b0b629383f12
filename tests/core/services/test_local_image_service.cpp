/*
 * Checks a service that stores product pictures on disk, against a fake back office with scripted
 * replies. The first tests cover the pure rules for file names and full addresses; the rest follow
 * a picture from the request through the queue to the saved file. Replies can be held back, which
 * freezes downloads midway so that the limit on parallel ones, the queue and the handling of
 * repeats can be observed. Failures are judged by what stays behind: no final file, no temporary
 * file and no pending name that would block another try. The folder lives on disk between tests,
 * so it is removed before each one.
 */
#include "core/services/local_image_service.h"
#include "kit/registry.h"
#include "support/fake_back_office.h"
#include "support/test_support.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {

// Encodes a tiny picture in memory. Another colour gives other bytes, so a test can tell which
// reply ended up in a file.
QByteArray pngBytes(const QColor &colour = Qt::darkGreen) {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestLocalImageService : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBackOffice> m_office;
    // Found through the registry and not deleted here. Tests that reset the kit or remove the
    // service use their own pointer afterwards, not this one.
    LocalImageService *m_images = nullptr;

    // Worked out here independently of the service; initMakesTheFolderInApplicationSupport checks
    // that both arrive at the same path.
    QString folder() const {
        return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
            .filePath("product_images");
    }
    // Files with ".tmp_" in their name are downloads not yet moved to their final name, so an
    // empty list means that nothing half-written was left.
    QStringList leftovers() const {
        return QDir(folder()).entryList(QDir::Files).filter(QStringLiteral(".tmp_"));
    }
    // Waits until init() has ended, so the caller knows at once whether there is a folder;
    // cacheFolder() is empty if it could not be made.
    LocalImageService *startService() {
        auto *images = kit::Registry::instance().put(new LocalImageService, true);
        QCoro::waitFor(images->init());
        return images;
    }

private slots:
    void init() {
        testing_support::resetKit();
        // Pictures saved by an earlier test would be answered from disk and hide a missing
        // request.
        QDir(folder()).removeRecursively();
        m_office = std::make_unique<FakeBackOffice>();
        QVERIFY(m_office->port() != 0);
        m_images = startService();
        QVERIFY(!m_images->cacheFolder().isEmpty());
    }

    // The kit is reset before the server goes, the reverse of the order in init().
    void cleanup() {
        testing_support::resetKit();
        m_office.reset();
    }

    // Blanks around the address are dropped before the digest, so the first two rows share a name.
    // The relative and the absolute form of one picture give different names and therefore two
    // files. The extension is written in small letters: ".PNG" becomes ".png".
    void fileNameIsTheDigestOfTheAddressAsPassed_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("name");
        QTest::newRow("relative") << "uploads/p/Cheese.PNG?v=2"
                                  << "img_fec3bbce533522cd764e86a56ae93dbe.png";
        QTest::newRow("surrounding blanks") << "  uploads/p/Cheese.PNG?v=2 \n"
                                            << "img_fec3bbce533522cd764e86a56ae93dbe.png";
        QTest::newRow("absolute") << "https://shop.example/uploads/p/Cheese.PNG?v=2"
                                  << "img_92a961c4d4ac8c5dc0e84bc5c006da26.png";
    }

    void fileNameIsTheDigestOfTheAddressAsPassed() {
        QFETCH(QString, address);
        QFETCH(QString, name);
        QCOMPARE(LocalImageService::getFileName(address), name);
    }

    void fileNameExtensionComesFromTheLastPathSegment_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("extension");
        QTest::newRow("jpeg") << "https://s.example/a/b/photo.JPEG"
                              << ".jpeg";
        QTest::newRow("webp") << "p/photo.webp#top"
                              << ".webp";
        // The dot in the query must not count, or this would end in ".png".
        QTest::newRow("query ignored") << "p/photo.gif?name=x.png"
                                       << ".gif";
        QTest::newRow("no dot") << "uploads/p/cheese"
                                << ".jpg";
        QTest::newRow("ends with a dot") << "uploads/p/cheese."
                                         << ".jpg";
        // After the closing slash the last segment is empty, so the ".png" before it belongs to a
        // folder.
        QTest::newRow("ends with a slash") << "https://s.example/uploads/p.png/"
                                           << ".jpg";
        // The limit is five characters with the dot: ".jpeg" just fits, ".tiff2" has six and falls
        // back to ".jpg".
        QTest::newRow("six with the dot") << "uploads/p/cheese.tiff2"
                                          << ".jpg";
        QTest::newRow("too long word") << "uploads/p/cheese.image"
                                       << ".jpg";
        QTest::newRow("not letters or digits") << "uploads/p/cheese.p-g"
                                               << ".jpg";
        QTest::newRow("dot in a folder only") << "uploads/v1.2/cheese"
                                              << ".jpg";
        // An address that cannot be parsed still gets a usable name, with the fallback extension.
        QTest::newRow("unparsable") << "http://[broken/cheese.png"
                                    << ".jpg";
    }

    void fileNameExtensionComesFromTheLastPathSegment() {
        QFETCH(QString, address);
        QFETCH(QString, extension);
        const QString name = LocalImageService::getFileName(address);
        QVERIFY2(QRegularExpression("^img_[0-9a-f]{32}\\.[a-z0-9]+$").match(name).hasMatch(),
                 qPrintable(name));
        // 36 is "img_" with 4 characters plus 32 hex digits, so a name ending in ".jpeg" is 41
        // long. The size check rules out a second extension or stray characters in between.
        QVERIFY2(name.endsWith(extension) && name.size() == 36 + extension.size(), qPrintable(name));
    }

    void fullUrlJoinsARelativePathToTheBase_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("url");
        QTest::newRow("absolute stays") << " https://cdn.example/a.png "
                                        << "https://s.example"
                                        << "https://cdn.example/a.png";
        QTest::newRow("plain http stays") << "http://cdn.example/a.png"
                                          << "https://s.example"
                                          << "http://cdn.example/a.png";
        // With an empty base the trimmed path comes back as it is, still relative, and cannot be
        // fetched.
        QTest::newRow("no base") << " uploads/a.png"
                                 << ""
                                 << "uploads/a.png";
        // Slashes at the end of the base and the start of the path are all removed before exactly
        // one is put between them.
        QTest::newRow("one slash between") << "///uploads/a.png"
                                           << "https://s.example///"
                                           << "https://s.example/uploads/a.png";
        QTest::newRow("trailing blanks of the base") << "a.png"
                                                     << "https://s.example/  "
                                                     << "https://s.example/a.png";
        // Blanks are not the same as an empty base: the join still takes place, with nothing
        // before the slash.
        QTest::newRow("blank base") << "a.png"
                                    << "   "
                                    << "/a.png";
        QTest::newRow("upper case scheme is relative") << "HTTP://x/a.png"
                                                       << "https://s.example"
                                                       << "https://s.example/HTTP://x/a.png";
    }

    void fullUrlJoinsARelativePathToTheBase() {
        QFETCH(QString, address);
        QFETCH(QString, base);
        QFETCH(QString, url);
        QCOMPARE(LocalImageService::resolveFullUrl(address, base), url);
    }

    void initMakesTheFolderInApplicationSupport() {
        testing_support::LogCapture log;
        // The service started by init() has already made the folder, so both are dropped to watch
        // the folder being made anew.
        testing_support::resetKit();
        QDir(folder()).removeRecursively();
        auto *images = startService();
        QCOMPARE(images->cacheFolder(), folder());
        QVERIFY(QFileInfo(folder()).isDir());
        QVERIFY(log.contains("📁 LocalImageService: initialized at " + folder()));
    }

    void withoutAFolderNothingIsLookedUpOrFetched() {
        testing_support::LogCapture log;
        testing_support::resetKit();
        QDir(folder()).removeRecursively();
        // A plain file under the folder's name makes it impossible to create the folder.
        QFile blocker(folder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.write("not a folder");
        blocker.close();

        auto *images = startService();
        QVERIFY(images->cacheFolder().isEmpty());
        QVERIFY(log.contains("⚠️ LocalImageService.init error: "));
        QVERIFY(!images->getLocalFilePath("uploads/a.png"));
        QVERIFY(!QCoro::waitFor(images->downloadAndSaveImage("uploads/a.png", m_office->baseUrl())));
        // Without a folder there is no file to save to, so the request is dropped before it counts
        // as in flight or reaches the server.
        images->queueImageDownload("uploads/b.png", m_office->baseUrl());
        QCOMPARE(images->downloadsInFlight(), 0);
        QVERIFY(m_office->requests().isEmpty());
        // removeRecursively() in the next init() does not delete a plain file, so the blocker has
        // to go here.
        QFile::remove(folder());
    }

    void toRegistersAServiceWithoutFolderWhenNoneIs() {
        testing_support::resetKit();
        // Creates and registers a service on first use but does not run init(), hence the empty
        // folder; the second call finds the same object.
        auto *made = LocalImageService::to();
        QVERIFY(made);
        QCOMPARE(kit::Registry::instance().find<LocalImageService>(), made);
        QVERIFY(made->cacheFolder().isEmpty());
        QCOMPARE(LocalImageService::to(), made);
    }

    void anEmptyFileCountsAsMissing() {
        const QString address = "uploads/empty.png";
        // The path is worked out from the address alone, so it is available before the file
        // exists.
        const QString path = *m_images->getLocalFilePath(address);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(!m_images->isImageCachedLocally(address));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte is enough. A lookup goes by size and does not check that the content is a
        // picture.
        file.write("x");
        file.close();
        QCOMPARE(m_images->getLocalFileIfExisting(address), std::optional<QString>(path));
    }

    void aDownloadIsSavedUnderTheFinalNameWithoutBackOfficeHeaders() {
        const QByteArray png = pngBytes();
        m_office->script("GET", "/uploads/p/Cheese.PNG", FakeBackOffice::Reply::text(png, "image/png"));
        // The leading slash here and the "//" after the base must collapse into one, or the
        // scripted path would not match.
        const QString address = "/uploads/p/Cheese.PNG?v=2";
        const auto saved =
            QCoro::waitFor(m_images->downloadAndSaveImage(address, m_office->baseUrl() + "//"));
        QCOMPARE(saved, m_images->getLocalFilePath(address));
        QFile file(*saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), png);
        QVERIFY(leftovers().isEmpty());

        const auto request = m_office->lastRequest("/uploads/p/Cheese.PNG");
        QVERIFY(request);
        QCOMPARE(request->query.queryItemValue("v"), QString("2"));
        // A picture request goes out without the headers for sign-in, tenant and language.
        for (const char *header : {"Authorization", "x-tenant", "lang"})
            QVERIFY2(!request->hasHeader(header), header);
        QVERIFY(!request->header("User-Agent").contains("iPhone"));

        // A file already there is answered without asking the network again.
        m_office->clearRequests();
        // The file name depends on the address and not on the base, so the base without its extra
        // slashes leads to the same file.
        QCOMPARE(QCoro::waitFor(m_images->downloadAndSaveImage(address, m_office->baseUrl())), saved);
        QVERIFY(m_office->requests().isEmpty());
    }

    void anEmptyFileIsReplacedByAFreshDownload() {
        // An absolute address needs no base, so an empty one is passed below.
        const QString address = m_office->url("/uploads/fresh.png");
        QFile stale(*m_images->getLocalFilePath(address));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        m_office->script("GET", "/uploads/fresh.png",
                         FakeBackOffice::Reply::text(pngBytes(Qt::red), "image/png"));
        QVERIFY(QCoro::waitFor(m_images->downloadAndSaveImage(address, {})));
        // The object opens its file by name again, so it reads the content that replaced the empty
        // file.
        QVERIFY(stale.open(QIODevice::ReadOnly));
        QCOMPARE(stale.readAll(), pngBytes(Qt::red));
    }

    void onlyAFullReplyWithStatus200IsKept_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("404") << 404 << QByteArray("missing");
        QTest::newRow("304") << 304 << QByteArray();
        QTest::newRow("500") << 500 << QByteArray("broken");
        // A success status other than 200 is refused as well, even with a body.
        QTest::newRow("201") << 201 << QByteArray("created");
        QTest::newRow("200 without body") << 200 << QByteArray();
    }

    void onlyAFullReplyWithStatus200IsKept() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        m_office->script("GET", "/uploads/a.png", FakeBackOffice::Reply::text(body, "image/png", status));
        const QString address = m_office->url("/uploads/a.png");
        QVERIFY(!QCoro::waitFor(m_images->downloadAndSaveImage(address, {})));
        // Exactly one request shows that a failed download is not repeated by itself.
        QCOMPARE(m_office->requests("/uploads/a.png").size(), 1);
        QVERIFY(!QFile::exists(*m_images->getLocalFilePath(address)));
        QVERIFY(leftovers().isEmpty());
    }

    // An error page or any other body that is no picture, served as 200: the screens show the
    // no-image picture, as for a failed download, and nothing is kept to be shown later.
    void aBodyThatIsNoPictureIsNotKept_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("type");
        QTest::newRow("an HTML page")
            << QByteArray("<html><body>Not found</body></html>") << QByteArray("text/html");
        // The declared type does not help: the body itself has to be a picture.
        QTest::newRow("text named a picture") << QByteArray("not a picture") << QByteArray("image/png");
        // Eight bytes are just the signature that opens a PNG file, so a check of the signature
        // alone would let this pass.
        QTest::newRow("a cut picture") << pngBytes().left(8) << QByteArray("image/png");
    }

    void aBodyThatIsNoPictureIsNotKept() {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, type);
        testing_support::LogCapture log;
        m_office->script("GET", "/uploads/page.png", FakeBackOffice::Reply::text(body, type));
        const QString address = m_office->url("/uploads/page.png");
        QVERIFY(!QCoro::waitFor(m_images->downloadAndSaveImage(address, {})));
        QVERIFY(!QFile::exists(*m_images->getLocalFilePath(address)));
        QVERIFY(!m_images->isImageCachedLocally(address));
        QVERIFY(leftovers().isEmpty());
        // The log tells this refusal apart from a bad status or a lost connection, which would
        // also leave no file.
        QVERIFY(log.lines().join('\n').contains("the body is not a picture"));
    }

    void aBrokenOrSlowDownloadIsLoggedAndLeavesNoFile_data() {
        QTest::addColumn<FakeBackOffice::Reply>("reply");
        QTest::addColumn<QString>("error");
        QTest::newRow("no head in time")
            << FakeBackOffice::Reply::text("late", "image/png").held() << "timed out";
        // The reply starts in time but its body is delayed by 5000 ms, far beyond the 200 ms limit
        // set in the test, so the limit has to cover the body too.
        auto cut = FakeBackOffice::Reply::text("the body comes too late", "image/png");
        cut.bodyDelayMs = 5000;
        QTest::newRow("body not in time") << cut << "timed out";
        // The wording of this error is left open; the test then asks only for the log text up to
        // the address and the colon.
        QTest::newRow("connection dropped") << FakeBackOffice::Reply::dropped() << "";
    }

    void aBrokenOrSlowDownloadIsLoggedAndLeavesNoFile() {
        QFETCH(FakeBackOffice::Reply, reply);
        QFETCH(QString, error);
        testing_support::LogCapture log;
        m_images->setDownloadTimeout(std::chrono::milliseconds(200));
        m_office->script("GET", "/uploads/slow.png", reply);
        const QString address = m_office->url("/uploads/slow.png");
        QVERIFY(!QCoro::waitFor(m_images->downloadAndSaveImage(address, {})));
        QVERIFY(log.contains("⚠️ LocalImageService download error for " + address + ": " + error));
        QVERIFY(!QFile::exists(*m_images->getLocalFilePath(address)));
        QVERIFY(leftovers().isEmpty());
        // Lets go of the reply that the first row still holds at the server.
        m_office->releaseAll();
    }

    void aRelativeAddressWithoutBaseIsDroppedSilently() {
        testing_support::LogCapture log;
        m_images->queueImageDownload("uploads/a.png", {});
        QCOMPARE(m_images->downloadsInFlight(), 0);
        QCOMPARE(m_images->queuedDownloads(), 0);
        QVERIFY(m_office->requests().isEmpty());
        // Dropping such an address is normal and must not log a warning.
        QVERIFY(!log.contains("⚠️"));
    }

    void atMostThreeDownloadsRunAtOnceInTheOrderAsked() {
        QStringList addresses;
        for (int i = 1; i <= 5; ++i) {
            const QString path = QStringLiteral("/img/%1.png").arg(i);
            // Held replies keep their downloads running, so the number in flight stays put until
            // the test releases one.
            m_office->script("GET", path,
                             FakeBackOffice::Reply::text(pngBytes(QColor(i, i, i)), "image/png").held());
            addresses.append(path.mid(1));
        }
        int most = 0;
        // Samples the count at each arriving request, because a short peak could slip between two
        // polls of QTRY_COMPARE.
        connect(m_office.get(), &FakeBackOffice::requestReceived, this,
                [&] { most = std::max(most, m_images->downloadsInFlight()); });

        // The empty and the blank entry are skipped. Of the five that remain, three start and two
        // wait in the queue.
        m_images->syncProductImages(QStringList{"", "  "} + addresses, m_office->baseUrl());
        QTRY_COMPARE(m_office->heldCount(), 3);
        // Gives a wrongly started fourth download time to show up before the count is checked.
        QTest::qWait(100);
        QCOMPARE(m_office->requests().size(), 3);
        QCOMPARE(m_images->queuedDownloads(), 2);

        // Releases the second picture and not the first: any download that ends frees a place, and
        // the queue then hands out number 4 next.
        m_office->release("GET", "/img/2.png");
        QTRY_COMPARE(m_office->requests().size(), 4);
        QCOMPARE(m_office->requests().last().path, QString("/img/4.png"));
        QTest::qWait(100);
        QCOMPARE(m_office->requests().size(), 4);
        // Number 5 is asked for only after these replies end a download, and its own reply is held
        // too, hence the second releaseAll() below.
        m_office->releaseAll();
        QTRY_COMPARE(m_office->requests().size(), 5);
        QCOMPARE(m_office->requests().last().path, QString("/img/5.png"));
        m_office->releaseAll();
        QTRY_COMPARE(m_images->downloadsInFlight(), 0);
        QVERIFY(most <= LocalImageService::maxParallelDownloads);
        for (const auto &address : addresses)
            QVERIFY2(m_images->isImageCachedLocally(address), qPrintable(address));
        QStringList order;
        for (const auto &request : m_office->requests())
            order.append(request.path);
        QCOMPARE(order, QStringList({"/img/1.png", "/img/2.png", "/img/3.png", "/img/4.png", "/img/5.png"}));
    }

    void aCatalogueSyncFetchesOnlyMissingPicturesItCanReach() {
        m_office->script("GET", "/img/new.png", FakeBackOffice::Reply::text(pngBytes(), "image/png"));
        // This reply must never be used; it would show up as a second request.
        m_office->script("GET", "/img/stored.png", FakeBackOffice::Reply::text("again", "image/png"));
        QFile stored(QDir(folder()).filePath(LocalImageService::getFileName("img/stored.png")));
        QVERIFY(stored.open(QIODevice::WriteOnly));
        stored.write("kept");
        stored.close();
        // Without a web base the relative address names nothing that can be fetched.
        m_images->syncProductImages({"img/unreachable.png"}, QString());
        m_images->syncProductImages({"img/stored.png", "img/new.png", " "}, m_office->baseUrl());
        QTRY_VERIFY(m_images->isImageCachedLocally("img/new.png"));
        QTRY_COMPARE(m_images->downloadsInFlight(), 0);
        QCOMPARE(m_images->queuedDownloads(), 0);
        QCOMPARE(m_office->requests().size(), 1);
        QCOMPARE(m_office->requests().front().path, QStringLiteral("/img/new.png"));
        QVERIFY(!m_images->isImageCachedLocally("img/unreachable.png"));
    }

    void oneImageQueuedTenTimesIsFetchedOnce() {
        // Holding the reply keeps the first download pending while the repeated requests come in.
        m_office->script("GET", "/img/once.png", FakeBackOffice::Reply::text(pngBytes(), "image/png").held());
        for (int i = 0; i < 10; ++i)
            m_images->queueImageDownload("img/once.png", m_office->baseUrl());
        // The same picture under another base gives the same file name and is pending already.
        m_images->queueImageDownload("img/once.png", "https://elsewhere.example");
        QTRY_COMPARE(m_office->heldCount(), 1);
        // Repeats are dropped rather than queued, so nothing waits behind the one running
        // download.
        QCOMPARE(m_images->queuedDownloads(), 0);
        m_office->releaseAll();
        QTRY_COMPARE(m_images->downloadsInFlight(), 0);
        QVERIFY(m_images->isImageCachedLocally("img/once.png"));

        // The picture is no longer pending by now; this time the file on disk is what prevents
        // another request.
        m_images->queueImageDownload("img/once.png", m_office->baseUrl());
        QCOMPARE(m_images->downloadsInFlight(), 0);
        QCOMPARE(m_office->requests().size(), 1);
    }

    void aFailedDownloadLeavesThePendingNamesSoTheNextRequestTriesAgain() {
        // The queued 503 answers the first request, and the standing script below answers the one
        // after it.
        m_office->enqueue("GET", "/img/retry.png", FakeBackOffice::Reply::status(503));
        m_office->script("GET", "/img/retry.png", FakeBackOffice::Reply::text(pngBytes(), "image/png"));
        m_images->queueImageDownload("img/retry.png", m_office->baseUrl());
        QTRY_COMPARE(m_images->downloadsInFlight(), 0);
        QVERIFY(!m_images->isImageCachedLocally("img/retry.png"));
        m_images->queueImageDownload("img/retry.png", m_office->baseUrl());
        QTRY_VERIFY(m_images->isImageCachedLocally("img/retry.png"));
        QCOMPARE(m_office->requests().size(), 2);
    }

    // A sync hands over the pictures of both catalogues, so most twice, some with blanks around: each
    // picture is asked for once, and the ones the back office fails (an error, a refusal to serve more, a
    // lost connection, a hang, an error page as a picture) hold up none of the rest. Once all have ended none
    // is left pending, so the next sync asks again for the failed ones alone.
    void aSyncFetchesEachPictureOnceAndGoesOnPastFailures() {
        // Short enough that the held picture soon fails by timeout and gives its place to the next
        // one.
        m_images->setDownloadTimeout(std::chrono::milliseconds(300));
        const QList<QPair<QString, FakeBackOffice::Reply>> pictures = {
            {"img/f1.png", FakeBackOffice::Reply::status(500)},
            {"img/ok1.png", FakeBackOffice::Reply::text(pngBytes(), "image/png")},
            {"img/f2.png", FakeBackOffice::Reply::status(429)},
            {"img/ok2.png", FakeBackOffice::Reply::text(pngBytes(Qt::red), "image/png")},
            {"img/f4.png", FakeBackOffice::Reply::text(pngBytes(), "image/png").held()},
            {"img/f5.png", FakeBackOffice::Reply::text("<html>error</html>", "image/png")},
            {"img/ok3.png", FakeBackOffice::Reply::text(pngBytes(Qt::blue), "image/png")},
        };
        QStringList addresses;
        for (const auto &[address, reply] : pictures) {
            // These replies stay in force, so the failing pictures fail again in the second sync
            // and none of them drops out of the comparison.
            m_office->script("GET", QLatin1Char('/') + address, reply);
            addresses.append(address);
        }
        QStringList twice = addresses;
        twice.append(QStringLiteral(" img/ok1.png "));
        twice.append(QStringLiteral("img/f1.png"));
        // The list now has 7 + 2 + 7 = 16 entries but names only 7 different pictures once blanks
        // are trimmed.
        twice += addresses;
        m_images->syncProductImages(twice, m_office->baseUrl());
        QTRY_COMPARE_WITH_TIMEOUT(m_office->requests().size(), pictures.size(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_images->downloadsInFlight(), 0, 10000);
        QCOMPARE(m_images->queuedDownloads(), 0);
        QStringList asked;
        for (const auto &request : m_office->requests())
            asked.append(request.path.mid(1));
        // Sorted because the order does not matter here; a picture asked for twice would still
        // show as a double entry.
        asked.sort();
        QStringList expected = addresses;
        expected.sort();
        QCOMPARE(asked, expected);
        QStringList failed;
        for (const QString &address : std::as_const(addresses)) {
            // The names carry the expected outcome: those starting with "img/ok" must be on disk,
            // the other four go into the list of failures.
            QCOMPARE(m_images->isImageCachedLocally(address), address.startsWith(QLatin1String("img/ok")));
            if (!address.startsWith(QLatin1String("img/ok")))
                failed.append(address);
        }
        m_office->releaseAll();
        // Forgets the first round, so the counts below cover the second sync alone: four requests,
        // as the three good pictures are already stored.
        m_office->clearRequests();
        m_images->syncProductImages(addresses, m_office->baseUrl());
        QTRY_COMPARE_WITH_TIMEOUT(m_office->requests().size(), failed.size(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_images->downloadsInFlight(), 0, 10000);
        asked.clear();
        for (const auto &request : m_office->requests())
            asked.append(request.path.mid(1));
        asked.sort();
        failed.sort();
        QCOMPARE(asked, failed);
        m_office->releaseAll();
    }

    void closingEmptiesTheQueueAndKeepsNothingThatArrivesLater() {
        for (int i = 1; i <= 4; ++i)
            m_office->script("GET", QStringLiteral("/img/c%1.png").arg(i),
                             FakeBackOffice::Reply::text("late", "image/png").held());
        m_images->syncProductImages({"img/c1.png", "img/c2.png", "img/c3.png", "img/c4.png"},
                                    m_office->baseUrl());
        // Three downloads now wait for their replies and the fourth picture is still in the queue.
        QTRY_COMPARE(m_office->heldCount(), 3);
        // The service goes while the downloads are open; the replies are released only afterwards,
        // so they reach a closed service.
        QVERIFY(kit::Registry::instance().remove<LocalImageService>(true));
        m_office->releaseAll();
        QTest::qWait(200);
        // Still three: the queued fourth picture was never asked for, although places became free.
        QCOMPARE(m_office->requests().size(), 3);
        // Lists every file, so a temporary one left by an interrupted download would fail the test
        // too.
        QVERIFY(QDir(folder()).entryList(QDir::Files).isEmpty());
    }
};

// QImage works without a GUI application, so a core application with an event loop is enough to
// encode and check pictures.
QTEST_GUILESS_MAIN(TestLocalImageService)
#include "test_local_image_service.moc"
