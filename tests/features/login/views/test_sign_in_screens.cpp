/*
 * Drives the sign-in and store list screens with real clicks and key presses, answers their
 * requests from scripted replies, and then checks the window, the route stack, the notices and the
 * stored preferences. One office and one window serve the whole run, next to process-wide
 * singletons, so state passes from one test to the next unless something puts it back. A test
 * scripts its replies, opens a screen through openSignIn or openStoreList, acts, and polls with
 * the QTRY macros, since replies, routing and layout finish on later turns of the event loop. The
 * last test judges the log that the earlier ones filled.
 */
#include "core/platform/window/first_frame.h"
#include "core/services/permission_service.h"
#include "core/utils/app_routes.h"
#include "core/widgets/app_utils.h"
#include "features/login/controller/login_controller.h"
#include "features/login/sign_in_fixture.h"
#include "kit/navigator.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "kit/units.h"
#include "support/app_screen.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace sign_in_fixture;

// The sign-in and store selection screens, the session dialogs and the settings panel, on the real
// root window under the offscreen platform, against the fake back office.
class TestSignInScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBackOffice> m_office;
    // Made once the test runner has set up its own log handler, so it sees what goes to the log.
    std::unique_ptr<testing_support::LogCapture> m_log;

    // Held by value, so it exists as soon as the test object does, but it is started only in
    // initTestCase, once the office and the PermissionService are in place.
    testing_support::AppScreen m_screen;

    // The short wait lets pending events run before the picture is taken. As in the other helpers
    // here, a failed QVERIFY marks the test as failed but returns only from the helper, so the
    // calling test goes on with its next line.
    void shoot(const QString &name) {
        QTest::qWait(30);
        QVERIFY(m_screen.shoot(name));
    }

    // The item of that name on the window now, a visible one first (screens that were replaced may
    // linger a moment).
    QQuickItem *item(const QString &name) const { return m_screen.item(name); }
    // Tests poll this before they use the result of item(), which they dereference without a null
    // check in most places.
    bool shown(const QString &name) const { return m_screen.shown(name); }

    // The name of the page the route stack shows.
    QString currentScreen() const {
        // While the stack has no current page this gives an empty name instead of dereferencing
        // null, so a polling comparison simply tries again.
        const auto *page = item("routeStack")->property("currentItem").value<QQuickItem *>();
        return page ? page->objectName() : QString();
    }

    QStringList visibleTexts(QQuickItem *within) const { return m_screen.visibleTexts(within); }

    // Lets the window lay out and draw what changed, so the places clicks go to are the final ones.
    void settle() { QVERIFY(m_screen.settle()); }

    // Laying out may rebuild a view's cards; a card that went with it is not clicked.
    void click(QQuickItem *item) { QVERIFY(m_screen.click(item)); }

    // A click into a text field, which then has the focus.
    void focusField(QQuickItem *field) {
        // Keys go to whichever item has the focus, so without the wait below the first letters
        // could land in another field.
        click(field);
        QTRY_VERIFY(field->hasActiveFocus());
    }

    // Typing into the field that has the focus.
    void type(const char *text) { m_screen.type(QString::fromLatin1(text)); }

    void resize(const QSize &size) { QVERIFY(m_screen.resize(size)); }

    // Looks the controller up in the registry on each call, so no test keeps a pointer to it
    // across a change of route.
    LoginController *controller() const { return kit::Registry::instance().find<LoginController>(); }

    // The sign-in screen once its clearing is over (the clearing ends by storing "IsLoggedIn" false).
    void openSignIn() {
        // Stores true first so that the false awaited below can only come from this opening's
        // clearing. A false left by an earlier test would end the wait at once, and the clearing
        // could then run into what the test does next. A missing value does not end the wait
        // either, as an empty optional differs from false.
        awaitTask(SharedPref::setSharedPreferenceBool(SharedPref::isLoggedInKey, true));
        kit::Navigator::instance().replaceAll(AppRoutes::loginView);
        QTRY_VERIFY(shown("loginView"));
        QTRY_COMPARE(AppStorage::preferences().boolean("IsLoggedIn"), std::optional<bool>(false));
    }

    // Signed in to an account with `tenants`, on the store list.
    void openStoreList(const Json &tenants) {
        // The login reply carries only the account; the stores come from the /api/v1/me reply
        // scripted next. Both must be in place before the click, which starts the requests.
        m_office->script("POST", "/api/v1/login",
                         Reply::json({{"status", true},
                                      {"master_token", "acct"},
                                      {"data", {{"user", {{"name", "owner one"}, {"username", "owner"}}}}}}));
        m_office->script("POST", "/api/v1/me", Reply::json({{"data", {{"tenants", tenants}}}}));
        openSignIn();
        // Setting the controllers' text needs no focus or key events;
        // typedCredentialsReachTheController covers the typed path.
        controller()->userIdController()->setText(QStringLiteral("owner"));
        controller()->passwordController()->setText(QStringLiteral("secret"));
        click(item("signInButton"));
        // The route changes in the navigator's record before the page need be visible, so both are
        // awaited; after this a caller can look for items on the list.
        QTRY_COMPARE(kit::Navigator::instance().currentRoute(), AppRoutes::storeSelection);
        QTRY_VERIFY(shown("storeSelectionView"));
    }

    // Each store lacks something different. The first has all the fields its card shows, the
    // second has no name or role and a status other than 1, and the third has no name, status or
    // plan category but carries a plan name. The search and badge tests depend on these exact
    // gaps.
    static Json threeStores() {
        return Json::array({{{"slug", "cafe-one"},
                             {"name", "Cafe One"},
                             {"status", 1},
                             {"role", "MANAGER"},
                             {"pos_plan_category", "restaurant"}},
                            {{"slug", "garden_shop"}, {"status", 2}, {"pos_plan_category", "garment"}},
                            {{"slug", "kiosk"},
                             {"role", "cashier"},
                             {"activePlan", {{"plans", {{{"name", "Cafe Plus"}}}}}}}});
    }

private slots:
    void initTestCase() {
        // Capturing starts before the office and the window, so warnings from loading the first
        // page are among the lines noQmlWarnings reads.
        m_log = std::make_unique<testing_support::LogCapture>();
        m_office = start();
        kit::Registry::instance().put(new PermissionService, true);
        QVERIFY(m_screen.start());
    }

    // Qt Test runs this before each test function and again before each data row. Preferences,
    // tokens, the launch address, the route stack and open dialogs are not reset here, so a test
    // that depends on one of them must set it, and one that changes the launch address or leaves a
    // dialog open must undo that itself.
    void init() {
        m_office->clearScript();
        // Tests compare the number of requests with exact counts, which would be off if earlier
        // requests stayed on record.
        m_office->clearRequests();
        kit::Notices::instance().reset();
        kit::Translator::instance().setLanguage(QStringLiteral("en_US"));
        resize(QSize(1280, 800));
    }

    // The window goes first, so that no screen is left to send a request once the office is gone.
    void cleanupTestCase() {
        m_screen.close();
        m_office.reset();
    }

    // The rows sit on both sides of 600 for each axis. 1000 x 600 has a shortest side of 600 and
    // is wide; 1000 x 599 is not, although its width is far above the limit.
    void formFollowsTheShortestSide_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("wide");
        QTest::newRow("600 wide") << QSize(600, 900) << true;
        QTest::newRow("599 wide") << QSize(599, 900) << false;
        QTest::newRow("600 high") << QSize(1000, 600) << true;
        QTest::newRow("599 high") << QSize(1000, 599) << false;
    }

    void formFollowsTheShortestSide() {
        QFETCH(QSize, size);
        QFETCH(bool, wide);
        openSignIn();
        // The screen is already open at 1280 x 800 from init, so the form has to follow a live
        // change of size, not just the size it was created with.
        resize(size);
        QTRY_COMPARE(item("loginView")->property("wide").toBool(), wide);
        // The logo gives up height first when the window is short.
        QVERIFY(item("loginLogo")->height() <= kit::Units::instance().h(wide ? 160 : 120) + 0.5);
        // Together with the check above, the logo stays between h(80) and h(160) on the wide form
        // and between h(60) and h(120) on the narrow one; the half pixel allows for rounding.
        QVERIFY(item("loginLogo")->height() >= kit::Units::instance().h(wide ? 80 : 60) - 0.5);
    }

    // Start-up decodes nothing its first frame does not show: the logo is read once that frame is drawn.
    void theLogoIsReadOnceTheFirstFrameIsDrawn() {
        // The hold must come before the screen opens, otherwise the logo could get its source
        // before the test looks at it.
        FirstFrame::instance().hold();
        openSignIn();
        QQuickItem *logo = item("loginLogo");
        QVERIFY(logo);
        QCOMPARE(logo->property("source").toUrl(), QUrl());
        FirstFrame::instance().pass();
        // Compared without polling, so pass() has to update the source before it returns. Only the
        // logo's visibility, checked next, may come later.
        QCOMPARE(logo->property("source").toUrl(),
                 QUrl(QStringLiteral("qrc:/Valdrin/Login/assets/images/valdrin_logo_vertical.png")));
        QTRY_VERIFY(logo->isVisible());
    }

    // The credential card fits the window down to 720 high, in both languages; a shorter window
    // scrolls to the card's end.
    void theCardFitsOrScrolls_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        // True demands that the card fits. False only allows it not to: if the card fits all the
        // same, the scroll checks are skipped and the row passes.
        QTest::addColumn<bool>("fits");
        QTest::newRow("1280 x 800, English") << QSize(1280, 800) << "en_US" << true;
        QTest::newRow("1280 x 800, Arabic") << QSize(1280, 800) << "ar_SA" << true;
        QTest::newRow("1280 x 720") << QSize(1280, 720) << "en_US" << true;
        QTest::newRow("1020 x 596") << QSize(1020, 596) << "en_US" << false;
        QTest::newRow("360 x 690") << QSize(360, 690) << "ar_SA" << false;
    }

    void theCardFitsOrScrolls() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        QFETCH(bool, fits);
        openSignIn();
        QVERIFY(m_screen.setForm(size, language));
        // Both the size and the language can move the card, so its bottom edge is measured only
        // after layout has finished.
        settle();
        QQuickItem *card = item("credentialCard");
        const qreal cardBottom = card->mapToScene(QPointF(0, card->height())).y();
        if (fits) {
            QVERIFY2(cardBottom <= size.height(), qPrintable(QString::number(cardBottom)));
        } else if (cardBottom > size.height()) {
            // The third parent up has to be the scrolling item, so adding or removing an item
            // between it and the card breaks this walk. The card's end is then mapped into the
            // scroller's first child, which gives a place within the content to hold against
            // contentHeight, where a scene position would shift with scrolling.
            QQuickItem *scroller = card->parentItem()->parentItem()->parentItem();
            QVERIFY(scroller->property("contentHeight").toReal() > scroller->height());
            QVERIFY(scroller->property("contentHeight").toReal() >=
                    card->mapToItem(scroller->childItems().first(), QPointF(0, card->height())).y());
        }
        // Only the first two letters of the language go into the name, so the last row is saved as
        // login-fits-360x690-ar.
        shoot(
            QStringLiteral("login-fits-%1x%2-%3").arg(size.width()).arg(size.height()).arg(language.left(2)));
    }

    void thePasswordEyeToggles() {
        openSignIn();
        auto *field = item("passwordField");
        auto *eye = item("passwordEyeIcon");
        QCOMPARE(field->property("echoMode").toInt(), 2); // TextInput.Password
        QVERIFY(eye->property("struckThrough").toBool());
        click(item("passwordEye"));
        // Only echoMode is polled. The icon is read right after it, so the two have to change
        // together.
        QTRY_COMPARE(field->property("echoMode").toInt(), 0); // TextInput.Normal
        QVERIFY(!eye->property("struckThrough").toBool());
        click(item("passwordEye"));
        QTRY_COMPARE(field->property("echoMode").toInt(), 2);
        QVERIFY(eye->property("struckThrough").toBool());
    }

    void typedCredentialsReachTheController() {
        openSignIn();
        focusField(item("userIdField"));
        type("cashier1");
        // Return in the user field must move the focus on rather than submit; Return in the
        // password field, further down, is what sends the request.
        QTest::keyClick(m_screen.window(), Qt::Key_Return);
        QTRY_VERIFY(item("passwordField")->hasActiveFocus());
        // The space inside shows that the password reaches the controller exactly as typed.
        type("p w");
        QCOMPARE(controller()->userIdController()->text(), QStringLiteral("cashier1"));
        QCOMPARE(controller()->passwordController()->text(), QStringLiteral("p w"));
        m_office->script("POST", "/api/v1/login", Reply::json({{"message", "Nope"}}, 401));
        QTest::keyClick(m_screen.window(), Qt::Key_Return);
        QTRY_COMPARE(m_office->requests("/api/v1/login").size(), 1);
        // Waits for the attempt to end before reading the fields, since a field cleared on failure
        // would still look filled while the request runs.
        QTRY_VERIFY(!controller()->isSigningIn());
        // A refused sign-in keeps what was typed.
        QCOMPARE(item("userIdField")->property("text").toString(), QStringLiteral("cashier1"));
        QCOMPARE(item("passwordField")->property("text").toString(), QStringLiteral("p w"));
        QTRY_COMPARE(kit::Notices::instance().message(), QStringLiteral("Nope"));
    }

    void emptyFieldsNeverShowTheSpinner() {
        openSignIn();
        controller()->userIdController()->setText(QStringLiteral("   "));
        click(item("signInButton"));
        // Waiting for the notice proves the click has been handled. The two checks after it look
        // for something that must not happen and would pass trivially if made too early.
        QTRY_COMPARE(kit::Notices::instance().message(), QStringLiteral("Please enter User ID and Password"));
        QVERIFY(!item("signInSpinner")->isVisible());
        QVERIFY(m_office->requests("/api/v1/login").isEmpty());
    }

    void theButtonIgnoresPressesWhileBusy() {
        openSignIn();
        m_office->script("POST", "/api/v1/login",
                         Reply::json({{"status", false}, {"message", "Later"}}).held());
        controller()->userIdController()->setText(QStringLiteral("owner"));
        controller()->passwordController()->setText(QStringLiteral("secret"));
        click(item("signInButton"));
        // The held reply keeps the sign-in running until releaseAll, and a count of one shows that
        // the request has arrived. The busy look can therefore be checked directly, with no race
        // against the answer.
        QTRY_COMPARE(m_office->heldCount(), 1);
        QVERIFY(item("signInSpinner")->isVisible());
        QVERIFY(!item("signInLabel")->isVisible());
        QVERIFY(!item("signInButton")->isEnabled());
        // The fields stay editable meanwhile.
        QVERIFY(item("userIdField")->isEnabled());
        shoot(QStringLiteral("login-signing-in"));
        click(item("signInButton"));
        click(item("signInButton"));
        // A request that should not come cannot be polled for, so the test gives a second one 50
        // ms to arrive before it counts.
        QTest::qWait(50);
        QCOMPARE(m_office->requests("/api/v1/login").size(), 1);
        m_office->releaseAll();
        QTRY_VERIFY(item("signInLabel")->isVisible());
        QVERIFY(item("signInButton")->isEnabled());
        QTRY_COMPARE(kit::Notices::instance().message(), QStringLiteral("Later"));
    }

    void storeSearchAndCounts() {
        openStoreList(threeStores());
        // The stores came with the sign-in: the screen's first display loads none again.
        settle();
        // Leaves time for an unwanted second load to show up; the one request counted next belongs
        // to the sign-in itself.
        QTest::qWait(50);
        QCOMPARE(m_office->requests("/api/v1/me").size(), 1);
        auto *count = item("storeCount");
        QTRY_COMPARE(count->property("text").toString(), QStringLiteral("3 stores found"));
        QVERIFY(!item("clearSearch")->isVisible());
        auto *search = item("storeSearchField");
        focusField(search);
        // Capitals on purpose: the names hold "Cafe", so a match needs a search that ignores case.
        type("CAFE");
        // "Cafe One" by name and "kiosk" by its plan's name.
        QTRY_COMPARE(count->property("text").toString(), QStringLiteral("2 stores found"));
        // type() adds to what is there, so the field now reads "CAFE o". That still matches "Cafe
        // One" but not "Cafe Plus", which leaves one store and the singular wording. With "zzz"
        // added below, nothing matches.
        type(" o");
        QTRY_COMPARE(count->property("text").toString(), QStringLiteral("1 store found"));
        QVERIFY(item("clearSearch")->isVisible());
        type("zzz");
        QTRY_COMPARE(count->property("text").toString(), QStringLiteral("0 stores found"));
        QTRY_VERIFY(item("storeEmptyState")->isVisible());
        click(item("clearSearch"));
        QTRY_COMPARE(count->property("text").toString(), QStringLiteral("3 stores found"));
        QVERIFY(!item("clearSearch")->isVisible());
        // The clear button has to empty the field as well as lift the filter.
        QCOMPARE(search->property("text").toString(), QString());
    }

    void storeCardsAndTheirBadges() {
        openStoreList(threeStores());
        // A view makes its cards one after the other.
        for (const char *card : {"storeCard_cafe-one", "storeCard_garden_shop", "storeCard_kiosk"})
            QTRY_VERIFY(shown(QLatin1String(card)));
        // The card reshapes what the reply held: the slug gets an @ in front, the plan category
        // goes to capitals, and the role "MANAGER" becomes "Manager".
        const QStringList first = visibleTexts(item("storeCard_cafe-one"));
        QVERIFY2(first.contains("Cafe One") && first.contains("@cafe-one") && first.contains("RESTAURANT") &&
                     first.contains("Manager") && first.contains("Active"),
                 qPrintable(first.join(" | ")));
        // This store came without a name, so its title is made from the slug: "garden_shop"
        // becomes "Garden Shop". Its status of 2 must not give the "Active" badge.
        const QStringList second = visibleTexts(item("storeCard_garden_shop"));
        QVERIFY2(second.contains("Garden Shop") && second.contains("GARMENT") && !second.contains("Active"),
                 qPrintable(second.join(" | ")));
        QVERIFY(visibleTexts(item("storeCard_kiosk")).contains("Cashier"));
        // The account chip: the name's first letter in capitals, and the name beside it on the wide form.
        QCOMPARE(item("accountInitial")->property("text").toString(), QStringLiteral("O"));
        QVERIFY(item("accountName")->isVisible());
    }

    void cardsIgnoreTapsWhileAStoreSignInRuns() {
        openStoreList(threeStores());
        // The reply has a status but none of the session data that storeSession() holds, such as
        // an access token. Once released it ends in the failure notice checked below, and the
        // store list stays open.
        m_office->script("POST", "/pos/api/mobile/login-by-master", Reply::json({{"status", 200}}).held());
        QTRY_VERIFY(shown("storeCard_cafe-one"));
        QTRY_VERIFY(shown("storeCard_garden_shop"));
        click(item("storeCard_garden_shop"));
        QTRY_COMPARE(m_office->heldCount(), 1);
        // The ring is looked up inside each card, since every card has a child of that same name;
        // only the tapped card may show its own.
        QTRY_VERIFY(item("storeCard_garden_shop")->findChild<QQuickItem *>("connectingRing")->isVisible());
        QVERIFY(!item("storeCard_cafe-one")->findChild<QQuickItem *>("connectingRing")->isVisible());
        shoot(QStringLiteral("store-selection-connecting"));
        // Both another card and the one already connecting are tried, as either could start a
        // second sign-in.
        click(item("storeCard_cafe-one"));
        click(item("storeCard_garden_shop"));
        QTest::qWait(50);
        QCOMPARE(m_office->requests("/pos/api/mobile/login-by-master").size(), 1);
        m_office->releaseAll();
        QTRY_VERIFY(!controller()->isConnectingStore());
        QCOMPARE(kit::Navigator::instance().currentRoute(), AppRoutes::storeSelection);
        QTRY_COMPARE(kit::Notices::instance().message(),
                     QStringLiteral("Failed to connect to store. Please try again."));
    }

    void anAccountWithoutStores() {
        openStoreList(Json::array());
        QTRY_VERIFY(shown("storeEmptyState"));
        QCOMPARE(item("storeCount")->property("text").toString(), QStringLiteral("0 stores found"));
        // Drops the request made by the sign-in, so the count below is the refresh alone.
        m_office->clearRequests();
        click(item("emptyRefreshButton"));
        QTRY_COMPARE(m_office->requests("/api/v1/me").size(), 1);
        // While an empty list reloads, the ring stands in the empty state's place.
        QTRY_VERIFY(!controller()->isLoadingStores());
        QTRY_VERIFY(shown("storeEmptyState"));
        click(item("emptySwitchAccountButton"));
        // Compares the whole stack, not just the current route, so no store list may remain
        // underneath to go back to.
        QTRY_COMPARE(kit::Navigator::instance().stack(), QStringList{AppRoutes::loginView});
    }

    void screenshots_data() { testing_support::QuickScreen::addFormsAndLanguages(); }

    void screenshots() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        // The row's tag ends each picture's name, which keeps one row from overwriting another's
        // pictures.
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        resize(size);
        kit::Translator::instance().setLanguage(language);
        openSignIn();
        const QStringList login = visibleTexts(item("loginView"));
        QVERIFY2(login.contains(language == "ar_SA" ? "مرحباً بعودتك" : "Welcome Back"),
                 qPrintable(login.join(" | ")));
        shoot(QStringLiteral("login-") + tag);

        openStoreList(threeStores());
        QTRY_VERIFY(shown("storeCard_kiosk"));
        const QStringList stores = visibleTexts(item("storeSelectionView"));
        QVERIFY2(stores.contains(language == "ar_SA" ? "اختر المتجر" : "Select Store"),
                 qPrintable(stores.join(" | ")));
        // The name beside the account chip is expected by width alone, from 600 up, whereas the
        // sign-in form goes by the shortest side.
        QCOMPARE(item("accountName")->isVisible(), size.width() >= 600);
        shoot(QStringLiteral("store-selection-") + tag);

        kit::Navigator::instance().replaceAll(AppRoutes::loginView);
        // Scripts /api/v1/me a second time within this row; the empty list has to take the place
        // of the three stores.
        openStoreList(Json::array());
        QTRY_VERIFY(shown("storeEmptyState"));
        QVERIFY(visibleTexts(item("storeEmptyState"))
                    .contains(language == "ar_SA" ? QStringLiteral("تبديل الحساب")
                                                  : QStringLiteral("Switch Account")));
        shoot(QStringLiteral("store-selection-empty-") + tag);
    }

    void anUnreachableBackOfficeIsNamedClearOfTheButton_data() {
        testing_support::QuickScreen::addFormsAndLanguages();
    }

    // Nothing answers at the back office's address: the notice names it and what to check, in the
    // screen's language, and stands where it leaves the Login button free.
    void anUnreachableBackOfficeIsNamedClearOfTheButton() {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        resize(size);
        kit::Translator::instance().setLanguage(language);
        openSignIn();
        // Stops only once the sign-in screen is open, so the login request is the one that finds
        // nobody listening.
        m_office->stopListening();
        controller()->userIdController()->setText(QStringLiteral("owner"));
        controller()->passwordController()->setText(QStringLiteral("secret"));
        click(item("signInButton"));
        QTRY_VERIFY(shown("noticeBar"));
        settle();
        const QStringList texts = visibleTexts(item("noticeBar"));
        const QString words = language == "ar_SA" ? QStringLiteral("تعذّر الوصول إلى نظام الإدارة على العنوان")
                                                  : QStringLiteral("The back office at");
        // The texts are joined before the search, so it does not matter whether the words and the
        // address stand in one item or in several.
        QVERIFY2(texts.join(' ').contains(words) && texts.join(' ').contains(m_office->baseUrl()),
                 qPrintable(texts.join(" | ")));
        // The network layer's own wording for a failed connection must not reach the user.
        QVERIFY(!texts.join(' ').contains(QStringLiteral("refused")));
        QQuickItem *bar = item("noticeBar");
        QQuickItem *button = item("signInButton");
        // The bar and the button have different parents, so both are mapped to the scene before
        // they are compared. Rectangles that merely share an edge do not count as intersecting.
        const QRectF barArea = bar->mapRectToScene(bar->boundingRect());
        const QRectF buttonArea = button->mapRectToScene(button->boundingRect());
        QVERIFY2(!barArea.intersects(buttonArea),
                 qPrintable(QStringLiteral("notice %1,%2 %3x%4 over button %5,%6")
                                .arg(barArea.x())
                                .arg(barArea.y())
                                .arg(barArea.width())
                                .arg(barArea.height())
                                .arg(buttonArea.x())
                                .arg(buttonArea.y())));
        shoot(QStringLiteral("login-unreachable-") + tag);
        // The office is shared, so it has to answer again before the next row or test begins.
        QVERIFY(m_office->listenAgain());
        QTRY_VERIFY(!controller()->isSigningIn());
    }

    void theStoreListWithoutAnAccountReturnsToSignIn() {
        // Earlier tests sign in and may leave an account token behind, with which the list would
        // have an account to load.
        awaitTask(SharedPref::removeMasterToken());
        kit::Navigator::instance().replaceAll(AppRoutes::storeSelection);
        QTRY_COMPARE(kit::Navigator::instance().stack(), QStringList{AppRoutes::loginView});
        // The screen on top is the sign-in screen, not only the navigator's record of it.
        QTRY_COMPARE(currentScreen(), QStringLiteral("loginView"));
        QTRY_VERIFY(!shown("storeSelectionView"));
        // The return is silent: a missing account is not reported as an error.
        QVERIFY(kit::Notices::instance().shown().empty());
    }

    void singleSignOnShowsTheWaitingPanel() {
        kit::Translator::instance().setLanguage(QStringLiteral("ar_SA"));
        // The address must be set before the sign-in route opens, as the token and slug in it are
        // what start single sign-on in place of the form.
        LaunchAddress::set(QUrl("https://pos.example/?token=t&slug=cafe-one"));
        m_office->script("POST", "/pos/api/mobile/sso-login",
                         Reply::json({{"message", "Expired link"}}, 422).held());
        kit::Navigator::instance().replaceAll(AppRoutes::loginView);
        QTRY_VERIFY(shown("ssoWaitingPanel"));
        QTRY_COMPARE(m_office->heldCount(), 1);
        QVERIFY(item("ssoWaitingPanel")->isVisible());
        QVERIFY(!item("signInForm")->isVisible());
        shoot(QStringLiteral("login-sso-waiting-ar"));
        // Cleared before the reply is let go, because init does not reset it and a later opening
        // of the sign-in screen would find the token again.
        LaunchAddress::set({});
        m_office->releaseAll();
        QTRY_VERIFY(item("signInForm")->isVisible());
        QVERIFY(!item("ssoWaitingPanel")->isVisible());
    }

    void sessionDialogs() {
        resize(QSize(1280, 800));
        openSignIn();
        AppUtils::showSwitchStoreDialog();
        QTRY_VERIFY(shown("switchStoreDialog"));
        QVERIFY(visibleTexts(item("switchStoreDialog")).contains("Switch Store"));
        shoot(QStringLiteral("dialog-switch-store-wide-en"));
        click(item("dialogCancel"));
        QTRY_COMPARE(kit::Dialogs::instance().openCount(), 0);
        // The count of open dialogs can reach zero while the item is still on the window, so
        // either a missing item or a hidden one ends the wait. The null check has to come first.
        QTRY_VERIFY(!item("switchStoreDialog") || !item("switchStoreDialog")->isVisible());

        kit::Translator::instance().setLanguage(QStringLiteral("ar_SA"));
        resize(QSize(360, 690));
        AppUtils::showLogoutDialog();
        QTRY_VERIFY(shown("logoutDialog"));
        QVERIFY(visibleTexts(item("logoutDialog"))
                    .contains(QStringLiteral("هل أنت متأكد أنك تريد تسجيل الخروج؟")));
        shoot(QStringLiteral("dialog-logout-phone-ar"));
        // A tap outside closes it like Cancel.
        QTest::mouseClick(m_screen.window(), Qt::LeftButton, {}, QPoint(5, 5));
        // The click at 5,5 falls in the window's top left corner, outside the dialog even at 360 x
        // 690.
        QTRY_COMPARE(kit::Dialogs::instance().openCount(), 0);
        QCOMPARE(kit::Navigator::instance().currentRoute(), AppRoutes::loginView);
    }

    void confirmingTheStoreSwitchOpensTheStoreList() {
        // The store list needs an account token; without one it goes back to sign-in, as
        // theStoreListWithoutAnAccountReturnsToSignIn shows.
        awaitTask(SharedPref::setMasterToken(QStringLiteral("Bearer acct")));
        m_office->script("POST", "/api/v1/me", Reply::json({{"data", {{"tenants", threeStores()}}}}));
        // Starting from another route makes the stack check below meaningful: the dashboard must
        // be replaced, not left under the store list.
        kit::Navigator::instance().replaceAll(AppRoutes::dashboard);
        AppUtils::showSwitchStoreDialog();
        QTRY_VERIFY(shown("switchStoreDialog"));
        click(item("dialogConfirm"));
        QTRY_COMPARE(kit::Navigator::instance().stack(), QStringList{AppRoutes::storeSelection});
        QTRY_VERIFY(shown("storeCard_kiosk"));
        // Switching stores also ends the current store session at the back office. This is checked
        // last, after the new list has been loaded and shown.
        QVERIFY(m_office->lastRequest("/pos/api/mobile/logout"));
    }

    void theAutoPrintSwitch() {
        openSignIn();
        const QUrl dialogPage(QStringLiteral("qrc:/Valdrin/Core/widgets/SettingsDialog.qml"));
        const QUrl sheetPage(QStringLiteral("qrc:/Valdrin/Core/widgets/SettingsBottomSheet.qml"));
        kit::Dialogs::instance().openDialog(dialogPage);
        QTRY_VERIFY(shown("autoPrintSwitch"));
        QTRY_VERIFY(item("autoPrintSwitch")->property("checked").toBool());
        shoot(QStringLiteral("settings-dialog-wide-en"));
        click(item("autoPrintSwitch"));
        // The preference is read afresh at each try. It must hold a stored false; an absent value
        // would give an empty optional and not match.
        QTRY_COMPARE(awaitTask(SharedPref::getSharedPreferenceBool(SharedPref::autoPrintKey)),
                     std::optional<bool>(false));
        click(item("settingsClose"));
        QTRY_COMPARE(kit::Dialogs::instance().openCount(), 0);

        // The sheet reads the same preference.
        resize(QSize(360, 690));
        kit::Dialogs::instance().openBottomSheet(sheetPage);
        QTRY_VERIFY(shown("settingsBottomSheet"));
        QTRY_VERIFY(!item("autoPrintSwitch")->property("checked").toBool());
        shoot(QStringLiteral("settings-sheet-phone-en"));
        // Takes the sheet away before the dialog opens again, since both contain an item named
        // autoPrintSwitch.
        kit::Dialogs::instance().reset();

        // With the preference gone the switch must show on again, so a missing value counts as on
        // and only a stored false turns it off.
        awaitTask(SharedPref::clearAll());
        kit::Dialogs::instance().openDialog(dialogPage);
        QTRY_VERIFY(shown("autoPrintSwitch"));
        QTRY_VERIFY(item("autoPrintSwitch")->property("checked").toBool());
        kit::Dialogs::instance().reset();
    }

    // Must stay the last test: Qt Test runs the slots in the order they are declared, and this one
    // sees only what was logged before it. Run by itself, it covers little more than start-up.
    void noQmlWarnings() {
        const QStringList qmlWarnings = testing_support::QuickScreen::qmlWarnings(m_log->lines());
        QVERIFY2(qmlWarnings.isEmpty(), qPrintable(qmlWarnings.join('\n')));
    }
};

// The .moc include after this is required because a class with Q_OBJECT is defined in a .cpp;
// without it the meta-object code would be missing at link time.
QTEST_MAIN(TestSignInScreens)
#include "test_sign_in_screens.moc"
