#include "features/garments/controller/garment_shown_products.h"
#include "features/garments/controller/garment_shown_products_read_again.h"

#include <QTest>

using json_fields::Json;

namespace {

// "12:X" is product 12 with the barcode X, titled "Product 12"; "12*:X" the same renamed.
Json row(const QString &token) {
    GarmentProductModel product;
    const QString head = token.section(QLatin1Char(':'), 0, 0);
    const bool renamed = head.endsWith(QLatin1Char('*'));
    product.id = QStringView(head).left(head.size() - (renamed ? 1 : 0)).toLongLong();
    product.title = QStringLiteral("Product %1%2").arg(product.id).arg(renamed ? " renamed" : "");
    product.barcodeItem = token.section(QLatin1Char(':'), 1);
    return product.toMap();
}

QList<Json> rows(const QString &tokens) {
    QList<Json> made;
    for (const QString &token : tokens.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        made.append(row(token));
    return made;
}

GarmentShownProducts shownOf(const QString &tokens) {
    GarmentShownProducts shown;
    for (const Json &each : rows(tokens))
        shown.append(each);
    return shown;
}

GarmentShownProducts readAgain(const GarmentShownProducts &before, const QString &tokens) {
    GarmentShownProductsReadAgain again(before);
    for (const Json &each : rows(tokens))
        again.append(each);
    return again.finish();
}

} // namespace

class TestGarmentShownProductsReadAgain : public QObject {
    Q_OBJECT

private slots:
    // Whatever the rows before, the list is the one a first read of the same rows gives: the same
    // products in the same order, each as read, and each code found on the first product holding it.
    void theListIsAsRead_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<bool>("isTheListBefore");
        const QStringList codes = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        QTest::newRow("unchanged") << "1:A 2:B 3:C"
                                   << "1:A 2:B 3:C" << codes << true;
        QTest::newRow("nothing before") << ""
                                        << "1:A 2:B" << codes << false;
        QTest::newRow("nothing read") << "1:A 2:B"
                                      << "" << codes << false;
        QTest::newRow("cut short") << "1:A 2:B 3:C"
                                   << "1:A 2:B" << codes << false;
        QTest::newRow("one more at the end") << "1:A 2:B"
                                             << "1:A 2:B 3:C" << codes << false;
        QTest::newRow("a new one first") << "1:A 2:B"
                                         << "3:B 1:A 2:B" << codes << false;
        QTest::newRow("one renamed between unchanged ones") << "1:A 2:B 3:C"
                                                            << "1:A 2*:B 3:C" << codes << false;
        QTest::newRow("reordered") << "1:A 2:B 3:C"
                                   << "3:C 1:A 2:B" << codes << false;
        // The head kept knows A; B, first held by the product that left, is first held by the next.
        QTest::newRow("a code's first product left after the unchanged head") << "1:A 2:B 3:B"
                                                                              << "1:A 3:B" << codes << false;
        QTest::newRow("a new product takes a code after the unchanged head")
            << "1:A 2:B"
            << "1:A 4:B 2:B" << codes << false;
        QTest::newRow("a code moves to a product after the head") << "1:A 2:B 3:C"
                                                                  << "1:A 2:C 3:B" << codes << false;
    }
    void theListIsAsRead() {
        QFETCH(QString, before);
        QFETCH(QString, read);
        QFETCH(QStringList, codes);
        QFETCH(bool, isTheListBefore);
        const GarmentShownProducts shownBefore = shownOf(before);
        const GarmentShownProducts expected = shownOf(read);

        const GarmentShownProducts shown = readAgain(shownBefore, read);

        QCOMPARE(shown.ids(), expected.ids());
        for (qint64 id : expected.ids())
            QCOMPARE(shown.product(id)->title, expected.product(id)->title);
        for (const QString &code : codes) {
            const auto found = shown.firstMatch(code);
            const auto wanted = expected.firstMatch(code);
            QCOMPARE(found.has_value(), wanted.has_value());
            if (wanted)
                QCOMPARE(found->product.id, wanted->product.id);
        }
        // An unchanged table builds no second list beside the one shown.
        QCOMPARE(shown.ids().isSharedWith(shownBefore.ids()), isTheListBefore);
    }

    // The record reads more columns than a sale keeps: a row refused by one of them fails the read
    // even where the kept columns are as before.
    void aRowTheRecordRefusesFailsTheRead() {
        const GarmentShownProducts before = shownOf(QStringLiteral("1:A 2:B"));
        GarmentShownProductsReadAgain again(before);
        again.append(row(QStringLiteral("1:A")));
        Json refused = row(QStringLiteral("2:B"));
        refused["modified_date"] = 5;
        QVERIFY_THROWS_EXCEPTION(json_fields::ReadError, again.append(refused));
    }
};

QTEST_APPLESS_MAIN(TestGarmentShownProductsReadAgain)
#include "test_garment_shown_products_read_again.moc"
