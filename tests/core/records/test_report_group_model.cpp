/*
 * Checks a report group and its rows against JSON: which key names them, what missing or odd
 * values become, and that writing and reading back give an equal group.
 */
#include "core/records/report_group_model.h"

#include <QtTest>

using json_fields::Json;

class TestReportGroupModel : public QObject {
    Q_OBJECT

private slots:
    void readsNamesAmountsAndQuantities() {
        const auto group = ReportGroupModel::fromJson(*json_fields::parse(QStringLiteral(
            R"({"trans_name":null,"name":"Sales","data":[{"trans_name":"Cash","name":"x","amount":12.5,"quantity":"3"},
                {"name":"Card","quantity":2.0},{"quantity":true}]})")));
        QCOMPARE(group.name, QStringLiteral("Sales"));
        // A numeric amount becomes text without padding, 12.5 to "12.5", while a missing one is
        // "0.000". Quantity takes the text "3" but reads 2.0 and true as 0.
        QCOMPARE(group.data,
                 (QList<ReportItemModel>{{"Cash", "12.5", 3}, {"Card", "0.000", 0}, {"", "0.000", 0}}));
        QVERIFY(ReportGroupModel::fromJson(Json::object()).data.isEmpty());
        QVERIFY_THROWS_EXCEPTION(json_fields::ReadError,
                                 ReportGroupModel::fromJson(Json{{"data", Json::array({1})}}));
    }

    void roundTripsThroughItsJson() {
        const ReportGroupModel group{"Sales", {{"Refunded", "1.000", 1}}};
        const Json json = group.toJson();
        // The single name is written under both keys, so a reader of either one gets it.
        QCOMPARE(QString::fromStdString(json.dump()),
                 QStringLiteral(R"({"trans_name":"Sales","name":"Sales","data":[{"trans_name":"Refunded",)"
                                R"("name":"Refunded","amount":"1.000","quantity":1}]})"));
        QCOMPARE(ReportGroupModel::fromJson(json), group);
    }
};

QTEST_GUILESS_MAIN(TestReportGroupModel)
#include "test_report_group_model.moc"
