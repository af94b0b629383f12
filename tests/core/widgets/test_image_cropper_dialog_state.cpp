/*
 * Checks the cropper's state object without a window: how a path, URI, data URL, web address or
 * relative path becomes image bytes and a source, and how crop, skip, cancel and dismiss become a
 * result. Many tests get a state from resolved, which returns once loading is over, act on it and
 * read the outcome through answerOf. The fake office serves both web addresses and the store
 * website. Its script and request list, the kit registry and the temporary folder are renewed
 * before each test.
 */
#include "core/services/website_base_source.h"
#include "core/widgets/image_cropper_dialog_state.h"
#include "kit/controller.h"
#include "kit/registry.h"
#include "support/fake_back_office.h"
#include "support/test_pictures.h"
#include "support/test_support.h"

#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Real encoded pictures are needed because the tests compare sizes that are decoded from these
// bytes.
QByteArray png(QSize size) {
    return testing_support::pngBytes(size, Qt::darkMagenta);
}

} // namespace

// Stands in for the cart engine's controller, which knows the store's website.
class OrderController : public kit::Controller, public WebsiteBaseSource {
    Q_OBJECT
public:
    QString baseWebsiteUrl() const override { return website; }
    // Set by the test. Left empty, it stands for a store without a site of its own.
    QString website;
};

class TestImageCropperDialogState : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBackOffice> m_office;
    // New for each test, so a listing of it shows only what the current test has written.
    std::unique_ptr<QTemporaryDir> m_temp;

    std::unique_ptr<ImageCropperDialogState> resolved(const QString &path) {
        auto state = std::make_unique<ImageCropperDialogState>(path);
        // Folder and time limit must be set before resolveImage, which uses both. The short limit
        // lets a held reply time out after 300 ms instead of stalling the run.
        state->setTemporaryFolder(m_temp->path());
        state->setDownloadTimeout(std::chrono::milliseconds(300));
        // Runs an event loop until the load has ended, so the caller gets a state that either has
        // its image or carries an error.
        QCoro::waitFor(state->resolveImage());
        return state;
    }
    QStringList tempFiles() const { return QDir(m_temp->path()).entryList(QDir::Files, QDir::Name); }
    // The file is closed when the function returns, so the bytes are on disk before the caller
    // uses the path.
    QString writeFile(const QString &name, const QByteArray &bytes) {
        const QString path = m_temp->filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }
    static std::optional<QString> answerOf(ImageCropperDialogState &state) {
        // An export ends later, through the event loop, so the close is waited for; a state that
        // has already closed answers at once. None is also what comes back when the wait runs out.
        if (!state.isClosed() && !QTest::qWaitFor([&] { return state.isClosed(); }))
            return std::nullopt;
        return state.result();
    }

private slots:
    void initTestCase() {
        m_office = std::make_unique<FakeBackOffice>();
        QVERIFY(m_office->port() != 0);
        // Makes the fake office the website that relative paths fall back to when the store gives
        // none. It is set once, before any test resolves a path.
        qputenv("VALDRIN_WEBSITE_URL", m_office->baseUrl().toUtf8());
    }

    void init() {
        // Removes an OrderController put there by an earlier test, which would otherwise decide
        // where relative paths go.
        testing_support::resetKit();
        m_office->clearScript();
        m_office->clearRequests();
        // Replacing the folder object deletes the previous folder and its files.
        m_temp = std::make_unique<QTemporaryDir>();
    }

    void cleanup() {
        // Replies still held are let go, so that no request hangs over into the next test.
        m_office->releaseAll();
        testing_support::resetKit();
    }

    void opensWithTheSquareRatioAndLoading() {
        // resolveImage is not called, so this is the state exactly as constructed.
        ImageCropperDialogState state("/nowhere.png");
        QVERIFY(state.isLoading());
        QCOMPARE(state.currentAspectRatio(), std::optional<qreal>(1.0));
        QCOMPARE(state.cropController()->crop(), ImageCropperDialogState::defaultCrop);
    }

    void aLocalFileOpensAsItIs() {
        const QByteArray bytes = png({40, 20});
        const QString path = writeFile("photo.png", bytes);
        // Blanks around the path are trimmed. The file is used where it lies, and the source path
        // stays the same.
        auto state = resolved("  " + path + " ");
        QVERIFY(!state->isLoading());
        QCOMPARE(state->sourcePath(), std::optional<QString>(path));
        QCOMPARE(state->imageBytes(), std::optional<QByteArray>(bytes));
        QVERIFY(!state->errorMessage());
        QCOMPARE(state->cropController()->imageSize(), QSize(40, 20));
    }

    void aFileUriWithEscapesOpensTheDecodedPath() {
        const QString path = writeFile("my photo ü.png", png({10, 10}));
        const QString uri = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
        // Makes sure that the URI really carries an escape; without one the test would prove
        // nothing about decoding.
        QVERIFY(uri.contains("%20"));
        auto state = resolved(uri);
        QCOMPARE(state->sourcePath(), std::optional<QString>(path));
        QVERIFY(!state->errorMessage());
    }

    void aDataUrlOpensWithoutTheNetworkAndSkipGivesTheUrlBack() {
        const QString url = "data:image/png;base64," + QString::fromLatin1(png({30, 30}).toBase64());
        auto state = resolved(url);
        QVERIFY(!state->errorMessage());
        // A data URL has no file behind it, so the URL itself serves as the source that skip gives
        // back.
        QCOMPARE(state->sourcePath(), std::optional<QString>(url));
        QVERIFY(state->cropController()->hasImage());
        QVERIFY(m_office->requests().isEmpty());
        state->skip();
        QCOMPARE(answerOf(*state), std::optional<QString>(url));
    }

    void cropAndUseWritesANewPngIntoTheTemporaryFolder() {
        const QString url = "data:image/png;base64," + QString::fromLatin1(png({300, 200}).toBase64());
        auto state = resolved(url);
        // The ratio is lifted first so that a crop that is not square can be set. Half of 300 by
        // the full 200 then gives the 150 x 200 checked at the end.
        state->changeAspectRatio(QVariant());
        state->cropController()->setCrop(QRectF(0, 0, 0.5, 1));
        state->applyCrop();
        // applyCrop only starts the export; the state is busy on return and closes when the file
        // is written.
        QVERIFY(state->isCropping());
        const auto answer = answerOf(*state);
        QVERIFY(answer);
        QVERIFY2(
            QRegularExpression("^" + QRegularExpression::escape(m_temp->path()) + "/cropped_\\d{13}\\.png$")
                .match(*answer)
                .hasMatch(),
            qPrintable(*answer));
        QImageReader reader(*answer);
        QCOMPARE(reader.format(), QByteArray("png"));
        QCOMPARE(reader.size(), QSize(150, 200));
    }

    void anUndecodableDataUrlIsReported() {
        auto state = resolved("data:image/png;base64,@@not base64@@");
        QVERIFY(state->errorMessage());
        QVERIFY2(state->errorMessage()->startsWith("Failed to decode image data: "),
                 qPrintable(*state->errorMessage()));
        QVERIFY(!state->hasSource());
        // Nothing to skip to or crop: only cancelling closes.
        state->skip();
        state->applyCrop();
        QVERIFY(!state->isClosed());
        state->cancel();
        QCOMPARE(answerOf(*state), std::nullopt);
    }

    void aWebImageIsDownloadedIntoANewFileAsReceived() {
        const QByteArray bytes = png({16, 9});
        // Served as JPEG under a .jpg name although the bytes are PNG. The copy is named .png and
        // holds the bytes unchanged, so neither the address nor the content type counts.
        m_office->script("GET", "/media/photo.jpg", FakeBackOffice::Reply::text(bytes, "image/jpeg"));
        auto state = resolved(m_office->url("/media/photo.jpg"));
        QVERIFY(!state->errorMessage());
        QVERIFY(state->sourcePath());
        QVERIFY2(QRegularExpression("/download_crop_\\d{13}\\.png$").match(*state->sourcePath()).hasMatch(),
                 qPrintable(*state->sourcePath()));
        QFile copy(*state->sourcePath());
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), bytes);
        QCOMPARE(m_office->requests().size(), 1);
        // The image may lie on any host, so the request must not carry the user's credentials.
        QVERIFY(!m_office->requests().first().hasHeader("Authorization"));
    }

    void aFailingWebImageIsReported_data() {
        QTest::addColumn<FakeBackOffice::Reply>("reply");
        QTest::addColumn<QString>("message");
        QTest::newRow("404") << FakeBackOffice::Reply::status(404) << "Failed to load remote image (404)";
        QTest::newRow("500") << FakeBackOffice::Reply::status(500) << "Failed to load remote image (500)";
        // A held reply is never sent while the test runs, so the 300 ms limit set in resolved ends
        // the load.
        QTest::newRow("time-out") << FakeBackOffice::Reply::status(200).held()
                                  << "Error loading image: timed out";
        // Only the beginning is given, because the rest is the network layer's own wording. The
        // test compares with startsWith for that reason.
        QTest::newRow("dropped") << FakeBackOffice::Reply::dropped() << "Error loading image: ";
    }

    void aFailingWebImageIsReported() {
        QFETCH(FakeBackOffice::Reply, reply);
        QFETCH(QString, message);
        m_office->script("GET", "/media/photo.jpg", reply);
        auto state = resolved(m_office->url("/media/photo.jpg"));
        QVERIFY(!state->isLoading());
        QVERIFY(state->errorMessage());
        QVERIFY2(state->errorMessage()->startsWith(message), qPrintable(*state->errorMessage()));
        QVERIFY(!state->hasSource());
        // A failed download must not leave a file behind.
        QVERIFY(tempFiles().isEmpty());
        state->cancel();
        QCOMPARE(answerOf(*state), std::nullopt);
    }

    // None of these is a web address or a relative path for the website, so a missing file is
    // reported straight away and no request goes out, although a website is configured.
    void aMissingDevicePathIsNeverAskedOfTheWebsite_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("absolute") << "/no/such/photo.png";
        QTest::newRow("content") << "content://media/external/images/7";
        QTest::newRow("backslash") << "pictures\\photo.png";
    }

    void aMissingDevicePathIsNeverAskedOfTheWebsite() {
        QFETCH(QString, path);
        auto state = resolved(path);
        QCOMPARE(state->errorMessage(), std::optional<QString>("Image file not found on device: " + path));
        QVERIFY(m_office->requests().isEmpty());
    }

    void aRelativePathComesFromTheStoreWebsite_data() {
        QTest::addColumn<bool>("withOrders");
        QTest::addColumn<QString>("storeSite");
        QTest::addColumn<QString>("requested");
        // With no controller, or one with an empty site, the path is joined to the address from
        // the environment. A store site keeps its own path in front: /store-one and
        // uploads/p/cheese.png give /store-one/uploads/p/cheese.png.
        QTest::newRow("no order controller") << false << ""
                                             << "/uploads/p/cheese.png";
        QTest::newRow("empty store site") << true << ""
                                          << "/uploads/p/cheese.png";
        QTest::newRow("store site") << true << "/store-one"
                                    << "/store-one/uploads/p/cheese.png";
    }

    void aRelativePathComesFromTheStoreWebsite() {
        QFETCH(bool, withOrders);
        QFETCH(QString, storeSite);
        QFETCH(QString, requested);
        if (withOrders) {
            // The state asks for the WebsiteBaseSource interface, so the controller has to be
            // registered as its implementation as well as put into the registry.
            kit::Registry::instance().implement<WebsiteBaseSource, OrderController>();
            auto *orders = kit::Registry::instance().put(new OrderController);
            orders->website = storeSite.isEmpty() ? QString() : m_office->baseUrl() + storeSite;
        }
        const QByteArray bytes = png({12, 12});
        m_office->script("GET", requested, FakeBackOffice::Reply::text(bytes, "image/png"));
        auto state = resolved("uploads/p/cheese.png");
        QVERIFY2(!state->errorMessage(), qPrintable(state->errorMessage().value_or("")));
        QCOMPARE(m_office->requests().size(), 1);
        QCOMPARE(m_office->requests().first().path, requested);
        QCOMPARE(state->imageBytes(), std::optional<QByteArray>(bytes));
        QVERIFY(state->sourcePath() && state->sourcePath()->contains("/download_crop_"));
    }

    // The messages differ from those for full web addresses: a 404 names the relative path as it
    // was given, and other failures begin with "Could not load image".
    void aFailingRelativePathIsReported_data() {
        QTest::addColumn<FakeBackOffice::Reply>("reply");
        QTest::addColumn<QString>("message");
        QTest::newRow("404") << FakeBackOffice::Reply::status(404)
                             << "Image file does not exist at: uploads/gone.png";
        QTest::newRow("dropped") << FakeBackOffice::Reply::dropped() << "Could not load image: ";
        QTest::newRow("time-out") << FakeBackOffice::Reply::status(200).held()
                                  << "Could not load image: timed out";
    }

    void aFailingRelativePathIsReported() {
        QFETCH(FakeBackOffice::Reply, reply);
        QFETCH(QString, message);
        m_office->script("GET", "/uploads/gone.png", reply);
        auto state = resolved("uploads/gone.png");
        QVERIFY(state->errorMessage());
        QVERIFY2(state->errorMessage()->startsWith(message), qPrintable(*state->errorMessage()));
    }

    void aDownloadThatCannotBeKeptIsAFailedLoadAndCropGivesNone() {
        m_office->script("GET", "/media/photo.png", FakeBackOffice::Reply::text(png({8, 8}), "image/png"));
        // Built by hand because resolved would set a folder that exists. This one does not, so the
        // download arrives but cannot be written.
        auto state = std::make_unique<ImageCropperDialogState>(m_office->url("/media/photo.png"));
        state->setTemporaryFolder(m_temp->filePath("missing/folder"));
        QCoro::waitFor(state->resolveImage());
        QVERIFY(state->errorMessage() && state->errorMessage()->startsWith("Error loading image: "));
        // The bytes are kept although saving failed, and they alone are enough for hasSource.
        // There is no source path, though, so when the crop cannot be written either, nothing is
        // left to answer with.
        QVERIFY(state->imageBytes());
        QVERIFY(!state->sourcePath());
        QVERIFY(state->hasSource());
        state->applyCrop();
        QCOMPARE(answerOf(*state), std::nullopt);
    }

    void bytesThatAreNoPictureFallBackToTheSource() {
        // Valid base64 of something that is no image: the decoding of the URL succeeds, so loading
        // reports no error. The crop is what fails, and it answers with the source instead of
        // none.
        const QString url =
            "data:image/png;base64," + QString::fromLatin1(QByteArray("plain words").toBase64());
        auto state = resolved(url);
        QVERIFY(!state->errorMessage());
        state->applyCrop();
        QCOMPARE(answerOf(*state), std::optional<QString>(url));
        QVERIFY(tempFiles().isEmpty());
    }

    void whileExportingOnlyTheCloseButtonCloses() {
        const QString path = writeFile("photo.png", png({50, 50}));
        auto state = resolved(path);
        state->applyCrop();
        QVERIFY(state->isCropping());
        // These three are ignored while the export runs; dismiss is the one call that still
        // closes, and it answers none.
        state->cancel();
        state->skip();
        state->applyCrop();
        QVERIFY(!state->isClosed());
        state->dismiss();
        QCOMPARE(answerOf(*state), std::nullopt);
        // The export that was under way writes nothing once the dialog has closed.
        QTest::qWait(50);
        // The source picture was written to the same folder, so it is the one file expected there.
        QCOMPARE(tempFiles(), QStringList{"photo.png"});
        QCOMPARE(state->result(), std::nullopt);
    }

    void resetAfterABannerAndATurnIsAnUprightCentredSquare() {
        const QString path = writeFile("photo.png", png({400, 300}));
        auto state = resolved(path);
        // Kept to show that a reset gives exactly the opening crop, not just some centred square.
        const QRectF opened = state->cropController()->crop();
        state->changeAspectRatio(16.0 / 9.0);
        state->rotateClockwise();
        // Turning the picture keeps the chosen ratio; only the reset brings the square back.
        QCOMPARE(state->currentAspectRatio(), std::optional<qreal>(16.0 / 9.0));
        QCOMPARE(state->cropController()->rotation(), ImageCropController::right);

        state->resetCrop();
        QCOMPARE(state->currentAspectRatio(), std::optional<qreal>(1.0));
        QCOMPARE(state->cropController()->rotation(), ImageCropController::up);
        const QRectF crop = state->cropController()->crop();
        QVERIFY(qFuzzyCompare(crop.center().x(), 0.5) && qFuzzyCompare(crop.center().y(), 0.5));
        // The crop is in fractions of each side, so a square has unequal fractions: on 400 x 300,
        // 0.675 of the width and 0.9 of the height are both 270 pixels.
        QVERIFY(qFuzzyCompare(crop.width() * 400, crop.height() * 300));
        QCOMPARE(crop, opened);
    }

    void controlsWaitWhileLoading() {
        m_office->script("GET", "/media/slow.png",
                         FakeBackOffice::Reply::text(png({8, 8}), "image/png").held());
        ImageCropperDialogState state(m_office->url("/media/slow.png"));
        state.setTemporaryFolder(m_temp->path());
        // Started but not waited for. The held reply keeps the load open while the calls below are
        // tried, and each of them must leave the state as it was.
        auto resolving = state.resolveImage();
        QVERIFY(state.isLoading());
        state.changeAspectRatio(QVariant());
        state.rotateClockwise();
        state.skip();
        state.applyCrop();
        QCOMPARE(state.currentAspectRatio(), std::optional<qreal>(1.0));
        QCOMPARE(state.cropController()->rotation(), ImageCropController::up);
        QVERIFY(!state.isClosed());
        // The request has to reach the server before the release, otherwise releaseAll would find
        // nothing to let go.
        QTRY_COMPARE(m_office->heldCount(), 1);
        m_office->releaseAll();
        // The load works on a state that lives on this stack, so it must end before the test
        // returns.
        QCoro::waitFor(std::move(resolving));
        QVERIFY(!state.isLoading());
        QVERIFY(state.hasSourcePath());
    }
};

// No window or screen is needed: the state and its image work run under a plain QCoreApplication.
QTEST_GUILESS_MAIN(TestImageCropperDialogState)
#include "test_image_cropper_dialog_state.moc"
