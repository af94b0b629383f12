/*
 * Checks the order feature's display rules and the add-on form's state on plain model values,
 * creating no widget itself. Small builders make products and add-ons, which go straight into
 * static rule functions or into an AddonFormState, and the returned texts, flags and lists are
 * compared with expected ones. Table-driven tests pair a _data function with a body of the same
 * name: Qt Test runs the body once per row, and the body reads the columns by name.
 */
#include "core/localization/app_translations.h"
#include "features/order/widgets/addon_form_state.h"
#include "features/order/widgets/cart_line_rules.h"
#include "features/order/widgets/order_screens.h"
#include "features/order/widgets/product_card_rules.h"
#include "kit/translator.h"
#include "support/test_support.h"

#include <QtTest>

namespace {

// The defaults describe a product without an offer or a type, so a test passes just what its rule
// looks at. Products made here share id 7, so a test that needs two distinct ones must change the
// id.
ProductModel product(double price, const QString &isOffer = QStringLiteral("no"), double offerPrice = 0,
                     std::optional<QString> type = std::nullopt) {
    ProductModel made;
    made.id = 7;
    made.title = QStringLiteral("Latte");
    made.price = price;
    made.is_offer = isOffer;
    made.offer_price = offerPrice;
    made.product_type = std::move(type);
    return made;
}

// An empty title is replaced by one made from the id: addon(3, 0.5) is called "Addon 3", the name
// the addonRows table expects.
AddonModel addon(qint64 id, double price, qint64 max = 0, const QString &title = {}) {
    AddonModel made;
    made.id = id;
    made.title = title.isEmpty() ? QStringLiteral("Addon %1").arg(id) : title;
    made.price = price;
    made.max = max;
    return made;
}

} // namespace

// The display rules of the catalogue cards, cart lines, top bar and the add-on form.
class TestOrderScreenRules : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once, before the first test. The kit is reset before the translations go
    // in, so the tests read their texts from the strings installed here.
    void initTestCase() {
        testing_support::resetKit();
        kit::Translator::instance().install(AppTranslations::keys(QStringLiteral("KWD")),
                                            QStringLiteral("en_US"));
    }

    // The rows pull apart three rules that read the same fields. The flag "yes" is enough for the
    // wide badge, while the phone's offer badge and the struck price also need an offer price
    // above 0: "yes" at 0.0 without a type gives true, an empty key and false. A product both on
    // offer and hot shows the offer on the phone.
    void badges_data() {
        QTest::addColumn<QString>("isOffer");
        QTest::addColumn<double>("offerPrice");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("phoneBadge");
        QTest::addColumn<bool>("wideBadge");
        QTest::addColumn<bool>("struck");
        QTest::newRow("real offer") << "yes" << 0.8 << ""
                                    << "offer" << true << true;
        QTest::newRow("offer at 0 is no offer") << "yes" << 0.0 << ""
                                                << "" << true << false;
        QTest::newRow("offer at 0 and hot") << "yes" << 0.0 << "hot"
                                            << "hot" << true << false;
        QTest::newRow("offer and hot") << "yes" << 0.8 << "hot"
                                       << "offer" << true << true;
        QTest::newRow("hot only") << "no" << 0.0 << "hot"
                                  << "hot" << true << false;
        // Both texts are matched case-sensitively, so "YES" earns no badge even with an offer
        // price of 0.8.
        QTest::newRow("YES does not count") << "YES" << 0.8 << ""
                                            << "" << false << false;
        QTest::newRow("Hot does not count") << "no" << 0.0 << "Hot"
                                            << "" << false << false;
        QTest::newRow("plain") << "no" << 0.0 << ""
                               << "" << false << false;
    }

    void badges() {
        QFETCH(QString, isOffer);
        QFETCH(double, offerPrice);
        QFETCH(QString, type);
        // An empty type in the table becomes an absent one, so those rows test a product without a
        // type, not one with a blank type.
        const ProductModel made =
            product(1.25, isOffer, offerPrice, type.isEmpty() ? std::nullopt : std::optional<QString>(type));
        QTEST(ProductCardRules::phoneBadgeKey(made), "phoneBadge");
        QTEST(ProductCardRules::hasWideBadge(made), "wideBadge");
        QTEST(ProductCardRules::showsStruckPrice(made), "struck");
    }

    // At price 2 and offer 1.5 a plain product would show the struck price, so being a variation
    // product is what turns it off.
    void variationProductOnOfferShowsNoStruckPrice() {
        ProductModel made = product(2, QStringLiteral("yes"), 1.5);
        made.product_item_type = QStringLiteral("variation");
        GarmentVariationModel variation;
        variation.variationId = 4;
        made.variations = {variation};
        // Proves the setup first: if the model did not count as a variation product, the next
        // check would exercise the wrong case.
        QVERIFY(made.isVariationProduct());
        QVERIFY(!ProductCardRules::showsStruckPrice(made));
    }

    // Ids and quantities are parallel lists matched by position. The amount text holds the
    // quantity and the unit price to three decimals, not their product: two of 0.5 read "2×0.500".
    void addonRows_data() {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("qtys");
        QTest::addColumn<bool>("lineCarriesAddons");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("quantity and price")
            << QStringList{"3"} << QStringList{"2"} << true << QStringList{"Addon 3|2×0.500"};
        QTest::newRow("shorter quantities read 1") << QStringList{"3", "4"} << QStringList{"2"} << true
                                                   << QStringList{"Addon 3|2×0.500", "Addon 4|1×1.250"};
        QTest::newRow("unreadable quantity reads 1")
            << QStringList{"4"} << QStringList{"x"} << true << QStringList{"Addon 4|1×1.250"};
        // Skipping the unknown id 9 must not shift the quantities: add-on 4 keeps its own 3 and
        // does not take the 1 that belongs to 9.
        QTest::newRow("unknown id gives no row")
            << QStringList{"9", "4"} << QStringList{"1", "3"} << true << QStringList{"Addon 4|3×1.250"};
        QTest::newRow("catalogue add-ons when the line has none")
            << QStringList{"4"} << QStringList{"2"} << false << QStringList{"Addon 4|2×1.250"};
        QTest::newRow("no chosen ids, no rows") << QStringList{} << QStringList{} << true << QStringList{};
    }

    void addonRows() {
        QFETCH(QStringList, ids);
        QFETCH(QStringList, qtys);
        QFETCH(bool, lineCarriesAddons);
        ProductModel line = product(1);
        line.selectedAddonIds = ids;
        line.selectedAddonQtys = qtys;
        const QList<AddonModel> offered{addon(3, 0.5), addon(4, 1.25)};
        // The add-ons go to one place, either the line or the second argument below, so each row
        // shows which source supplied the names and prices.
        if (lineCarriesAddons)
            line.addons = offered;
        QStringList rows;
        for (const auto &row :
             CartLineRules::addonRows(line, lineCarriesAddons ? QList<AddonModel>() : offered))
            rows.append(row.name + u'|' + row.amountText());
        QTEST(rows, "rows");
    }

    // The trailing ", pos" tag and the outer blanks are removed, so a request holding nothing but
    // the tag ends up empty.
    void notes_data() {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("note");
        QTest::newRow("pos tag") << "no sugar, pos"
                                 << "no sugar";
        QTest::newRow("only the tag") << ", pos"
                                      << "";
        QTest::newRow("blank around") << "  extra hot  "
                                      << "extra hot";
    }

    void notes() {
        QFETCH(QString, request);
        QTEST(CartLineRules::cleanNote(request), "note");
    }

    // The first check has no reason to offer editing; each later one adds a single reason: the
    // product's id in the third argument, add-ons on the second product, or a variation id on the
    // first. One is enough.
    void editAction() {
        const ProductModel plain = product(1);
        QVERIFY(!CartLineRules::offersEdit(plain, plain, {}));
        QVERIFY(CartLineRules::offersEdit(plain, plain, {plain.id}));
        ProductModel withAddons = plain;
        withAddons.addons = {addon(3, 0.5)};
        QVERIFY(CartLineRules::offersEdit(plain, withAddons, {}));
        ProductModel withVariation = plain;
        withVariation.variationId = 5;
        QVERIFY(CartLineRules::offersEdit(withVariation, plain, {}));
    }

    // The summary is split at its dots and the blank middle part gives no row, so three parts
    // become two.
    void variationRows() {
        ProductModel line = product(1);
        line.variationAttributesSummary = QStringLiteral("Color: Red ·  · Size: M");
        QCOMPARE(CartLineRules::variationRows(line), QStringList({"Color: Red", "Size: M"}));
    }

    // Base and logo are joined by a single slash however many each brings. A logo that is already
    // a full address ignores the base, and a relative one without a base gives empty text.
    void avatar_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("logo");
        QTest::addColumn<QString>("url");
        QTest::newRow("slashes joined once") << "https://shop.example//"
                                             << "//img/logo.png"
                                             << "https://shop.example/img/logo.png";
        QTest::newRow("full address kept") << "https://shop.example"
                                           << "https://cdn.example/l.png"
                                           << "https://cdn.example/l.png";
        QTest::newRow("no base") << ""
                                 << "img/logo.png"
                                 << "";
    }

    void avatar() {
        QFETCH(QString, base);
        QFETCH(QString, logo);
        QTEST(OrderScreens::avatarUrl(base, logo), "url");
    }

    // A missing name falls back to "JD", and a single letter gives one initial, not a padded pair.
    void initials() {
        QCOMPARE(OrderScreens::initials(QString()), QString("JD"));
        QCOMPARE(OrderScreens::initials(QStringLiteral("a")), QString("A"));
        QCOMPARE(OrderScreens::initials(QStringLiteral("sara")), QString("SA"));
    }

    // 2 × 1.25 + 3 × 0.5 = 4.000: add-on quantities count once for the whole form, not per item,
    // which would give 5.500. Proposing a quantity also chooses an add-on that was not ticked
    // before.
    void addonFormTotal() {
        ProductModel made = product(1.25);
        made.addons = {addon(3, 0.5)};
        AddonFormState form(made, std::nullopt, 999999);
        QVERIFY(form.proposeQuantity(2));
        QVERIFY(form.proposeAddonQuantity(3, 3));
        QCOMPARE(form.totalText(), QString("4.000 KWD"));
    }

    // The catalogue order is 3, 4, 5, but the ids go out as ticked, "4,3". Raising 4 to 2
    // afterwards keeps its place, and both lists stay aligned. Add-on 5, ticked and unticked,
    // leaves no trace in either.
    void addonFormSendsIdsInTheOrderChosen() {
        ProductModel made = product(1);
        made.addons = {addon(3, 0.5), addon(4, 0.25), addon(5, 1)};
        AddonFormState form(made, std::nullopt, 999999);
        form.setTicked(4, true);
        form.setTicked(3, true);
        QVERIFY(form.proposeAddonQuantity(4, 2));
        form.setTicked(5, true);
        form.setTicked(5, false);
        const auto choice = form.choice(QStringLiteral("  no ice  "));
        QCOMPARE(choice.addonIds, QString("4,3"));
        QCOMPARE(choice.addonQtys, QString("2,1"));
        QCOMPARE(choice.quantity, 1);
        QCOMPARE(choice.note, QString("no ice"));
    }

    // The maximum is inclusive, and a refused proposal returns false and leaves the quantity as it
    // was. A maximum of 0 means no limit, so 50 is accepted for add-on 4.
    void addonMaxStopsItsStepper() {
        ProductModel made = product(1);
        made.addons = {addon(3, 0.5, 2), addon(4, 0.5, 0)};
        AddonFormState form(made, std::nullopt, 999999);
        QVERIFY(form.proposeAddonQuantity(3, 2));
        QVERIFY(!form.proposeAddonQuantity(3, 3));
        QCOMPARE(form.addonQuantity(3), 2);
        QVERIFY(!form.proposeAddonQuantity(3, -1));
        QVERIFY(form.proposeAddonQuantity(4, 50));
        // Ticking again always starts at 1.
        form.setTicked(3, false);
        form.setTicked(3, true);
        QCOMPARE(form.addonQuantity(3), 1);
    }

    // The third constructor argument is the stock. Quantities from 1 to 3 are allowed here, and
    // the refused 4 leaves the accepted 3 in place.
    void itemQuantityStaysWithinStock() {
        AddonFormState form(product(1), std::nullopt, 3);
        QVERIFY(!form.proposeQuantity(0));
        QVERIFY(form.proposeQuantity(3));
        QVERIFY(!form.proposeQuantity(4));
        QCOMPARE(form.quantity(), 3);
    }

    void editStartsFromTheLinesChoice_data() {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("qtys");
        QTest::addColumn<bool>("withRecords");
        QTest::addColumn<QString>("sentIds");
        QTest::addColumn<QString>("sentQtys");
        // A line without chosen ids starts with nothing chosen, even though it carries records.
        QTest::newRow("records but no chosen ids") << QStringList{} << QStringList{} << true << ""
                                                   << "";
        QTest::newRow("chosen ids") << QStringList{"4", "3"} << QStringList{"2"} << false << "4,3"
                                    << "2,1";
        // Add-on 9 is not among the offered 3 and 4, yet it is sent back with its quantity, so
        // saving an edit does not silently drop it.
        QTest::newRow("id no longer offered is kept") << QStringList{"9"} << QStringList{"2"} << false << "9"
                                                      << "2";
        QTest::newRow("records with chosen ids") << QStringList{"3"} << QStringList{"1"} << true << "3"
                                                 << "1";
    }

    void editStartsFromTheLinesChoice() {
        QFETCH(QStringList, ids);
        QFETCH(QStringList, qtys);
        QFETCH(bool, withRecords);
        ProductModel made = product(1);
        made.addons = {addon(3, 0.5), addon(4, 0.25)};
        ProductModel line = made;
        line.cartQuantity = 4;
        line.cartItemId = 12;
        line.selectedAddonIds = ids;
        line.selectedAddonQtys = qtys;
        line.specialRequest = QStringLiteral("no sugar, pos");
        if (withRecords) {
            // The record's own qty of 0 must not reach the result: the row that also has a chosen
            // id expects 1 to be sent.
            AddonModel record = addon(3, 0.5);
            record.qty = 0;
            line.addons = {record};
        } else {
            line.addons.clear();
        }
        AddonFormState form(made, line, 999999);
        QVERIFY(form.isEdit());
        QCOMPARE(form.quantity(), 4);
        QCOMPARE(form.note(), QString("no sugar"));
        // Nothing is touched between opening and sending, so this is what confirming an unchanged
        // edit would submit.
        const auto choice = form.choice(form.note());
        QTEST(choice.addonIds, "sentIds");
        QTEST(choice.addonQtys, "sentQtys");
    }

    // The line's id 77 is unknown to the product, but its record has the same title as add-on 3,
    // so the choice lands there. The test gives no quantity, and the form reads 1.
    void editMatchesARecordByName() {
        ProductModel made = product(1);
        made.addons = {addon(3, 0.5, 0, QStringLiteral("Oat milk"))};
        ProductModel line = made;
        line.cartQuantity = 1;
        line.selectedAddonIds = QStringList{"77"};
        line.addons = {addon(77, 0.5, 0, QStringLiteral("Oat milk"))};
        AddonFormState form(made, line, 999999);
        QCOMPARE(form.addonQuantity(3), 1);
    }
};

// The generated moc source is included below because the Q_OBJECT class is declared in this source
// file and not in a header.
QTEST_MAIN(TestOrderScreenRules)
#include "test_order_screen_rules.moc"
