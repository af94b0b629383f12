/*
 * Pins down the plain functions behind the product list and the product form: paging, search and
 * status filters, stock steps, row texts, the CSV export, number clean-up, row bands and picture
 * addresses. There is no window, server or database; a test builds a ProductModel in memory or
 * passes plain values, calls one rule and compares what comes back. Table-driven tests come in
 * pairs, where the slot ending in _data fills the rows and its partner runs once per row. The
 * tests share no state, so one can be changed or moved without touching the others.
 */
#include "core/json_fields/json_fields.h"
#include "features/inventory/controller/product_form_screen_rules.h"
#include "features/inventory/controller/product_list_rules.h"

#include <QTemporaryDir>
#include <QtTest>

using Json = json_fields::Json;

namespace {

// Goes through the JSON parser instead of setting fields, so a key left out of the literal tests
// how a product without that value behaves.
ProductModel productFrom(const Json &json) {
    return ProductModel::fromJson(json);
}

} // namespace

// Qt Test runs the private slots in the order they are declared and calls each _data slot before
// its partner. A helper added here must stay out of the private slots section, or it is run as a
// test.
class TestProductListRules : public QObject {
    Q_OBJECT

private slots:
    // The values streamed into a row must follow the order and types of the addColumn calls.
    // "rows" is the page size and "pages" the expected number of pages.
    void pagesAndTheirTexts_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("countLine");
        QTest::addColumn<QString>("wide");
        QTest::addColumn<QString>("phone");
        // 37 products at 10 a page need 4 pages. Page 4 starts at (4 - 1) * 10 + 1 = 31 and is cut
        // off at 37 instead of running to 40.
        QTest::newRow("last page of 37 at 10") << 37 << 4 << 10 << 4 << "Showing 31-37 of 37 products"
                                               << "Page 4 of 4"
                                               << "Page 4 / 4";
        QTest::newRow("37 at 50") << 37 << 1 << 50 << 1 << "Showing 1-37 of 37 products"
                                  << "Page 1 of 1"
                                  << "Page 1 / 1";
        // An empty list still has one page, and its range reads 0-0, not 1-0.
        QTest::newRow("nothing loaded") << 0 << 1 << 10 << 1 << "Showing 0-0 of 0 products"
                                        << "Page 1 of 1"
                                        << "Page 1 / 1";
        QTest::newRow("third of 25") << 25 << 3 << 10 << 3 << "Showing 21-25 of 25 products"
                                     << "Page 3 of 3"
                                     << "Page 3 / 3";
        // A multiple of the page size must not open an extra empty page: 20 at 10 gives 2 pages,
        // and the second covers 11-20.
        QTest::newRow("exactly full") << 20 << 2 << 10 << 2 << "Showing 11-20 of 20 products"
                                      << "Page 2 of 2"
                                      << "Page 2 / 2";
    }
    void pagesAndTheirTexts() {
        QFETCH(int, count);
        QFETCH(int, page);
        QFETCH(int, rows);
        QFETCH(int, pages);
        QFETCH(QString, countLine);
        QFETCH(QString, wide);
        QFETCH(QString, phone);
        QCOMPARE(product_list::totalPages(count, rows), pages);
        QCOMPARE(product_list::countText(count, page, rows), countLine);
        // The last argument picks the wording: true gives "of" for wide windows, false gives the
        // slash for phones.
        QCOMPARE(product_list::pageText(page, pages, true), wide);
        QCOMPARE(product_list::pageText(page, pages, false), phone);
    }

    // A span is zero-based and half open. 10 products fill page 1, so page 2 has begin equal to
    // end and a loop over it does nothing. Page 4 of 37 runs from 30 up to but not including 37,
    // which are the 7 rows shown as 31-37.
    void aPagePastTheEndIsEmpty() {
        const auto past = product_list::pageSpan(10, 2, 10);
        QCOMPARE(past.begin, past.end);
        const auto last = product_list::pageSpan(37, 4, 10);
        QCOMPARE(last.begin, 30);
        QCOMPARE(last.end, 37);
    }

    // filteredRows returns positions in the list it was given, not product ids. Here a category of
    // 0 and the status "All" each switch their filter off.
    void theSearchLooksAtTitlesAndSkuOnly() {
        const QList<ProductModel> products{
            productFrom(Json{{"id", 1}, {"title", "Mocha"}, {"sku_no", "LAT-2"}, {"category_id", 3}}),
            productFrom(Json{{"id", 2}, {"title", "Tea"}, {"category_id", 3}}),
            productFrom(Json{{"id", 3}, {"title", "ABC box"}, {"title_ar", "علبة"}}),
            productFrom(Json{{"id", 4}, {"title", "Juice"}, {"title_ar", "عصير لاتيه"}})};
        // Blanks around the query are cut and case is ignored, so " lat " finds the SKU "LAT-2".
        // The title "Mocha" does not contain it, which shows that the SKU alone is enough for a
        // match.
        QCOMPARE(product_list::filteredRows(products, QStringLiteral(" lat "), 0, QStringLiteral("All")),
                 QList<int>({0}));
        QCOMPARE(product_list::filteredRows(products, QStringLiteral("  abc "), 0, QStringLiteral("All")),
                 QList<int>({2}));
        // The Arabic title is searched too; the English title of this product, "Juice", would not
        // match.
        QCOMPARE(product_list::filteredRows(products, QStringLiteral("لاتيه"), 0, QStringLiteral("All")),
                 QList<int>({3}));
        // An empty query lets each product through, so only the category decides. The two products
        // without a category_id drop out.
        QCOMPARE(product_list::filteredRows(products, QString(), 3, QStringLiteral("All")),
                 QList<int>({0, 1}));
    }

    // Only "yes", in either case, counts as active. An empty text and "1" are both inactive, so a
    // new spelling of true needs a change to the rule as well as a row here.
    void theStatusFilter_data() {
        QTest::addColumn<QString>("isActive");
        QTest::addColumn<bool>("active");
        QTest::newRow("yes") << "yes" << true;
        QTest::newRow("YES") << "YES" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("no") << "no" << false;
        QTest::newRow("1") << "1" << false;
    }
    // "Inactive" must be the exact opposite of "Active", so a product falls under one of them
    // whatever its text is, while "All" accepts both.
    void theStatusFilter() {
        QFETCH(QString, isActive);
        QFETCH(bool, active);
        const ProductModel product = productFrom(Json{{"id", 1}, {"is_active", isActive.toStdString()}});
        QCOMPARE(product_list::matchesStatus(product, QStringLiteral("Active")), active);
        QCOMPARE(product_list::matchesStatus(product, QStringLiteral("Inactive")), !active);
        QVERIFY(product_list::matchesStatus(product, QStringLiteral("All")));
    }

    // An invalid QVariant stands for a product that has no quantity, which is a different case
    // from one whose quantity is an empty text.
    void aStockStep_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("delta");
        QTest::addColumn<qint64>("quantity");
        QTest::newRow("5 minus") << QVariant("5") << -1 << qint64(4);
        // Stepping down stops at 0, where plain arithmetic would give -1.
        QTest::newRow("0 minus stays") << QVariant("0") << -1 << qint64(0);
        QTest::newRow("absent plus") << QVariant() << 1 << qint64(1);
        // The fraction is dropped and not rounded up: 12.5 plus 1 gives 13, not 14.
        QTest::newRow("12.5 plus") << QVariant("12.5") << 1 << qint64(13);
        // The result is held to 999999 even on the way down: 1000005 - 1 = 1000004, which is still
        // above the limit.
        QTest::newRow("1000005 minus") << QVariant("1000005") << -1 << qint64(999999);
        QTest::newRow("999999 plus") << QVariant("999999") << 1 << qint64(999999);
        // A text that is no number counts as 0, so one step up gives 1.
        QTest::newRow("abc plus") << QVariant("abc") << 1 << qint64(1);
    }
    void aStockStep() {
        QFETCH(QVariant, stored);
        QFETCH(int, delta);
        QFETCH(qint64, quantity);
        ProductModel product;
        // An invalid value leaves the field as a new ProductModel has it. Assigning toString()
        // regardless would turn "absent" into an empty text.
        if (stored.isValid())
            product.quantity = stored.toString();
        QCOMPARE(product_list::steppedQuantity(product, delta), quantity);
    }

    // Showing a quantity does not clamp it the way stepping does: a stored -3 is shown as -3.
    // Absent and unreadable quantities show as 0.
    void whatARowShows_data() {
        QTest::addColumn<QVariant>("quantity");
        QTest::addColumn<qint64>("shown");
        QTest::newRow("0") << QVariant("0") << qint64(0);
        QTest::newRow("absent") << QVariant() << qint64(0);
        QTest::newRow("abc") << QVariant("abc") << qint64(0);
        QTest::newRow("-3") << QVariant("-3") << qint64(-3);
    }
    void whatARowShows() {
        QFETCH(QVariant, quantity);
        QFETCH(qint64, shown);
        ProductModel product;
        if (quantity.isValid())
            product.quantity = quantity.toString();
        QCOMPARE(product_list::shownQuantity(product), shown);
    }

    // Walks one product through its fallbacks, changing one field at a time, so the order of the
    // lines matters. A missing SKU becomes "PROD-" and the id, but an SKU that is present and
    // empty stays empty. A second title equal to the first is left out.
    void rowTexts() {
        ProductModel product = productFrom(Json{{"id", 41}, {"title", "Tea"}, {"title_ar", "Tea"}});
        QCOMPARE(product_list::skuText(product), QStringLiteral("PROD-41"));
        QCOMPARE(product_list::secondTitle(product), QString());
        QVERIFY(!product_list::isStockTracked(product));
        product.sku_no = QString();
        QCOMPARE(product_list::skuText(product), QString());
        // Tracking is off until the type says yes, and upper case is accepted.
        product.product_qty_type = QStringLiteral("YES");
        QVERIFY(product_list::isStockTracked(product));
        product.title_ar = QStringLiteral("شاي");
        QCOMPARE(product_list::secondTitle(product), QStringLiteral("شاي"));
        // No category and a category without a name both read "General".
        QCOMPARE(product_list::categoryName(std::nullopt), QStringLiteral("General"));
        CategoryModel unnamed;
        QCOMPARE(product_list::categoryName(unnamed), QStringLiteral("General"));
        unnamed.name = QStringLiteral("Drinks");
        QCOMPARE(product_list::categoryName(unnamed), QStringLiteral("Drinks"));
        QCOMPARE(product_list::deleteQuestion(QStringLiteral("Mint Tea")),
                 QStringLiteral("Are you sure you want to delete \"Mint Tea\"?"));
    }

    // Compares the whole export byte for byte, so a change to quoting, line ends, column order or
    // number format fails here. The first product has awkward characters in its title, and the
    // second leaves out most keys to show the defaults.
    void theExportsBytes() {
        const QList<ProductModel> products{productFrom(Json{{"id", 41},
                                                            {"sku_no", "B-7"},
                                                            {"title", "Latte \"XL\", hot"},
                                                            {"title_ar", "لاتيه"},
                                                            {"price", 2.25},
                                                            {"quantity", "12"},
                                                            {"is_active", "Yes"}}),
                                           productFrom(Json{{"id", 42},
                                                            {"title", "=SUM(A1)"},
                                                            {"price", 0},
                                                            {"is_active", ""},
                                                            {"product_item_type", "var\"x"}})};
        // The header is unquoted and carries the currency, while each data cell is quoted with
        // inner quotes doubled. Prices have three decimals, 2.25 becoming 2.250. The product
        // without an SKU gets an empty cell, not the "PROD-42" of the list. A missing quantity
        // gives 0 and a missing type gives "Simple". Lines end in a bare line feed, the last one
        // included.
        const QByteArray expected =
            QStringLiteral("ID,SKU,Title (EN),Title (AR),Price (QAR),Quantity,Status,Type\n"
                           "\"41\",\"B-7\",\"Latte \"\"XL\"\", hot\",\"لاتيه\",\"2.250\","
                           "\"12\",\"Active\",\"Simple\"\n"
                           "\"42\",\"\",\"'=SUM(A1)\",\"\",\"0.000\",\"0\",\"Inactive\","
                           "\"var\"\"x\"\n")
                .toUtf8();
        QCOMPARE(ProductCsv::build(products, QStringLiteral("QAR")), expected);
    }

    // Spreadsheets may read a cell that begins with one of these characters as a formula, so the
    // export puts an apostrophe in front of it.
    void formulaLookingCells_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cell");
        QTest::newRow("plus") << "+cmd"
                              << "\"'+cmd\"";
        QTest::newRow("minus") << "-2+3"
                               << "\"'-2+3\"";
        QTest::newRow("at") << "@x"
                            << "\"'@x\"";
        QTest::newRow("tab") << "\tx"
                             << "\"'\tx\"";
        QTest::newRow("carriage return") << "\rx"
                                         << "\"'\rx\"";
        // A plain signed number is exempt from the apostrophe and can still be read as a number,
        // whereas "-2+3" above is not one number and gets the prefix.
        QTest::newRow("negative number") << "-3"
                                         << "\"-3\"";
        QTest::newRow("signed decimal") << "+2.5"
                                        << "\"+2.5\"";
        QTest::newRow("plain") << "Tea"
                               << "\"Tea\"";
    }
    void formulaLookingCells() {
        QFETCH(QString, text);
        QFETCH(QString, cell);
        ProductModel product;
        product.id = 1;
        product.quantity = text;
        const QString line =
            QString::fromUtf8(ProductCsv::build({product}, QStringLiteral("KWD"))).split('\n').at(1);
        QCOMPARE(line.section(QLatin1Char(','), 5, 5), cell);
    }

    // Month, day and time parts are padded to two digits, so 7 March at 9:05:02 gives
    // 20260307_090502 and the names sort by time.
    void theExportsName() {
        const QDateTime when(QDate(2026, 3, 7), QTime(9, 5, 2));
        QCOMPARE(ProductCsv::fileName(when), QStringLiteral("products_export_20260307_090502.csv"));
    }

    // Nothing typed is dropped: a text that is no number stays as typed, for the save to refuse.
    void aNumberField_data() {
        // "typed" is what the user enters and "kept" is what the field holds afterwards.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("comma") << "12,5"
                               << "12.5";
        QTest::newRow("Arabic decimal separator") << "12٫5"
                                                  << "12.5";
        // Both sets of Arabic digits, the one here and the one in the next row, turn into ASCII
        // digits, and the decimal separator turns into a point.
        QTest::newRow("Arabic-Indic digits") << "١٢٫٥"
                                             << "12.5";
        QTest::newRow("Eastern Arabic-Indic digits") << "۱۲,۵"
                                                     << "12.5";
        QTest::newRow("an exponent stays") << "1e309"
                                           << "1e309";
        QTest::newRow("second point stays") << "12.5.3"
                                            << "12.5.3";
        QTest::newRow("letter first") << "a12"
                                      << "a12";
        QTest::newRow("minus") << "-3"
                               << "-3";
        // Blanks are kept as well, so code that reads the number later has to cope with them.
        QTest::newRow("blanks") << " 7 "
                                << " 7 ";
        QTest::newRow("plain") << "12.500"
                               << "12.500";
    }
    void aNumberField() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QCOMPARE(product_form_screen::numberInput(typed), kept);
    }

    // Each limit belongs to the narrower band: 700 is already two lines and 420 is already
    // stacked. The rows sit on both sides of the two limits.
    void addonRowBands_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("band");
        using Band = product_form_screen::AddonRowBand;
        QTest::newRow("701") << 701.0 << int(Band::OneLine);
        QTest::newRow("700") << 700.0 << int(Band::TwoLines);
        QTest::newRow("421") << 421.0 << int(Band::TwoLines);
        QTest::newRow("420") << 420.0 << int(Band::Stacked);
    }
    void addonRowBands() {
        QFETCH(double, width);
        QFETCH(int, band);
        QCOMPARE(int(product_form_screen::addonRowBand(width)), band);
    }

    // Decides what address a stored picture path is loaded from. A web address and a data address
    // that decodes are used unchanged; other texts in this table are joined to the website's
    // address.
    void previewSources_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("source");
        QTest::newRow("web") << "https://cdn.example/p.png"
                             << "https://cdn.example/p.png";
        // The slash between website and path is added only where the path does not bring one, so
        // this row and the next end in the same address.
        QTest::newRow("one slash") << "/uploads/a.png"
                                   << "http://store.test/uploads/a.png";
        QTest::newRow("no slash") << "uploads/a.png"
                                  << "http://store.test/uploads/a.png";
        // Extra leading slashes are kept and not merged into one.
        QTest::newRow("two slashes") << "//x.png"
                                     << "http://store.test//x.png";
        QTest::newRow("data") << "data:image/png;base64,iVBORw0KGgo="
                              << "data:image/png;base64,iVBORw0KGgo=";
        // Payload that is not base64 makes the text count as an ordinary path, prefix and all.
        QTest::newRow("bad base64") << "data:image/png;base64,@@@"
                                    << "http://store.test/data:image/png;base64,@@@";
    }
    void previewSources() {
        QFETCH(QString, path);
        QFETCH(QString, source);
        QCOMPARE(product_form_screen::previewSource(path, QStringLiteral("http://store.test")), source);
    }

    // The file is really written first, so the path names a picture that exists on disk. It must
    // then become a file address instead of being joined to the website. The folder and its
    // content go when the test returns.
    void aLocalFileIsShownAsAFile() {
        QTemporaryDir folder;
        const QString picture = folder.filePath(QStringLiteral("cropped_1.png"));
        QFile file(picture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("png");
        file.close();
        QCOMPARE(product_form_screen::previewSource(picture, QStringLiteral("http://store.test")),
                 QUrl::fromLocalFile(picture).toString());
    }
};

// The guiless main starts an application object without a display, so a test that needs a window
// or a font does not belong in this class.
QTEST_GUILESS_MAIN(TestProductListRules)
#include "test_product_list_rules.moc"
