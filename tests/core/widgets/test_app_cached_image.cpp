/*
 * Drives an AppCachedImage in a shown window against a fake back office and checks which picture
 * it settles on. make() builds the item from one of two QML hosts, and the tests then read its
 * shown property, its named child items, the counters of LocalImageService and the requests the
 * server received. The server lives for the whole run, while init() gives each test empty caches,
 * a new engine and a new window. Most picture loading is asynchronous, hence the many waiting
 * checks.
 */
#include "core/platform/network_image/network_image_cache_factory.h"
#include "core/services/local_image_service.h"
#include "kit/registry.h"
#include "support/core_qml_modules.h"
#include "support/fake_back_office.h"
#include "support/test_pictures.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

namespace {

// The item size and the cache size differ on purpose, 120 x 90 against 100 x 100, so a test can
// tell which of them reaches the picture.
const char *imageQml = R"(
import QtQuick
import Valdrin.Core

AppCachedImage {
    width: 120
    height: 90
    cacheWidth: 100
    cacheHeight: 100
}
)";

// This host brings its own fallback. The test reads its reason property to see that the image
// hands the reason over to the caller's component.
const char *builderQml = R"(
import QtQuick
import Valdrin.Core

AppCachedImage {
    width: 120
    height: 90
    errorBuilder: Component {
        Rectangle {
            objectName: "callersFallback"
            property string reason
            color: "pink"
        }
    }
}
)";

} // namespace

// The cached product picture on a real window: local copy, network picture, spinner and fallback.
class TestAppCachedImage : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBackOffice> m_office;
    // Declared before the engine, so it is destroyed after it: the engine keeps a plain pointer to
    // the factory and does not own it.
    NetworkImageCacheFactory m_factory;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    // Set again in each init(). The object is handed to the registry there, so this pointer is not
    // for deleting.
    LocalImageService *m_images = nullptr;
    std::vector<std::unique_ptr<QQuickItem>> m_made;

    // Builds an image host and puts it in the window, or returns null with the QML errors logged.
    // Both addresses are passed as initial properties, so they are in place before creation
    // completes and the image does not start out with a blank address. setParentItem() gives the
    // item a place in the scene but no owner; m_made owns it until cleanup().
    QQuickItem *make(const char *qml, const QString &imageUrl, const QString &baseUrl = {}) {
        QQmlComponent component(m_engine.get());
        component.setData(qml, QUrl(QStringLiteral("qrc:/test/AppCachedImageHost.qml")));
        auto *item = qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{QStringLiteral("imageUrl"), imageUrl}, {QStringLiteral("baseUrl"), baseUrl}}));
        if (!item) {
            qWarning() << component.errorString();
            return nullptr;
        }
        item->setParentItem(m_window->contentItem());
        m_made.emplace_back(item);
        return item;
    }
    static QQuickItem *part(QQuickItem *image, const char *name) {
        return image->findChild<QQuickItem *>(QLatin1String(name));
    }
    static int status(QQuickItem *picture) { return picture->property("status").toInt(); }
    // Puts the bytes where the service itself looks for this address, so the image takes them for
    // an earlier download. The file is closed on return, so call this before make().
    void writeLocalCopy(const QString &address, const QByteArray &bytes) {
        QFile file(*m_images->getLocalFilePath(address));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private slots:
    void initTestCase() {
        m_office = std::make_unique<FakeBackOffice>();
        QVERIFY(m_office->port() != 0);
    }

    void init() {
        // The order matters. The kit is reset before the service is registered, and the service is
        // initialised before its folder is asked for. The folder is emptied and made again, since
        // writing a local copy does not create it. The network cache is emptied too, or a picture
        // from an earlier test could come back without a request.
        testing_support::resetKit();
        m_office->clearScript();
        m_office->clearRequests();
        m_images = kit::Registry::instance().put(new LocalImageService, true);
        QCoro::waitFor(m_images->init());
        QDir(m_images->cacheFolder()).removeRecursively();
        QDir().mkpath(m_images->cacheFolder());
        QDir(NetworkImageCacheFactory::cacheFolder()).removeRecursively();
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/"));
        m_engine->setNetworkAccessManagerFactory(&m_factory);
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(400, 300);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup() {
        // The items go first, while their window and engine still exist. Replies still held are
        // then released, so that none stays open after the test.
        m_made.clear();
        m_window.reset();
        m_engine.reset();
        m_office->releaseAll();
        testing_support::resetKit();
    }

    void aBlankAddressShowsTheFallbackPictureAndQueuesNothing() {
        // Capturing starts before the image is made, because loading warnings appear during
        // creation. QML warnings name their source, so a line with qrc:/ would mean that something
        // in the resources complained.
        testing_support::LogCapture log;
        // Blanks instead of an empty text, so the address has to be trimmed before it is judged.
        auto *image = make(imageQml, "   ");
        QVERIFY(image);
        QCOMPARE(image->property("shown").toString(), QString("fallback"));
        QCOMPARE(image->property("fallbackReason").toString(), QString("empty_url"));
        auto *fallback = part(image, "fallbackPicture");
        QVERIFY(fallback->isVisible());
        QTRY_COMPARE(status(fallback), 1); // Image.Ready: the fallback asset is there
        QCOMPARE(m_images->downloadsInFlight(), 0);
        QCOMPARE(m_images->queuedDownloads(), 0);
        QVERIFY(m_office->requests().isEmpty());
        QVERIFY2(log.lines().filter("qrc:/").isEmpty(), qPrintable(log.lines().filter("qrc:/").join('\n')));
    }

    void theCallersFallbackGetsTheReason_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("reason");
        QTest::newRow("blank") << ""
                               << "empty_url";
        // A relative path cannot be completed without a base address, and this gets a reason
        // different from the one for a blank address.
        QTest::newRow("relative without base") << "uploads/p/cheese.png"
                                               << "invalid_url";
    }

    void theCallersFallbackGetsTheReason() {
        QFETCH(QString, address);
        QFETCH(QString, reason);
        auto *image = make(builderQml, address);
        QVERIFY(image);
        auto *own = image->findChild<QQuickItem *>("callersFallback");
        QVERIFY(own);
        QCOMPARE(own->property("reason").toString(), reason);
        QVERIFY(!part(image, "fallbackPicture")->isVisible());
        // The relative address was queued, and the cache dropped it: nothing went out.
        QTest::qWait(50);
        QVERIFY(m_office->requests().isEmpty());
        QCOMPARE(m_images->queuedDownloads(), 0);
    }

    void aLocalCopyIsShownWithoutTheNetwork() {
        const QString address = m_office->url("/img/local.png");
        writeLocalCopy(address, testing_support::pngBytes({8, 8}, Qt::green));
        auto *image = make(imageQml, address);
        QVERIFY(image);
        QCOMPARE(image->property("shown").toString(), QString("local"));
        QTRY_COMPARE(status(part(image, "localPicture")), 1);
        // The picture is decoded at the cache size of 100 x 100, not at the 8 x 8 of the file or
        // the 120 x 90 of the item.
        QCOMPARE(part(image, "localPicture")->property("sourceSize").toSize(), QSize(100, 100));
        // Gives a stray request time to arrive; checked at once, the empty list would prove
        // little.
        QTest::qWait(50);
        QVERIFY(m_office->requests().isEmpty());
    }

    void withoutALocalCopyTheSpinnerThenTheNetworkPictureThenTheCopy() {
        // The reply is held back so that the loading state lasts long enough to be checked.
        m_office->script(
            "GET", "/img/new.png",
            FakeBackOffice::Reply::text(testing_support::pngBytes({8, 8}, Qt::blue), "image/png").held());
        auto *image = make(imageQml, "img/new.png", m_office->baseUrl() + "/");
        QVERIFY(image);
        QCOMPARE(image->property("shown").toString(), QString("network"));
        QVERIFY(part(image, "loadingPlaceholder")->isVisible());
        QVERIFY(!part(image, "networkPicture")->isVisible());
        // One request of the cache for its copy, one of the screen for the picture.
        QTRY_COMPARE(m_office->heldCount(), 2);

        m_office->releaseAll();
        QTRY_VERIFY(part(image, "networkPicture")->isVisible());
        QVERIFY(!part(image, "loadingPlaceholder")->isVisible());
        // The copy is looked up under the relative address, the same text the image was given.
        QTRY_VERIFY(m_images->isImageCachedLocally("img/new.png"));

        // The base address now has no slash at its end, unlike the first time, and the same copy
        // must still be found.
        auto *next = make(imageQml, "img/new.png", m_office->baseUrl());
        QCOMPARE(next->property("shown").toString(), QString("local"));
        QTRY_COMPARE(status(part(next, "localPicture")), 1);
        // Still the two requests of the first image, so the second one was served from the copy
        // alone.
        QCOMPARE(m_office->requests().size(), 2);
    }

    void aCorruptLocalCopyGivesWayToTheNetworkPicture() {
        const QString address = m_office->url("/img/corrupt.png");
        writeLocalCopy(address, "these bytes are no picture");
        m_office->script(
            "GET", "/img/corrupt.png",
            FakeBackOffice::Reply::text(testing_support::pngBytes({8, 8}, Qt::red), "image/png"));
        auto *image = make(imageQml, address);
        // The file exists, so a local copy is found at first; the switch comes after decoding
        // fails, which is why this check waits.
        QTRY_COMPARE(image->property("shown").toString(), QString("network"));
        QTRY_VERIFY(part(image, "networkPicture")->isVisible());
    }

    void aPictureThatCannotBeLoadedShowsTheFallback() {
        m_office->script("GET", "/img/gone.png", FakeBackOffice::Reply::status(404));
        auto *image = make(imageQml, m_office->url("/img/gone.png"));
        QTRY_COMPARE(image->property("shown").toString(), QString("fallback"));
        QVERIFY(!image->property("fallbackReason").toString().isEmpty());
        QVERIFY(part(image, "fallbackPicture")->isVisible());
        // A failed download must also leave the count of running ones, and the error reply must
        // not be kept as a picture.
        QTRY_COMPARE(m_images->downloadsInFlight(), 0);
        QVERIFY(!m_images->isImageCachedLocally(m_office->url("/img/gone.png")));
    }
};

QTEST_MAIN(TestAppCachedImage)
#include "test_app_cached_image.moc"
