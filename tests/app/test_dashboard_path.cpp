/*
 * Starts the program once, signs in, and then drives it by clicks and typing, checking both what
 * the screen shows and which requests reached the fake back office. The slots run in the order
 * they are declared and share that one session, so what one slot changes, such as an added product
 * or a switched branch, is still there for the next. Each driving slot sets its own window size
 * and language first. The log is captured from the very start, and the last slot searches it for
 * QML warnings.
 */
#include "core/platform/connectivity/connectivity_source.h"
#include "core/platform/database/db_platform_service.h"
#include "features/home/controller/home_controller.h"
#include "features/inventory/controller/image_choice.h"
#include "features/inventory/controller/inventory_controller.h"
#include "kit/dialogs.h"
#include "kit/navigator.h"
#include "kit/registry.h"
#include "support/app_screen.h"
#include "support/demo_store_loopback.h"
#include "support/fake_back_office_session.h"
#include "support/fake_connectivity_source.h"
#include "support/fake_order_back_office.h"
#include "support/test_pictures.h"
#include "support/test_support.h"

#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

using testing_support::QuickScreen;
using Json = FakeBackOffice::Json;
using Reply = FakeBackOffice::Reply;

namespace {

// The open-file dialog answered with one picture file, as a user choosing it would.
class ChosenPicture final : public ImageFilePicker {
public:
    explicit ChosenPicture(QString path)
        : m_path(std::move(path)) {}
    // Finishes at once with the path given at construction, so no real dialog opens and the test
    // needs no one to answer it.
    QCoro::Task<std::optional<PickedFile>> pickImage() override {
        co_return PickedFile{m_path, std::nullopt, QStringLiteral("png")};
    }

private:
    QString m_path;
};

// Full request path of a mobile endpoint: "productAjax" becomes "/pos/api/mobile/productAjax".
// Handlers and request checks both use it, so they agree on the path.
QString mobile(const char *endpoint) {
    return QStringLiteral("/pos/api/mobile/") + QLatin1String(endpoint);
}

} // namespace

// The dashboard in the real program: signed in against the fake back office serving the demo store,
// every section the drawer lists is opened through the drawer, wide and on a phone, in English and
// Arabic, with no QML warning on the way.
class TestDashboardPath : public QObject {
    Q_OBJECT

    std::unique_ptr<testing_support::LogCapture> m_log;
    std::unique_ptr<FakeBackOffice> m_office;
    // Built on the office above, so it is declared after it: members are destroyed in reverse
    // order, and this one has to go first.
    std::unique_ptr<FakeOrderBackOffice> m_orders;
    FakeConnectivitySource m_network;
    testing_support::AppScreen m_screen;

    HomeController *home() { return kit::Registry::instance().find<HomeController>(); }

    QQuickItem *item(const QString &name) { return m_screen.item(name); }

    // The shown one of the items of that name: sections stay built while others are shown.
    QQuickItem *shownItem(const QString &name) {
        // Several items can carry the name while one is on show; the first visible one is taken,
        // and null means none is visible.
        const QList<QQuickItem *> shown = m_screen.visibleItems(name);
        return shown.isEmpty() ? nullptr : shown.front();
    }

    void click(const QString &name) {
        // By default a failed check returns from this helper alone: the failure is recorded, but
        // the calling slot goes on with its next line.
        QQuickItem *target = item(name);
        QVERIFY2(target, qPrintable(name));
        QVERIFY(m_screen.click(target));
    }

    void typeIn(const QString &name, const QString &text) {
        QQuickItem *field = shownItem(name);
        QVERIFY(field);
        QVERIFY(m_screen.click(field));
        // Keys go to whichever item has the focus, so typing waits until the click has given it to
        // this field.
        QTRY_VERIFY(field->hasActiveFocus());
        m_screen.typeAtPersonsPace(text);
        QTRY_COMPARE(field->property("text").toString(), text);
    }

    QObject *drawer(const QString &name) { return m_screen.window()->findChild<QObject *>(name); }

    // The shown item of that class holding that text, such as one of an open list's rows.
    QQuickItem *shownWithText(const char *className, const QString &text) {
        // The class is Qt's C++ one, such as QQuickText, and inherits also accepts types derived
        // from it. The text must match in full, and the first match in the order of the
        // descendants wins.
        for (QQuickItem *each : QuickScreen::descendants(m_screen.window()->contentItem()))
            if (each->inherits(className) && each->isVisible() && each->property("text").toString() == text)
                return each;
        return nullptr;
    }

    // The back office keeps each product saved and lists it from then on, as the real one does.
    void keepSavedProducts() {
        QFile page(QStringLiteral(VALDRIN_FIXTURES_DIR "/demo_store/products_page1.json"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        // Shared by both handlers below, which run long after this function has returned: the save
        // handler appends to the list and the list handler serves it. The handlers outlive the
        // slot that installs them, so the added product stays listed.
        auto listed = std::make_shared<Json>(Json::parse(page.readAll().toStdString()));
        m_office->respond("GET", mobile("productAjax"),
                          [listed](const FakeBackOffice::Request &) { return Reply::json(*listed); });
        m_office->respond("POST", mobile("product/save"), [listed](const FakeBackOffice::Request &request) {
            // The id follows the length of the list, so each save gets a new one: with 12 products
            // listed the first save gets 912 and the next 913.
            Json saved{{"id", 900 + (*listed)["products"].size()},
                       {"image", "uploads/products/101.png"},
                       {"is_active", "yes"},
                       {"product_qty_type", "no"},
                       {"quantity", "0"}};
            // Just the named form fields are copied, as the strings they were sent as; any other
            // field is ignored and leaves the defaults above as they are.
            for (const auto &[name, value] : request.formFields())
                if (QStringList{"title", "title_ar", "description", "description_ar", "category_id", "price"}
                        .contains(name))
                    saved[name.toStdString()] = value.toStdString();
            (*listed)["products"].push_back(saved);
            return Reply::json(Json{{"status", 200}, {"message", "Product saved successfully"}});
        });
    }

    // The entry scrolled into the drawer's list, so a tap reaches it as a finger would.
    void bringIntoView(QQuickItem *entry) {
        // Climbs to the nearest flickable above the entry and scrolls that one; with none above
        // it, nothing happens.
        for (QQuickItem *up = entry->parentItem(); up; up = up->parentItem()) {
            if (!up->inherits("QQuickFlickable"))
                continue;
            const qreal top =
                entry->mapToItem(up->property("contentItem").value<QQuickItem *>(), QPointF()).y();
            const qreal room = up->height() - entry->height();
            // Puts the entry at the bottom edge of the view, or leaves the list at its top when
            // the entry already fits there. In a view 600 high, an entry 50 high at 700 gives room
            // 550 and contentY 150, so it shows from 550 to 600; one at 100 gives -450, raised to
            // 0.
            up->setProperty("contentY", std::max(0.0, top - room));
            return;
        }
    }

private slots:
    void initTestCase() {
        // Capture begins before anything else, so that warnings raised while the program starts
        // are kept for noQmlWarnings.
        m_log = std::make_unique<testing_support::LogCapture>();
        m_office = testing_support::startFakeBackOffice();
        QVERIFY(m_office->loadFixtures(QStringLiteral(VALDRIN_FIXTURES_DIR "/demo_store")));
        QVERIFY(testing_support::serveDemoStoreFromLoopback(*m_office));
        m_orders = std::make_unique<FakeOrderBackOffice>(*m_office);
        // The fake source is in place and reports wifi before the program starts, so start-up and
        // sign-in already find a connection.
        ConnectivitySource::setCurrent(&m_network);
        m_network.sendEvent({ConnectionKind::wifi});
        // Holds an address on the fake back office, which is why the office must be running by
        // now. It is set before startProgram so that the program finds it in its environment.
        qputenv("VALDRIN_MYMEMORY_URL", (m_office->baseUrl() + "/mymemory").toUtf8());

        DbPlatformService::initialize();
        QVERIFY(m_screen.startProgram());
        QVERIFY(m_screen.resize({1280, 800}));
        QVERIFY(m_screen.signInTo(QStringLiteral("demo-cafe")));
        QVERIFY(home());
    }

    void cleanupTestCase() {
        kit::Dialogs::instance().reset();
        m_screen.close();
        // The source is a member of this test object, so the global pointer to it is dropped
        // before the object goes.
        ConnectivitySource::setCurrent(nullptr);
    }

    // Supplies the rows of size and language; the slot below runs once for each.
    void everyTabByTheDrawer_data() { QuickScreen::addFormsAndLanguages(); }

    void everyTabByTheDrawer() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        // Decides which drawer to expect and how to open it: a width of 1280 means the tablet
        // drawer, one of 360 the phone drawer.
        const bool wide = size.width() > 600;
        QVERIFY(m_screen.setForm(size, language));
        // The program is not restarted between rows, so each starts from the first section
        // whatever was shown before.
        home()->changeTabIndex(0);
        QTRY_COMPARE(home()->tabIndex(), 0);
        const QString drawerName =
            wide ? QStringLiteral("appTabletDrawer") : QStringLiteral("homePhoneDrawer");

        home()->showNavigationDrawer();
        QTRY_VERIFY(drawer(drawerName) && drawer(drawerName)->property("opened").toBool());
        QList<int> tabs;
        // Probes entries 0 to 11 and skips those absent or hidden, so the comparison below catches
        // a section missing as well as one too many. An entry numbered 12 or higher would go
        // unseen until this bound is raised.
        for (int tab = 0; tab < 12; ++tab)
            if (QQuickItem *entry = item(QStringLiteral("drawerEntry_%1").arg(tab));
                entry && entry->isVisible())
                tabs << tab;
        // Closed again because the loop below opens the drawer itself for every section.
        QMetaObject::invokeMethod(drawer(drawerName), "close");
        QTRY_VERIFY(!drawer(drawerName)->property("visible").toBool());
        // The demo cashier's rights and store (with its events) list every section but the category form.
        QCOMPARE(tabs, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11}));

        for (int tab : tabs) {
            // A section's own menu button opens the wide drawer; the phone frame has its own.
            if (wide)
                home()->showNavigationDrawer();
            else
                click("phoneMenuButton");
            QTRY_VERIFY(drawer(drawerName)->property("opened").toBool());
            QQuickItem *entry = item(QStringLiteral("drawerEntry_%1").arg(tab));
            QVERIFY(entry);
            bringIntoView(entry);
            QVERIFY(m_screen.click(entry));
            // For the first entry this holds at once, since tab 0 is already shown; there it is
            // the drawer's closing that shows the tap arrived.
            QTRY_COMPARE(home()->tabIndex(), tab);
            // The drawer has to be gone before the next round, or the wait for it to open could be
            // met by the one still closing.
            QTRY_VERIFY(!drawer(drawerName)->property("visible").toBool());
            QVERIFY(m_screen.settle());
        }
        home()->changeTabIndex(0);
        QTRY_COMPARE(home()->tabIndex(), 0);
    }

    // A new product through the section's form: Arabic texts from the translation links, a picture
    // chosen and taken uncropped, then saved as multipart and listed from the reload.
    void addAProductThroughTheForm() {
        QVERIFY(m_screen.setForm({1280, 800}, QStringLiteral("en_US")));
        QTemporaryDir files;
        // The directory and the picture in it are deleted when this slot returns, so the save has
        // to be finished within it.
        const QString picture = files.filePath(QStringLiteral("rose-tea.png"));
        const QByteArray png = testing_support::pngBytes({64, 48}, QColor("#DB2777"));
        QFile written(picture);
        QVERIFY(written.open(QIODevice::WriteOnly) && written.write(png) == png.size());
        // Closing flushes the bytes to disk before the program reads the file. The array itself is
        // kept to compare with the upload at the end.
        written.close();
        auto *inventory = kit::Registry::instance().find<InventoryController>();
        QVERIFY(inventory);
        // The controller takes ownership of the picker. It has to be set before the choosePicture
        // click, which would otherwise go to the picker in use until then.
        inventory->setImageFilePicker(std::make_unique<ChosenPicture>(picture));
        keepSavedProducts();

        home()->showNavigationDrawer();
        QTRY_VERIFY(drawer("appTabletDrawer")->property("opened").toBool());
        bringIntoView(item("drawerEntry_7"));
        click("drawerEntry_7");
        QTRY_COMPARE(home()->tabIndex(), 7);
        QTRY_VERIFY(!drawer("appTabletDrawer")->property("visible").toBool());
        QTRY_VERIFY(shownItem("addEditProductView"));
        QVERIFY(m_screen.settle());
        // Taken once the section has settled; it confines the search for translation links to this
        // form.
        QQuickItem *form = shownItem("addEditProductView");

        typeIn("productNameField", QStringLiteral("Rose Tea"));
        typeIn("productDescriptionField", QStringLiteral("Rose petals steeped in black tea"));
        typeIn("productPriceField", QStringLiteral("1.750"));
        // The name's link stands above the description's.
        QList<QQuickItem *> translateLinks = m_screen.visibleItems(QStringLiteral("translateLink"), form);
        // Sorted by height on the scene so that the indexes have a fixed meaning: 0 is the link of
        // the name and 1 that of the description.
        std::sort(translateLinks.begin(), translateLinks.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
        });
        QCOMPARE(translateLinks.size(), 2);
        QVERIFY(m_screen.click(translateLinks.at(0)));
        // Waits for the first translation to arrive before asking for the second, so each answer
        // is checked against its own field.
        QTRY_COMPARE(inventory->titleArController()->text(), QStringLiteral("شاي الورد"));
        QVERIFY(m_screen.click(translateLinks.at(1)));
        QTRY_COMPARE(inventory->descriptionArController()->text(), QStringLiteral("شاي بتلات الورد"));

        QVERIFY(m_screen.click(shownItem("productCategoryChoice")));
        // The rows appear some time after the click that opens the list, so the row is awaited
        // first and then looked up again for its own click.
        QTRY_VERIFY(shownWithText("QQuickItemDelegate", QStringLiteral("Hot Drinks")));
        QVERIFY(m_screen.click(shownWithText("QQuickItemDelegate", QStringLiteral("Hot Drinks"))));
        QTRY_COMPARE(inventory->selectedCategoryId(), std::optional<qint64>(1));

        QVERIFY(m_screen.click(shownItem("choosePicture")));
        QTRY_VERIFY(!m_screen.visibleItems(QStringLiteral("skipButton")).isEmpty());
        QQuickItem *skip = m_screen.visibleItems(QStringLiteral("skipButton")).front();
        QCOMPARE(skip->property("text").toString(), QStringLiteral("Skip Crop"));
        // The button can be visible before it accepts a click, so being shown is not enough.
        QTRY_VERIFY(skip->isEnabled());
        QVERIFY(m_screen.click(skip));
        // The path of the original file, not of a new one, shows that skipping the crop kept the
        // picture as chosen.
        QTRY_COMPARE(inventory->productImagePath(), std::optional<QString>(picture));
        QTRY_VERIFY(m_screen.shown("ownPicturePreview"));

        // Forgets the list loads made so far. Without this an earlier productAjax request would
        // come first in the order checked below.
        m_office->clearRequests();
        QVERIFY(m_screen.click(shownItem("saveProductButton")));
        // Tab 6 is the product list, which the program moves to after saving. The upload gets 10
        // seconds instead of the usual 5.
        QTRY_COMPARE_WITH_TIMEOUT(home()->tabIndex(), 6, 10000);
        const auto saves = m_office->requests(mobile("product/save"));
        QCOMPARE(saves.size(), 1);
        const QList<QPair<QString, QString>> fields = saves.front().formFields();
        QVERIFY(fields.contains({QStringLiteral("title"), QStringLiteral("Rose Tea")}));
        QVERIFY(fields.contains({QStringLiteral("title_ar"), QStringLiteral("شاي الورد")}));
        QVERIFY(fields.contains({QStringLiteral("description_ar"), QStringLiteral("شاي بتلات الورد")}));
        QVERIFY(fields.contains({QStringLiteral("category_id"), QStringLiteral("1")}));
        QList<FakeBackOffice::Request::FormPart> pictures;
        // A file name marks a part as an uploaded file; ordinary fields have none and are passed
        // over.
        for (const auto &part : saves.front().formParts())
            if (!part.fileName.isEmpty())
                pictures << part;
        QCOMPARE(pictures.size(), 1);
        QCOMPARE(pictures.front().data, png);
        // The list is reloaded only after the back office took the product.
        QStringList order;
        // Keeps the save and list requests in the order they came and drops others. A save
        // followed by two loads gives save, list, list, which passes; a load ahead of the save
        // fails on the first entry.
        for (const auto &request : m_office->requests())
            if (request.path == mobile("product/save") || request.path == mobile("productAjax"))
                order << request.path;
        // (Showing the list tab reloads it once more.)
        QVERIFY2(order.size() >= 2, qPrintable(order.join(' ')));
        QCOMPARE(order.first(), mobile("product/save"));
        QCOMPARE(order.count(mobile("product/save")), 1);
        QCOMPARE(order.at(1), mobile("productAjax"));

        QTRY_VERIFY(m_screen.shown("productListingView"));
        // The name can come into the list through the reload alone, where the handler from
        // keepSavedProducts now includes it. Asking for QQuickText leaves out the form's input
        // field.
        QTRY_VERIFY(shownWithText("QQuickText", QStringLiteral("Rose Tea")));
        QVERIFY(m_screen.shoot(QStringLiteral("dashboard-path-product-added")));
        home()->changeTabIndex(0);
        QTRY_COMPARE(home()->tabIndex(), 0);
    }

    // The wide drawer's branch and event entries open the pickers; a choice switches on the back office.
    void switchBranchAndEventThroughTheDrawer() {
        QVERIFY(m_screen.setForm({1280, 800}, QStringLiteral("en_US")));
        // From here the office's record holds just the requests this slot causes.
        m_office->clearRequests();
        home()->showNavigationDrawer();
        QTRY_VERIFY(drawer("appTabletDrawer")->property("opened").toBool());
        QVERIFY(item("drawerSwitchBranch"));
        bringIntoView(item("drawerSwitchBranch"));
        click("drawerSwitchBranch");
        QTRY_VERIFY(m_screen.shown("branchCard_2"));
        click("branchCard_2");
        QTRY_COMPARE(home()->activeBranchName(), QStringLiteral("Mall kiosk"));
        // The dialog has to be gone before the drawer is opened again, or it could still cover the
        // entries.
        QTRY_VERIFY(!m_screen.shown("branchSelectionDialog"));

        home()->showNavigationDrawer();
        QTRY_VERIFY(drawer("appTabletDrawer")->property("opened").toBool());
        QVERIFY(item("drawerSwitchEvents"));
        bringIntoView(item("drawerSwitchEvents"));
        click("drawerSwitchEvents");
        QTRY_VERIFY(m_screen.shown("eventCard_31"));
        // Searched for inside this card, since the name alone does not say which event a button
        // belongs to.
        QQuickItem *select = m_screen.item(QStringLiteral("selectButton"), item("eventCard_31"));
        QVERIFY(select);
        QVERIFY(m_screen.click(select));
        QTRY_COMPARE(home()->activeEventId(), QStringLiteral("31"));
        const auto switches = m_office->requests(QStringLiteral("/pos/api/mobile/switch-account"));
        QVERIFY(!switches.isEmpty());
        // The last request is the one checked, because the branch choice earlier may have posted
        // to the same path. A missing key yields an empty Json value, which fails the comparison.
        QCOMPARE(switches.last().json()->value("type", Json()), Json("event"));
        // The id is expected as the string "31"; the number 31 would not compare equal.
        QCOMPARE(switches.last().json()->value("id", Json()), Json("31"));
    }

    // Has to stay the last slot, since it sees just the lines logged up to now. Run on its own it
    // covers no more than start-up and sign-in.
    void noQmlWarnings() {
        const QStringList warnings = QuickScreen::qmlWarnings(m_log->lines());
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }
};

QTEST_MAIN(TestDashboardPath)
#include "test_dashboard_path.moc"
