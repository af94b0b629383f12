/*
 * Checks the rules behind the navigation drawer without building a drawer: DrawerEntries gets a
 * State with the store values and a Rights with what the user may do, and the tests read back
 * label keys, marks and account texts. viewing() and keysOf() keep the data rows down to sets of
 * modules and lists of keys. The translator is installed once beforehand, because some of the
 * account labels are compared as English text.
 */
#include "core/localization/app_translations.h"
#include "core/services/permission_service.h"
#include "core/widgets/app_drawer/drawer_entries.h"
#include "kit/translator.h"

#include <QSet>
#include <QtTest>

namespace {

using State = NavigationDrawerSource::State;
using Rights = DrawerEntries::Rights;

// The view right on these modules only.
Rights viewing(const QSet<int> &modules) {
    Rights rights;
    // The set is captured by value because the lambda outlives the argument, which is often a
    // temporary such as the one in viewing({}).
    rights.hasModule = [modules](int module) { return modules.contains(module); };
    return rights;
}

// Keeps the order of the sections, so comparing the keys checks the order as well as the choice.
QStringList keysOf(const QList<DrawerEntries::Section> &sections) {
    QStringList keys;
    for (const auto &section : sections)
        keys << section.labelKey;
    return keys;
}

const QSet<int> everyModule{
    PermissionService::PosOrder,    PermissionService::OrderHistory,         PermissionService::Report,
    PermissionService::EventReport, PermissionService::ArchivedOrderHistory, PermissionService::Table};

} // namespace

// Which sections the drawers list, in which order, for the rights and store values.
class TestDrawerEntries : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        kit::Translator::instance().install(AppTranslations::keys(QStringLiteral("KWD")),
                                            QStringLiteral("en_US"));
    }

    void sections_data() {
        QTest::addColumn<State>("state");
        QTest::addColumn<Rights>("rights");
        QTest::addColumn<QStringList>("keys");

        State withEvents;
        withEvents.hasEvents = true;
        // The module rights and the four flags are separate: viewing() fills in hasModule, and the
        // inventory entries depend on the flags set here.
        Rights admin = viewing(everyModule);
        admin.admin = true;
        admin.manageProduct = true;
        admin.addProduct = true;
        admin.manageCategory = true;
        // The full list of eleven keys. The rows below expect parts of it, in the same order.
        QTest::newRow("everything, in drawer order")
            << withEvents << admin
            << QStringList{"order",       "history",          "report", "product_listing",
                           "add_product", "category_listing", "addons", "event_reports",
                           "archived",    "draft_orders",     "tables"};

        // Two entries go with the two rights, add_product and category_listing, which leaves nine.
        // The product listing and the addons stay, as they do not depend on either.
        Rights noAdd = admin;
        noAdd.addProduct = false;
        noAdd.manageCategory = false;
        QTest::newRow("admin with the product right but not its add")
            << withEvents << noAdd
            << QStringList{"order",         "history",  "report",       "product_listing", "addons",
                           "event_reports", "archived", "draft_orders", "tables"};

        // The product and category rights stay set here, so the row shows that they count for
        // nothing without admin: eleven entries less four leaves seven.
        Rights notAdmin = admin;
        notAdmin.admin = false;
        QTest::newRow("no admin access hides the four inventory entries")
            << withEvents << notAdmin << QStringList{"order",    "history",      "report", "event_reports",
                                                     "archived", "draft_orders", "tables"};

        QTest::newRow("no events: no event reports even with their right")
            << State{} << viewing(everyModule)
            << QStringList{"order", "history", "report", "archived", "draft_orders", "tables"};

        // The table right is granted in this row, so it is the garment plan that removes the
        // entry.
        State garments = withEvents;
        garments.garmentMode = true;
        QTest::newRow("garment plan: no tables")
            << garments << viewing(everyModule)
            << QStringList{"order", "history", "report", "event_reports", "archived", "draft_orders"};

        // Draft orders follow the order history right; the order right is not needed for them.
        QTest::newRow("drafts with the history right alone")
            << withEvents << viewing({PermissionService::OrderHistory})
            << QStringList{"history", "draft_orders"};

        // Here hasModule is set and answers no for each module, unlike the next row, where Rights
        // is left at its defaults and the module entries show.
        QTest::newRow("no right at all") << withEvents << viewing({}) << QStringList{};

        QTest::newRow("rights not loaded: every module entry, inventory still needs admin")
            << withEvents << Rights{} << QStringList{"order",    "history",      "report", "event_reports",
                                                     "archived", "draft_orders", "tables"};
    }

    void sections() {
        QFETCH(State, state);
        QFETCH(Rights, rights);
        QFETCH(QStringList, keys);
        QCOMPARE(keysOf(DrawerEntries::sections(state, rights)), keys);
    }

    // Tab numbers are not positions in the list: draft orders is tab 5 but comes after the
    // archived orders, near the end. Tab 9 belongs to the category form, which has no entry of its
    // own to mark.
    void theSelectedTabIsMarkedAndTheCategoryFormMarksNone_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("marked");
        QTest::newRow("order") << 0 << "order";
        QTest::newRow("tables") << 11 << "tables";
        QTest::newRow("draft orders") << 5 << "draft_orders";
        QTest::newRow("category form") << 9 << "";
    }

    void theSelectedTabIsMarkedAndTheCategoryFormMarksNone() {
        QFETCH(int, tab);
        QFETCH(QString, marked);
        State state;
        state.selectedTab = tab;
        Rights rights;
        // With hasModule left alone the module entries show, and the four flags add the inventory
        // ones, so a wrong mark on any of these would be seen.
        rights.admin = rights.manageProduct = rights.addProduct = rights.manageCategory = true;
        // Gathers all marked keys instead of stopping at the first, so a second marked entry fails
        // the test too.
        QStringList selected;
        for (const auto &section : DrawerEntries::sections(state, rights))
            if (section.selected)
                selected << section.labelKey;
        // No mark must become an empty list; a list holding one empty text would not be equal to
        // it.
        QCOMPARE(selected, marked.isEmpty() ? QStringList{} : QStringList{marked});
    }

    void accountEntries() {
        QCOMPARE(DrawerEntries::switchBranchLabel(QStringLiteral("North")),
                 QStringLiteral("Switch Branch (North)"));
        // Without a branch name the brackets go as well, so no empty pair is shown.
        QCOMPARE(DrawerEntries::switchBranchLabel(QString()), QStringLiteral("Switch Branch"));

        State state;
        // The limit lies between one and two stores: with a single store there is nothing to
        // switch to.
        for (const auto &[count, shown] : {std::pair{0, false}, {1, false}, {2, true}}) {
            state.storeCount = count;
            QCOMPARE(DrawerEntries::showsSwitchStore(state), shown);
        }

        Rights rights = viewing({});
        QVERIFY(!DrawerEntries::showsSwitchEvents(rights));
        rights.switchEvents = true;
        QVERIFY(DrawerEntries::showsSwitchEvents(rights));
    }

    void languageEntryNamesTheOtherLanguage() {
        QCOMPARE(DrawerEntries::languageLabelKey(QStringLiteral("en")), QStringLiteral("arabic"));
        // An empty language code is treated like English, so the entry offers Arabic.
        QCOMPARE(DrawerEntries::languageLabelKey(QString()), QStringLiteral("arabic"));
        QCOMPARE(DrawerEntries::languageLabelKey(QStringLiteral("ar")), QStringLiteral("english"));
    }

    void avatarLetter() {
        // An empty name still gives a letter, U; otherwise the first letter is used in upper case.
        QCOMPARE(DrawerEntries::avatarLetter(QString()), QStringLiteral("U"));
        QCOMPARE(DrawerEntries::avatarLetter(QStringLiteral("mona")), QStringLiteral("M"));
        QCOMPARE(DrawerEntries::avatarLetter(QStringLiteral("Ali")), QStringLiteral("A"));
    }
};

Q_DECLARE_METATYPE(NavigationDrawerSource::State)
Q_DECLARE_METATYPE(DrawerEntries::Rights)

QTEST_MAIN(TestDrawerEntries)
#include "test_drawer_entries.moc"
