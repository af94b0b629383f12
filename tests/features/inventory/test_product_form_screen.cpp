/*
 * Tests how an InventoryController handles the product form: the quantity switch, the addon rows
 * and the addon picker. Qt Test runs init() and cleanup() around each test, so a test starts with
 * its own fake back office, its own controller and no notices. The tests call the controller
 * directly, with no screen, and read back its text controllers, row models and notices. Only the
 * picker test needs scripted replies, which it holds back to look at the state in mid-load.
 */
#include "features/inventory/controller/inventory_controller.h"
#include "kit/notices.h"
#include "support/memory_token_vault.h"
#include "support/test_support.h"

#include "inventory_test_session.h"

#include <QtTest>

using Reply = FakeBackOffice::Reply;
using Json = FakeBackOffice::Json;
using inventory_testing::path;

class TestProductFormScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<inventory_testing::InventorySession> m_session;
    // Borrowed from m_session, which owns the office, so it is valid only between init() and
    // cleanup().
    FakeBackOffice *m_office = nullptr;
    std::unique_ptr<InventoryController> m_controller;

    // Looks the row up anew at each call, so a test sees the present list. The index must exist,
    // since at() has no fallback.
    ProductAddonFormItem *row(int index) const {
        return m_controller->productAddonItems()->items().at(index);
    }

private slots:
    void initTestCase() { testing_support::installMemoryTokenVault(); }

    void init() {
        m_session = std::make_unique<inventory_testing::InventorySession>();
        m_office = m_session->office.get();
        m_controller = std::make_unique<InventoryController>();
        kit::Notices::instance().reset();
    }

    // The controller goes first, while the session and its office still stand.
    void cleanup() {
        m_controller.reset();
        m_session.reset();
    }

    void noQuantityMeansZero() {
        m_controller->chooseQuantityTracked(true);
        m_controller->quantityController()->setText(QStringLiteral("14"));
        // Switching tracking off overwrites the 14 with 0. Switching it on again shows that the
        // old number is not kept anywhere to come back.
        m_controller->chooseQuantityTracked(false);
        QVERIFY(!m_controller->isQuantityTracked());
        QCOMPARE(m_controller->quantityController()->text(), QStringLiteral("0"));
        m_controller->chooseQuantityTracked(true);
        QCOMPARE(m_controller->quantityController()->text(), QStringLiteral("0"));
    }

    void theFirstAddonTypeBringsOneEmptyRow() {
        m_controller->chooseProductType(QStringLiteral("Addon"));
        QCOMPARE(m_controller->productAddonItems()->rowCount(), 1);
        QCOMPARE(row(0)->nameController()->text(), QString());
        QCOMPARE(row(0)->priceController()->text(), QStringLiteral("0"));
        QCOMPARE(row(0)->maxController()->text(), QStringLiteral("1"));
        row(0)->nameController()->setText(QStringLiteral("Oat Milk"));
        // Leaving the Addon type and returning must keep the typed row. The starting row is added
        // only when there is none, so the count stays 1 and the name stays Oat Milk.
        m_controller->chooseProductType(QStringLiteral("Simple"));
        QCOMPARE(m_controller->productType(), QStringLiteral("Simple"));
        m_controller->chooseProductType(QStringLiteral("Addon"));
        QCOMPARE(m_controller->productAddonItems()->rowCount(), 1);
        QCOMPARE(row(0)->nameController()->text(), QStringLiteral("Oat Milk"));
    }

    void thePickerLoadsAnEmptyListOnceWithoutFilters() {
        const Json addons = Json::array({Json{{"addons_id", 7},
                                              {"addons_name", "Oat Milk"},
                                              {"addons_name_ar", "حليب الشوفان"},
                                              {"min", 0},
                                              {"max", 2},
                                              {"price", "0.250"},
                                              {"status", 1}},
                                         Json{{"addons_id", 8},
                                              {"addons_name", "Honey"},
                                              {"addons_name_ar", "عسل"},
                                              {"min", 1},
                                              {"max", 1},
                                              {"price", "0.5"},
                                              {"status", 0}}});
        // The reply is held so that the second openAddonPicker() surely falls while the first load
        // is under way. It must not send another request.
        m_office->script("GET", path("addons"), Reply::json(Json{{"data", addons}}).held());
        m_controller->openAddonPicker();
        QVERIFY(m_controller->isLoadingAddons());
        m_controller->openAddonPicker();
        QTRY_COMPARE(m_office->heldCount(), 1);
        m_office->releaseAll();
        QTRY_VERIFY(!m_controller->isLoadingAddons());
        const auto asked = m_office->requests(path("addons"));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.front().query.toString(), QString());

        // A search of blanks counts as no search and gives both addons. The next one shows that
        // the text is trimmed and compared in any case.
        QCOMPARE(m_controller->addonPickerRows(QStringLiteral("  ")).size(), 2);
        const QVariantList oat = m_controller->addonPickerRows(QStringLiteral(" OAT "));
        QCOMPARE(oat.size(), 1);
        QCOMPARE(oat.front().toMap().value("subtitle").toString(),
                 QStringLiteral("حليب الشوفان • Limit: 0-2"));
        QCOMPARE(m_controller->addonPickerRows(QStringLiteral("عسل")).size(), 1);
        QVERIFY(m_controller->addonPickerRows(QStringLiteral("cheese")).isEmpty());

        // Honey is added first, so it becomes row 0, and its status 0 turns into Inactive. Oat
        // Milk follows as row 1 with status 1, Active. The price keeps the text it was sent with.
        m_controller->addExistingAddon(8);
        QCOMPARE(row(0)->status(), QStringLiteral("Inactive"));
        QCOMPARE(row(0)->priceController()->text(), QStringLiteral("0.5"));
        m_controller->addExistingAddon(7);
        QCOMPARE(row(1)->status(), QStringLiteral("Active"));
        const kit::Notice &notice = kit::Notices::instance().shown().back();
        QCOMPARE(notice.title, QStringLiteral("Addon Added"));
        QCOMPARE(notice.message, QStringLiteral("Added \"Oat Milk\" to product addons"));
        QCOMPARE(notice.durationMs, 2000);
        QCOMPARE(notice.background, QColor(0x38, 0x8E, 0x3C));
        // The list is now filled, so a third opening uses it and the request count stays at 1.
        m_controller->openAddonPicker();
        QCOMPARE(m_office->requests(path("addons")).size(), 1);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its moc output has to be included here, after
// the class.
QTEST_MAIN(TestProductFormScreen)
#include "test_product_form_screen.moc"
