#pragma once

#include "support/demo_tables.h"
#include "support/fake_back_office.h"
#include "support/fake_order_back_office.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

// The demo back office: the fake serving a fixture store (tests/support/fixtures/demo_store) as a shop
// that keeps what a session does with it. Carts keep their lines and totals, placed orders join the
// order history at once, drafts stay carts that can be restored, deleted ones move to the archive,
// the reports count the orders of the period asked and hand them out as a PDF and a spreadsheet, a
// search finds products, inventory saves change the lists and a sale lowers a tracked product's
// stock, the tables follow their orders (DemoTables), and the pictures and the translation services
// are served by the fake itself. Orders are numbered on from the highest the fixtures hold, or from
// the number kept in a state file when one is given, so that a demo started again never gives two
// orders one number. The account has a second store, the boutique ("demo-boutique"), that sells
// garments in variations; its requests are told apart by their tenant.
//
//     FakeBackOffice office;
//     DemoShop shop(office);
//     shop.open(fixturesDir);      // false with a log line when a fixture cannot be read
//     shop.open(fixturesDir, stateFile);   // numbering on from the last run's
//
// Tests that script the fake call by call do not use it; the `fake-backoffice` program and the
// end-to-end tests of the whole program do.
class DemoShop {
public:
    using Json = FakeBackOffice::Json;
    using Request = FakeBackOffice::Request;

    explicit DemoShop(FakeBackOffice &office);
    ~DemoShop();
    DemoShop(const DemoShop &) = delete;
    DemoShop &operator=(const DemoShop &) = delete;

    bool open(const QString &fixturesDirectory, const QString &stateFile = {});

    // The fixture store's sign-in replies with its website at the fake, and every picture its replies
    // name served by the fake, so nothing but loopback is dialled; false when a fixture cannot be read.
    static bool serveStoreFromLoopback(FakeBackOffice &office, const QString &fixturesDirectory);

    // The garment store's slug, as the store list names it.
    static constexpr const char *boutiqueSlug = "demo-boutique";

    FakeOrderBackOffice &orders() { return *m_orders; }
    DemoTables &tables() { return *m_tables; }
    // The products as the shop lists them, those saved in the session included.
    const Json &catalogue() const { return m_cafe.products; }
    // The boutique's garments.
    const Json &boutique() const { return m_boutique.products; }
    // The categories as each store lists them.
    const Json &categories() const { return m_cafe.categories; }
    const Json &boutiqueCategories() const { return m_boutique.categories; }
    // The add-ons as the inventory lists them.
    const Json &addons() const { return m_addons; }

    // One order of the history: one of the fixture's, or a cart placed in this session.
    struct Order {
        Json item;
        // The lines of its details ("items" of "getorderdetails").
        Json lines = Json::array();
        QString notes;
        bool archived = false;
        // The order source it was sold through, 0 for none.
        qint64 sourceId = 0;
    };
    const std::map<qint64, Order> &history() { return syncedHistory(); }

    // The demo's translations of its own words, English to Arabic; none for any other text.
    std::optional<QString> translation(const QString &english) const;

private:
    // What each store lists: its products and its categories.
    struct Store {
        Json products = Json::array();
        Json categories = Json::array();
    };
    // The pay mode of that name as the shop lists it, whatever its spelling ("k-net", "Knet"); the name
    // as given when no pay mode has it.
    QString payModeNamed(const QString &name) const;
    // The order source a cart was sold through: the payment's, else the details' code of a dine-in,
    // take-away or delivery sale.
    qint64 sourceOfCart(const FakeOrderBackOffice::Cart &cart) const;
    // The store a request is for, by its tenant.
    Store &storeOf(const Request &request);
    // The product of either store with that id, none when neither has it.
    const Json *productNamed(qint64 id) const;
    void refreshCartCatalogue();

    static bool serveSignIn(FakeBackOffice &office, const QString &dir);
    static bool servePictures(FakeBackOffice &office, const QString &dir);
    bool readCatalogue(const QString &dir);
    static std::optional<Store> readStore(const QString &products, const QString &categories);
    bool readHistory(const QString &dir);
    bool servePaymentSources(const QString &dir);
    // The next order number: past the highest the fixtures hold and the one stored in the state file.
    void numberOrdersOn(const QString &stateFile);
    void keepOrderNumber();
    // Placed carts join the history as they are paid, and lower the stock of what they sold.
    void servePayments();
    void lowerStock(const FakeOrderBackOffice::Cart &cart);
    void serveProducts(const QString &dir);
    // Products saved from the inventory join the catalogue, with their picture served from then on.
    Json saveProduct(const Request &request);
    // Categories saved and deleted, products deleted and stock set by the inventory.
    void serveInventory();
    Json saveCategory(const Request &request);
    // A cart's garment rows carry their variation, as the back office lists them.
    void serveCartVariations();
    // The add-ons the products offer, listed, read, saved and deleted by the inventory.
    void serveAddons();
    Json saveAddon(const Json &body);
    void serveHistory();
    void serveReports(const QString &dir);
    void serveTranslations();
    bool serveTables(const QString &dir);

    // The placed carts taken into the history, then the history.
    const std::map<qint64, Order> &syncedHistory();
    // The order whose "unique_id" (or id) is `key`, none when the history has none.
    Order *orderNamed(const QString &key);
    Order orderOfCart(qint64 id, const FakeOrderBackOffice::Cart &cart) const;
    // The orders of the list a history request asks for (completed, drafts or archived, its filters),
    // newest first.
    std::vector<const Order *> historyOrders(const Json &body);
    Json historyPage(const Json &body);
    QByteArray historyExport(const Json &body);
    Json details(const Json &body);
    Json refund(const Json &body);
    // The report groups of the orders a report request asks for, and the same as the PDF it prints
    // and the spreadsheet it exports.
    Json salesReport(const Json &body);
    QByteArray reportPdf(const Json &groups) const;
    QByteArray reportSpreadsheet(const Json &groups) const;

    FakeBackOffice &m_office;
    std::unique_ptr<FakeOrderBackOffice> m_orders;
    std::unique_ptr<DemoTables> m_tables;
    Store m_cafe;
    Store m_boutique;
    Json m_addons = Json::array();
    std::map<qint64, QString> m_sourceNames;
    QStringList m_payModes;
    std::map<qint64, Order> m_history;
    qint64 m_nextLineId = 90000;
    qint64 m_nextProductId = 500;
    qint64 m_nextAddonId = 60;
    qint64 m_nextCategoryId = 40;
    QString m_stateFile;
    qint64 m_keptNextOrderId = 0;
};
