/*
 * Takes a garment product through its three forms, back office JSON read by fromJson, the flat
 * database row written by toMap, and the product fromMap rebuilds from that row, then checks the
 * answers the product derives from its fields. Most cases start from one full garment and compare
 * what comes out, or damage one value and expect a ReadError or an empty part. The two readers
 * differ in strictness, so a value accepted from the back office can still be refused in a stored
 * row. The cases share no product; the translator's language is the one setting that outlives a
 * case.
 */
#include "core/database/product_columns.h"
#include "features/garments/models/garment_product_model.h"
#include "kit/translator.h"

#include <QTest>

using json_fields::Json;

namespace {

// Meant for small literals: the text must be well-formed JSON, because Json::parse throws before
// the product is looked at.
GarmentProductModel read(const char *text) {
    return GarmentProductModel::fromJson(Json::parse(text));
}

// A garment with every kind of field: attributes, two variations (one without its own stock kind),
// a gallery and a brand.
Json fullGarment() {
    // Adjacent raw strings join into one JSON text. Several values are chosen for the tests below:
    // price is text while offer_price is a number, the second variation has no product_qty_type,
    // product_attributes lists Navy but not Red, and Red is marked in_stock with quantity 0.
    // Changing one of them changes what those tests prove.
    return Json::parse(
        R"({)"
        R"(        "id": 40, "item_code": "G40", "sku_no": "SKU-40", "category_id": 3, "product_type": "variation",)"
        R"(        "product_item_type": "variation", "main_recipe_id": 7, "title": "Shirt", "title_ar": "قميص",)"
        R"(        "description": "Cotton", "description_ar": "قطن", "image": "uploads/shirt.png", "thumb": "uploads/t.png",)"
        R"(        "price": "12.5", "is_offer": "yes", "offer_price": 10, "is_active": "yes", "is_delete": "no",)"
        R"(        "created_date": "2024-01-01", "modified_date": "2024-02-01", "barcode_type": "ean13",)"
        R"(        "barcode_item": "40040", "product_pos_type": "pos", "quantity": "30", "min_quantity": "1",)"
        R"(        "seo": "shirt", "product_qty_type": "yes", "display_price": " 10 - 20 ",)"
        R"(        "variations": {)"
        R"(            "variations": [)"
        R"(                {"variation_id": 1, "sku": "S-NAVY", "price": 10, "quantity": 4, "stock_status": "in_stock",)"
        R"(                 "product_qty_type": "yes",)"
        R"(                 "attributes": [{"attribute_id": 3, "attribute_name": "Colour", "attribute_value_id": 9,)"
        R"(                                 "attribute_value": "Navy"}]},)"
        R"(                {"variation_id": 2, "sku": "S-RED", "price": 11, "quantity": 0, "stock_status": "in_stock",)"
        R"(                 "attributes": [{"attribute_id": 3, "attribute_name": "Colour", "attribute_value_id": 10,)"
        R"(                                 "attribute_value": "Red"}]})"
        R"(            ],)"
        R"(            "product_attributes": [{"attribute_id": 3, "attribute_name": "Colour", "values": [)"
        R"(                {"id": 9, "name": "Navy", "label": "Navy"}]}])"
        R"(        },)"
        R"(        "gallery": [{"id": 5, "recipe_id": 40, "image_path": "uploads/g.png", "sort_order": 1}],)"
        R"(        "brand": {"brand_id": 2, "brand_name": "Acme", "brand_name_ar": "أكمي"})"
        R"(    })");
}

} // namespace

class TestGarmentProductModel : public QObject {
    Q_OBJECT

private slots:
    // Each row breaks one thing and keeps the rest valid, so the error can come only from that
    // thing. An id or recipe given as text is refused even when it holds digits, unlike price,
    // which may arrive as text.
    void malformedProductsRaise_data() {
        QTest::addColumn<QString>("object");
        QTest::newRow("variations as a list") << R"({"id": 1, "category_id": 1, "variations": []})";
        // The list sits one level down, in an object that is itself called variations, so both
        // levels need their own shape check.
        QTest::newRow("variations list not a list")
            << R"({"id": 1, "category_id": 1, "variations": {"variations": {}}})";
        QTest::newRow("a variation not an object")
            << R"({"id": 1, "category_id": 1, "variations": {"variations": ["x"]}})";
        QTest::newRow("gallery not a list") << R"({"id": 1, "category_id": 1, "gallery": {}})";
        QTest::newRow("id as text") << R"({"id": "1", "category_id": 1})";
        QTest::newRow("no category") << R"({"id": 1})";
        QTest::newRow("recipe as text") << R"({"id": 1, "category_id": 1, "main_recipe_id": "2"})";
    }
    void malformedProductsRaise() {
        QFETCH(QString, object);
        QVERIFY_THROWS_EXCEPTION(json_fields::ReadError,
                                 GarmentProductModel::fromJson(Json::parse(object.toStdString())));
    }

    // A variation that names no stock kind takes the product's. Here the second variation leaves
    // it out and the product says yes, so both end up with yes.
    void variationsInheritTheProductsStockKind() {
        const GarmentProductModel product = GarmentProductModel::fromJson(fullGarment());
        QCOMPARE(product.variations.size(), 2);
        QCOMPARE(product.variations[0].productQtyType, QStringLiteral("yes"));
        QCOMPARE(product.variations[1].productQtyType, QStringLiteral("yes"));
        // The value only the red variation names joins the attribute list.
        QCOMPARE(product.productAttributes.size(), 1);
        // Attribute 3 starts with value 9 from product_attributes. The first variation names 9
        // again and adds nothing, the second brings 10, which makes two values under one
        // attribute.
        QCOMPARE(product.productAttributes[0].values.size(), 2);
        // The garment gave the price as the text "12.5"; the product holds it as a number.
        QCOMPARE(product.price, 12.5);
        QCOMPARE(product.brand->brand_name, QStringLiteral("Acme"));
    }

    void attributesComeFromTextWithoutVariations() {
        Json object = {{"id", 1}, {"category_id", 1}};
        // The list is assigned as a JSON string, not as an array, so fromJson has to parse it a
        // second time to reach the attribute.
        object["product_attributes"] = R"([{"attribute_id": 4, "attribute_name": "Size", "values": []}])";
        const GarmentProductModel product = GarmentProductModel::fromJson(object);
        QCOMPARE(product.productAttributes.size(), 1);
        QCOMPARE(product.productAttributes[0].attribute_name, QStringLiteral("Size"));
        QVERIFY(product.variations.isEmpty());
    }

    void rowHasExactlyTheTablesColumns() {
        const Json row = GarmentProductModel::fromJson(fullGarment()).toMap();
        QStringList columns;
        // The names are collected in the row's own order and compared as a list, so a column that
        // is missing, extra or out of place fails.
        for (const auto &field : row.items())
            columns.append(QString::fromStdString(field.key()));
        QStringList expected;
        for (const char *column : productColumns)
            expected.append(QString::fromUtf8(column));
        QCOMPARE(columns, expected);
        // A garment has no add-ons, minimum or sales count, yet the row still carries those
        // columns with fixed values. Json("[]") is a two-character text rather than an empty
        // array, and the zeros are numbers rather than false.
        QVERIFY(row["addons"] == Json("[]"));
        QVERIFY(row["addon_available"] == Json(0));
        QVERIFY(row["min"] == Json(0));
        QVERIFY(row["barcode_image"].is_null());
        QVERIFY(row["num_sold"].is_null());
        // The brand id came in as the number 2 and is stored as text.
        QVERIFY(row["product_brand"] == Json("2"));
    }

    // What toMap writes, fromMap must read back to an equal product. The full garment covers the
    // nested lists and the brand, the bare one covers the fields left at their defaults.
    void rowReadsBackAsTheProduct() {
        const GarmentProductModel product = GarmentProductModel::fromJson(fullGarment());
        QCOMPARE(GarmentProductModel::fromMap(product.toMap()), product);
        const GarmentProductModel bare = read(R"({"id": 2, "category_id": 1})");
        const Json row = bare.toMap();
        // Without a brand both columns are null, and reading them back must give no brand at all
        // rather than one with empty fields, or the comparison below fails.
        QVERIFY(row["brand_json"].is_null());
        QVERIFY(row["product_brand"].is_null());
        QCOMPARE(GarmentProductModel::fromMap(row), bare);
    }

    // Each row names one column and the JSON text to put there, so null becomes a real null and 12
    // a number. A stored price must be a number, although fromJson accepts text for it.
    void wronglyTypedColumnsRaise_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::newRow("id as text") << "id"
                                    << R"("40")";
        QTest::newRow("title null") << "title"
                                    << "null";
        QTest::newRow("price as text") << "price"
                                       << R"("1.5")";
        QTest::newRow("sku as number") << "sku_no"
                                       << "12";
        // After unescaping, the column holds an opening bracket and brace with nothing closing
        // them. Broken gallery text raises, whereas the same damage in variations_json gives an
        // empty list, as the next test shows.
        QTest::newRow("gallery malformed") << "gallery_json"
                                           << "\"[\\u007b\"";
    }
    void wronglyTypedColumnsRaise() {
        QFETCH(QString, column);
        QFETCH(QString, value);
        Json row = GarmentProductModel::fromJson(fullGarment()).toMap();
        row[column.toStdString()] = Json::parse(value.toStdString());
        QVERIFY_THROWS_EXCEPTION(json_fields::ReadError, GarmentProductModel::fromMap(row));
    }

    // Damaged text in these two columns costs only the part it holds and the product still loads.
    // The brand is gone even though product_brand still holds "2", so that column alone does not
    // bring it back.
    void malformedStoredListsGiveEmptyOnes() {
        Json row = GarmentProductModel::fromJson(fullGarment()).toMap();
        row["variations_json"] = "[{";
        row["brand_json"] = "{";
        const GarmentProductModel product = GarmentProductModel::fromMap(row);
        QVERIFY(product.variations.isEmpty());
        QVERIFY(!product.brand);
    }

    // Two things are needed: the exact lower-case word variation in product_type or
    // product_item_type, and either a display price that is not blank or at least one variation.
    // "Variation" fails on its capital despite its display price, and two spaces count as blank.
    void variationProducts_data() {
        QTest::addColumn<QString>("object");
        QTest::addColumn<bool>("variation");
        QTest::newRow("capital V") << R"({"id": 1, "category_id": 1, "product_type": "Variation",)"
                                      R"("display_price": "10"})"
                                   << false;
        QTest::newRow("display price") << R"({"id": 1, "category_id": 1, "product_item_type": "variation",)"
                                          R"("display_price": " 10 - 20 "})"
                                       << true;
        QTest::newRow("blank display price") << R"({"id": 1, "category_id": 1, "product_type": "variation",)"
                                                R"("display_price": "  "})"
                                             << false;
        QTest::newRow("variations") << R"({"id": 1, "category_id": 1, "product_type": "variation",)"
                                       R"("variations": {"variations": [{"variation_id": 1}]}})"
                                    << true;
    }
    void variationProducts() {
        QFETCH(QString, object);
        QTEST(GarmentProductModel::fromJson(Json::parse(object.toStdString())).isVariationProduct(),
              "variation");
    }

    // Stock goes untracked only when the product is active and its quantity kind is no, with case
    // ignored. An inactive product gives false even with the kind set to no.
    void stockTracking_data() {
        QTest::addColumn<QString>("active");
        QTest::addColumn<QString>("qtyType");
        QTest::addColumn<bool>("notTracked");
        QTest::newRow("untracked, any case") << "YES"
                                             << "No" << true;
        QTest::newRow("tracked") << "yes"
                                 << "yes" << false;
        QTest::newRow("inactive") << "no"
                                  << "no" << false;
    }
    void stockTracking() {
        QFETCH(QString, active);
        QFETCH(QString, qtyType);
        GarmentProductModel product;
        product.isActive = active;
        product.productQtyType = qtyType;
        QTEST(product.isQtyNotTracked(), "notTracked");
    }

    // The status alone does not decide: Red says in_stock but has quantity 0 and is left out, so
    // Navy with 4 is the one that stays.
    void inStockVariationsKeepTheirOrder() {
        const QList<GarmentVariationModel> inStock =
            GarmentProductModel::fromJson(fullGarment()).inStockVariations();
        QCOMPARE(inStock.size(), 1);
        QCOMPARE(inStock[0].sku, QStringLiteral("S-NAVY"));
    }

    // With no Arabic title set, the Arabic name is empty rather than the English one, so a caller
    // that wants a substitute has to choose it.
    void arabicTitleHasNoFallback() {
        GarmentProductModel product;
        product.title = QStringLiteral("Shirt");
        kit::Translator::instance().setLanguage(QStringLiteral("ar_SA"));
        QCOMPARE(product.localizedTitle(), QString());
        // The translator is one instance for the whole process, so this also leaves English set
        // for whatever runs afterwards.
        kit::Translator::instance().setLanguage(QStringLiteral("en_US"));
        QCOMPARE(product.localizedTitle(), QStringLiteral("Shirt"));
    }
};

QTEST_GUILESS_MAIN(TestGarmentProductModel)
#include "test_garment_product_model.moc"
