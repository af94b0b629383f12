/*
 * Checks how categories, attributes, brands and gallery images are read from JSON, written back
 * and compared. The readers differ in how strict they are, and the tables record that: category
 * and attribute fields fall back to defaults, a bad element empties an attribute list, and a
 * gallery or a brand object with a wrong type raises ReadError. Several readers also accept JSON
 * wrapped in a text value, so the round trips feed the written text back in that form. The
 * remaining tests cover picture addresses, colour detection and the attribute builder.
 */
#include "features/order/models/attribute_model.h"
#include "features/order/models/attribute_model_builder.h"
#include "features/order/models/brand_model.h"
#include "features/order/models/category_model.h"
#include "features/order/models/gallery_image_model.h"

#include <QTest>

using json_fields::Json;

namespace {

// A quote inside a JSON text value is written ` so the fixtures stay readable.
Json json(QString text) {
    // Each ` becomes an escaped quote before parsing, so "{`id`: 1}" parses to a JSON text whose
    // content is itself JSON. The parameter is taken by value because replace changes it in place.
    return Json::parse(text.replace(QLatin1Char('`'), QStringLiteral("\\\"")).toStdString());
}

} // namespace

// Categories, attributes, brands and galleries as the back office and the local tables hold them.
class TestCatalogueRecords : public QObject {
    Q_OBJECT

private slots:
    void categoryFields_data() {
        QTest::addColumn<QString>("object");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<qint64>("priority");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("nameAr");
        QTest::addColumn<QString>("isActive");
        // Whole numbers written as text are accepted for the id, and an absent is_active reads as
        // yes.
        QTest::newRow("id text") << R"({"id": "15", "name": "Tea", "name_ar": "شاي"})" << qint64(15)
                                 << qint64(0) << "Tea"
                                 << "شاي"
                                 << "yes";
        // A decimal is not taken as an id, even when its value is whole, so 3.0 gives 0, while the
        // text 3 is accepted as a priority.
        QTest::newRow("id 3.0") << R"({"id": 3.0, "priority": "3"})" << qint64(0) << qint64(3) << ""
                                << ""
                                << "yes";
        QTest::newRow("priority x") << R"({"id": 4, "priority": "x", "is_active": "no"})" << qint64(4)
                                    << qint64(0) << ""
                                    << ""
                                    << "no";
        // Without an Arabic name the plain name fills both fields; the next row shows the same for
        // a null one, after the number 12 has been turned into text.
        QTest::newRow("no Arabic name") << R"({"name": "Coffee"})" << qint64(0) << qint64(0) << "Coffee"
                                        << "Coffee"
                                        << "yes";
        QTest::newRow("number name") << R"({"name": 12, "name_ar": null})" << qint64(0) << qint64(0) << "12"
                                     << "12"
                                     << "yes";
    }
    void categoryFields() {
        QFETCH(QString, object);
        const CategoryModel category = CategoryModel::fromJson(json(object));
        QTEST(category.id, "id");
        QTEST(category.priority, "priority");
        QTEST(category.name, "name");
        QTEST(category.name_ar, "nameAr");
        QTEST(category.is_active, "isActive");
    }

    void categoryRowRoundTrip() {
        const CategoryModel category = CategoryModel::fromJson(json(QStringLiteral(
            R"({"id": 7, "name": "Hot", "name_ar": "ساخن", "image": "c.png", "thumb": null, "priority": 2,
                "seo": "hot", "created_date": "2024-01-01", "extra": 1})")));
        const Json row = category.toJson();
        QStringList keys;
        for (auto it = row.begin(); it != row.end(); ++it)
            keys.append(QString::fromStdString(it.key()));
        // Comparing lists also fixes the order of the keys. The unknown key extra is gone, while
        // encode_image and modified_date are written although the input lacks them.
        QCOMPARE(keys, QStringList({"id", "name", "name_ar", "image", "thumb", "encode_image", "is_active",
                                    "priority", "seo", "created_date", "modified_date"}));
        // A null thumb stays in the row as null rather than being left out.
        QVERIFY(row["thumb"].is_null());
        QCOMPARE(CategoryModel::fromMap(row), category);
        QCOMPARE(category.toString(),
                 QStringLiteral("CategoryModel(id: 7, name: Hot, nameAr: ساخن, isActive: yes)"));
    }

    void categoryImageUrls_data() {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("thumb");
        QTest::newRow("relative") << R"({"image": "up/c.png", "thumb": "up/t.png"})"
                                  << "B/up/c.png"
                                  << "B/up/t.png";
        // An address that already starts with http is returned as it is, without the base in
        // front.
        QTest::newRow("absolute") << R"({"image": "http://cdn/c.png"})"
                                  << "http://cdn/c.png"
                                  << "none";
        // Empty text still counts as an image and gives the bare base with a slash, whereas an
        // absent thumb gives no address. PayModeModel treats an empty image as absent, so the two
        // must not be assumed alike.
        QTest::newRow("empty") << R"({"image": ""})"
                               << "B/"
                               << "none";
    }
    void categoryImageUrls() {
        QFETCH(QString, object);
        const CategoryModel category = CategoryModel::fromJson(json(object));
        QTEST(category.getFullImageUrl(QStringLiteral("B")).value_or(QStringLiteral("none")), "image");
        QTEST(category.getFullThumbUrl(QStringLiteral("B")).value_or(QStringLiteral("none")), "thumb");
    }

    void attributeFields_data() {
        QTest::addColumn<QString>("object");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<qint64>("sorting");
        QTest::addColumn<qint64>("status");
        QTest::newRow("defaults") << R"({})" << qint64(0) << qint64(0) << qint64(1);
        // Status falls back to 1 both when absent and when unreadable; an explicit 0, as in the
        // next row, is kept.
        QTest::newRow("status x, sorting text")
            << R"({"attribute_id": 2, "sorting": "2", "status": "x"})" << qint64(2) << qint64(2) << qint64(1);
        QTest::newRow("id 3.0") << R"({"attribute_id": 3.0, "status": 0})" << qint64(0) << qint64(0)
                                << qint64(0);
    }
    void attributeFields() {
        QFETCH(QString, object);
        const AttributeModel attribute = AttributeModel::fromJson(json(object));
        QTEST(attribute.attribute_id, "id");
        QTEST(attribute.sorting, "sorting");
        QTEST(attribute.status, "status");
    }

    // The list may come as an array, as text holding an array, or under product_attributes in
    // either of those forms, and its elements may be texts too. Unusable input gives an empty list
    // rather than an exception.
    void attributeListForms_data() {
        QTest::addColumn<QString>("data");
        QTest::addColumn<int>("count");
        QTest::newRow("null") << "null" << 0;
        QTest::newRow("blank text") << R"(" ")" << 0;
        QTest::newRow("list") << R"([{"attribute_id": 1}, {"attribute_id": 2}])" << 2;
        QTest::newRow("text of a list") << R"("[{`attribute_id`: 1}]")" << 1;
        QTest::newRow("object") << R"({"product_attributes": [{"attribute_id": 1}]})" << 1;
        QTest::newRow("object with text") << R"({"product_attributes": "[{`attribute_id`: 1}]"})" << 1;
        QTest::newRow("object without the key") << R"({"variations": []})" << 0;
        QTest::newRow("element texts") << R"(["{`attribute_id`: 1}"])" << 1;
        // One unreadable element discards the good one beside it, so a caller gets the whole list
        // or nothing. The same holds for a fault further down, in values or in a single value.
        QTest::newRow("one element abc drops all") << R"([{"attribute_id": 1}, "abc"])" << 0;
        QTest::newRow("values not a list drops all") << R"([{"attribute_id": 1}, {"values": 3}])" << 0;
        QTest::newRow("value not an object drops all") << R"([{"values": [4]}])" << 0;
        QTest::newRow("number") << "4" << 0;
    }
    void attributeListForms() {
        QFETCH(QString, data);
        // QTEST needs the same type on both sides, and the column is int while size() returns a
        // wider type.
        QTEST(int(AttributeModel::listFromJson(json(data)).size()), "count");
    }

    void attributeListRoundTrip() {
        // The two values arrive in different forms, one as an object and one as text, and must
        // land in the same list.
        const auto attributes = AttributeModel::listFromJson(json(
            R"([{"attribute_id": 1, "attribute_name": "Size", "sorting": 2, "status": 0, )"
            R"("values": [{"id": 10, "name": "Small", "label": "S", "sorting": 5}, "{`id`: 11, `name`: `M`}"]}])"));
        QCOMPARE(attributes.size(), 1);
        QCOMPARE(attributes[0].values.size(), 2);
        // The closing 1 does not occur in the input; it is the default of the value's last field.
        QCOMPARE(attributes[0].values[0], (AttributeValueModel{10, "Small", "S", 5, 1}));
        // Passing the written text to the Json constructor makes a JSON text value and not an
        // array, so this goes through the reader's text-of-a-list path.
        QCOMPARE(AttributeModel::listFromJson(Json(AttributeModel::listToJson(attributes).toStdString())),
                 attributes);
        QCOMPARE(AttributeModel::listToJson({}), QStringLiteral("[]"));
    }

    void colourTests_data() {
        QTest::addColumn<QString>("object");
        QTest::addColumn<bool>("colour");
        // Farbe is not recognised by name, as the Size and x rows below suggest for unknown names;
        // the labels shaped like hex colours decide here.
        QTest::newRow("Farbe with colour labels")
            << R"({"attribute_name": "Farbe", "values": [{"label": "#FF0000"}, {"label": "#00FF00"}]})"
            << true;
        QTest::newRow("Colour by name") << R"({"attribute_name": "Colour"})" << true;
        QTest::newRow("COLORS by name") << R"({"attribute_name": "COLORS"})" << true;
        QTest::newRow("Arabic name") << R"({"attribute_name": "اللون"})" << true;
        QTest::newRow("Arabic plural") << R"({"attribute_name": "ألوان"})" << true;
        // The label is trimmed before the test, so " #ABC " counts as a colour with three digits.
        // Two digits, as in the next row, are too few.
        QTest::newRow("trimmed short colour")
            << R"({"attribute_name": "x", "values": [{"label": " #ABC "}]})" << true;
        QTest::newRow("too short") << R"({"attribute_name": "x", "values": [{"label": "#AB"}]})" << false;
        QTest::newRow("Size") << R"({"attribute_name": "Size", "values": [{"label": "S"}]})" << false;
    }
    void colourTests() {
        QFETCH(QString, object);
        QTEST(AttributeModel::fromJson(json(object)).isColorAttribute(), "colour");
    }

    void builderKeepsFirstValues() {
        AttributeModelBuilder builder(1, QStringLiteral("Size"));
        builder.addValue(10, QStringLiteral("S"), QStringLiteral("S"));
        builder.addValue(11, QStringLiteral("M"), QStringLiteral("M"));
        // Id 10 is already present, so this call changes nothing: the first name and label stay
        // and the values keep the order in which they were added.
        builder.addValue(10, QStringLiteral("Small"), QStringLiteral("s"));
        const AttributeModel built = builder.build();
        QCOMPARE(built, (AttributeModel{1, "Size", 0, 1, {{10, "S", "S", 0, 1}, {11, "M", "M", 0, 1}}}));
    }

    void brandForms_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("hasBrand");
        QTest::addColumn<qint64>("brandId");
        QTest::newRow("null") << "null" << false << qint64(0);
        QTest::newRow("object") << R"({"brand_id": 5, "brand_name": "Acme"})" << true << qint64(5);
        // An object without an id still makes a brand, with id 0, so a present brand does not
        // imply a usable id.
        QTest::newRow("object without id") << R"({"brand_name": "Acme"})" << true << qint64(0);
        QTest::newRow("text of an object") << R"("{`brand_id`: 6}")" << true << qint64(6);
        QTest::newRow("text not JSON") << R"("Acme")" << false << qint64(0);
        // Inside a text value a wrongly typed id means no brand. The same mistake in a plain
        // object raises, as brandObjectWithTextIdRaises shows.
        QTest::newRow("text with a bad id") << R"("{`brand_id`: `5`}")" << false << qint64(0);
        QTest::newRow("list") << R"([{"brand_id": 5}])" << false << qint64(0);
    }
    void brandForms() {
        QFETCH(QString, value);
        QFETCH(bool, hasBrand);
        const auto brand = BrandModel::fromJsonNullable(json(value));
        QCOMPARE(brand.has_value(), hasBrand);
        if (hasBrand)
            QTEST(brand->brand_id, "brandId");
    }

    void brandObjectWithTextIdRaises() {
        QVERIFY_THROWS_EXCEPTION(json_fields::ReadError,
                                 BrandModel::fromJsonNullable(json(QStringLiteral(R"({"brand_id": "5"})"))));
    }

    void brandRoundTrip() {
        const BrandModel brand{3, "Acme", "أكمي", "b.png", std::nullopt};
        // The dumped text becomes a JSON text value, so the brand is read back through the text
        // form. The empty last field must come back as nullopt and not as empty text.
        QCOMPARE(BrandModel::fromJsonNullable(Json(brand.toJson().dump())), std::optional<BrandModel>(brand));
    }

    void galleryForms_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("raises");
        QTest::addColumn<int>("count");
        QTest::newRow("null") << "null" << false << 0;
        QTest::newRow("text of an empty list") << R"("[]")" << false << 0;
        QTest::newRow("list") << R"([{"id": 1, "image_path": "a.png"}, {"id": 2, "recipe_id": 4}])" << false
                              << 2;
        // A bare number is read as no gallery, but text that holds something other than a list
        // raises, as the next two rows show.
        QTest::newRow("number") << "3" << false << 0;
        QTest::newRow("text of an object") << R"("{`id`: 1}")" << true << 0;
        QTest::newRow("text not JSON") << R"("[oops]")" << true << 0;
        // Entries are read strictly: the id must be present and a number, and 1.0 is refused as a
        // sort order. One bad entry makes the whole call raise, unlike the attribute list, which
        // comes back empty.
        QTest::newRow("entry without id") << R"([{"image_path": "a.png"}])" << true << 0;
        QTest::newRow("text id") << R"([{"id": "1"}])" << true << 0;
        QTest::newRow("decimal sort order") << R"([{"id": 1, "sort_order": 1.0}])" << true << 0;
        QTest::newRow("entry not an object") << R"([1])" << true << 0;
    }
    void galleryForms() {
        QFETCH(QString, value);
        QFETCH(bool, raises);
        if (raises) {
            QVERIFY_THROWS_EXCEPTION(json_fields::ReadError, GalleryImageModel::listFromJson(json(value)));
            // Rows that raise have no list to count, so their count column is just a filler.
            return;
        }
        QTEST(int(GalleryImageModel::listFromJson(json(value)).size()), "count");
    }

    void galleryRoundTrip() {
        // The second image has zeros and empty text, which must survive the trip and not be
        // mistaken for absent fields.
        const QList<GalleryImageModel> gallery{{1, 2, "a.png", 3}, {4, 0, "", 0}};
        QCOMPARE(GalleryImageModel::listFromJson(Json(GalleryImageModel::listToJson(gallery).toStdString())),
                 gallery);
        QCOMPARE(GalleryImageModel::listToJson({}), QStringLiteral("[]"));
    }
};

QTEST_GUILESS_MAIN(TestCatalogueRecords)
#include "test_catalogue_records.moc"
