/*
 * Installs a small two-language table and checks what a key turns into, from C++ and from QML. A
 * look-up tries the language in force, then English, then gives back the key itself, and
 * placeholders are filled afterwards from the parameters. The translator also sets the
 * application's layout direction and refreshes QML bindings, so these tests change state that
 * reaches beyond it. Reinstalling the table with English before each test undoes that.
 */
#include "kit/translator.h"
#include "support/test_support.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>

using kit::Translator;

class TestTranslator : public QObject {
    Q_OBJECT

    static QMap<QString, Translator::TextMap> table() {
        // The gaps are deliberate cases: "only_english" is absent from the Arabic texts to reach
        // the English fallback, and "done" appears in neither language to reach the key.
        return {
            {"en_US",
             {{"total", "Total"},
              {"only_english", "Only English"},
              {"n_a", ""},
              {"showing_of_orders", "SHOWING @displayed OF @total ORDERS"}}},
            {"ar_SA",
             {{"total", "الإجمالي"}, {"n_a", ""}, {"showing_of_orders", "عرض @displayed من @total طلبات"}}},
        };
    }

private slots:
    void init() {
        testing_support::resetKit();
        Translator::instance().install(table(), "en_US");
    }

    void lookupFallsBackToEnglishThenKey_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("arabic text") << "ar_SA"
                                     << "total"
                                     << "الإجمالي";
        QTest::newRow("missing in arabic shows english") << "ar_SA"
                                                         << "only_english"
                                                         << "Only English";
        QTest::newRow("missing in both shows key") << "ar_SA"
                                                   << "done"
                                                   << "done";
        QTest::newRow("empty text is a text") << "ar_SA"
                                              << "n_a"
                                              << "";
        // The table has "total" only in lower case, so this key counts as missing and comes back
        // unchanged.
        QTest::newRow("keys are case-sensitive") << "en_US"
                                                 << "TOTAL"
                                                 << "TOTAL";
        QTest::newRow("no language in force shows key") << ""
                                                        << "total"
                                                        << "total";
    }

    void lookupFallsBackToEnglishThenKey() {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        Translator::instance().setLanguage(language);
        QCOMPARE(Translator::instance().text(key), expected);
    }

    void parametersFillEveryPlaceholder() {
        auto &translator = Translator::instance();
        QCOMPARE(translator.text("showing_of_orders", {{"displayed", "10"}, {"total", "42"}}),
                 QString("SHOWING 10 OF 42 ORDERS"));
        // Without parameters the placeholders stay in the text, which lets QML fill them in
        // itself.
        QCOMPARE(translator.text("showing_of_orders"), QString("SHOWING @displayed OF @total ORDERS"));
        translator.setLanguage("ar_SA");
        // Parameters are matched by name, so a translation may put the placeholders wherever its
        // grammar needs them.
        QCOMPARE(translator.text("showing_of_orders", {{"displayed", "3"}, {"total", "7"}}),
                 QString("عرض 3 من 7 طلبات"));
    }

    void rightToLeftFollowsLanguage() {
        auto &translator = Translator::instance();
        QVERIFY(!translator.rightToLeft());
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
        translator.setLanguage("ar_SA");
        QVERIFY(translator.rightToLeft());
        QCOMPARE(translator.languageCode(), QString("ar"));
        // The direction belongs to the whole application, not to the translator, and has to change
        // together with the language.
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
    }

    void boundTextsFollowLanguageAndPatches() {
        QQmlEngine engine;
        // Attached before the component is created, so that its bindings already use this
        // translator and the engine can be told of later changes.
        Translator::instance().attach(&engine);
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            Item {
                property string total: qsTrId("total")
                property string empty: qsTrId("n_a")
                property string paged: qsTrId("showing_of_orders").replace("@displayed", "1")
            })",
                          QUrl());
        // Declared after the engine and so destroyed before it, as an object must not outlive the
        // engine that made it.
        std::unique_ptr<QObject> item(component.create());
        QVERIFY2(item, qPrintable(component.errorString()));
        QCOMPARE(item->property("total").toString(), QString("Total"));
        QCOMPARE(item->property("empty").toString(), QString(""));

        Translator::instance().setLanguage("ar_SA");
        // Read straight after the switch with no turn of the event loop: the bindings are
        // evaluated again inside setLanguage.
        QCOMPARE(item->property("total").toString(), QString("الإجمالي"));
        // The whole binding runs again, its replace call included, so "@displayed" becomes 1 in
        // the new text too. Nothing fills "@total", so it remains.
        QCOMPARE(item->property("paged").toString(), QString("عرض 1 من @total طلبات"));

        // A patch to the language in force reaches bound texts without another language switch.
        Translator::instance().patch("ar_SA", {{"total", "المجموع"}});
        QCOMPARE(item->property("total").toString(), QString("المجموع"));
    }
};

// The layout direction is part of QGuiApplication, so this test needs the GUI main and not the
// guiless one.
QTEST_MAIN(TestTranslator)
#include "test_translator.moc"
