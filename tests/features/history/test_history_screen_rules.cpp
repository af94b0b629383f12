/*
 * Checks, mostly through data tables, the rules that turn order data into the labels, cell texts,
 * counts, icons and picture addresses on screen. A _data function fills the table and the test of
 * the same name runs once per row, between its own init() and cleanup(). The one state they share
 * is the translator, which is installed in English before each run and reset after it, so the
 * texts compared here are the English ones unless a row switches the language.
 */
#include "core/localization/app_translations.h"
#include "features/history/widgets/history_screen_rules.h"
#include "kit/translator.h"

#include <QtTest>

using OptionalText = std::optional<QString>;
// Lets a test table hold optional text. OptionalText is an alias of this same type, so the columns
// and the QFETCH calls agree, and a row can tell absent text from empty text.
Q_DECLARE_METATYPE(std::optional<QString>)

// What the history screens make of rows, filters and order lines.
class TestHistoryScreenRules : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // Has to come before any rule that returns words. cells() expects its amounts to end in
        // the KWD given here.
        kit::Translator::instance().install(AppTranslations::keys(QStringLiteral("KWD")),
                                            QStringLiteral("en_US"));
    }
    // Also undoes the switch to Arabic made by a dateFilterText row, so the next row starts from
    // en_US again.
    void cleanup() { kit::Translator::instance().reset(); }

    // A variation is split into one line per attribute. Outer braces go, the text is cut at a
    // middle dot, a comma or an Arabic comma, and each part is trimmed and dropped when blank. So
    // "Size: L, , Color: Red" gives two lines, not three. Absent text, spaces and "{}" all give an
    // empty list.
    void attributeLines_data() {
        QTest::addColumn<OptionalText>("variation");
        QTest::addColumn<QStringList>("lines");
        const QStringList sizeAndColour{QStringLiteral("Size: L"), QStringLiteral("Color: Red")};
        QTest::newRow("braces and a middle dot")
            << OptionalText(QStringLiteral("{Size: L · Color: Red}")) << sizeAndColour;
        QTest::newRow("a blank part between commas")
            << OptionalText(QStringLiteral("Size: L, , Color: Red")) << sizeAndColour;
        // The Arabic comma is a different character from the Latin one and needs its own case; the
        // spaces on both sides of it are trimmed away.
        QTest::newRow("an Arabic comma")
            << OptionalText(QStringLiteral("المقاس: كبير ، اللون: أحمر"))
            << QStringList{QStringLiteral("المقاس: كبير"), QStringLiteral("اللون: أحمر")};
        QTest::newRow("empty braces") << OptionalText(QStringLiteral("{}")) << QStringList{};
        QTest::newRow("blank") << OptionalText(QStringLiteral("   ")) << QStringList{};
        QTest::newRow("absent") << OptionalText() << QStringList{};
        QTest::newRow("one attribute") << OptionalText(QStringLiteral(" Size: M ")) << QStringList{"Size: M"};
    }
    void attributeLines() {
        QFETCH(OptionalText, variation);
        QFETCH(QStringList, lines);
        QCOMPARE(HistoryScreenRules::attributeLines(variation), lines);
    }

    // The marker is ", pos". Each occurrence is removed, the rest is trimmed, and a note with
    // nothing left counts as absent: " No ice, pos, pos " becomes "No ice", while ", pos" becomes
    // no note at all. The word "null" is also treated as absent, so it is not shown as a note.
    void visibleNote_data() {
        QTest::addColumn<OptionalText>("text");
        QTest::addColumn<OptionalText>("shown");
        QTest::newRow("the till's marker goes")
            << OptionalText("Extra spicy, pos") << OptionalText("Extra spicy");
        QTest::newRow("the marker alone") << OptionalText(", pos") << OptionalText();
        QTest::newRow("null") << OptionalText("null") << OptionalText();
        QTest::newRow("spaces") << OptionalText("  ") << OptionalText();
        QTest::newRow("absent") << OptionalText() << OptionalText();
        QTest::newRow("every marker, then trimmed")
            << OptionalText(" No ice, pos, pos ") << OptionalText("No ice");
        QTest::newRow("a plain note") << OptionalText("Ring twice") << OptionalText("Ring twice");
    }
    void visibleNote() {
        QFETCH(OptionalText, text);
        QFETCH(OptionalText, shown);
        QCOMPARE(HistoryScreenRules::visibleNote(text), shown);
    }

    // Each of the four inputs adds one when it differs from its default: "today", false, false and
    // "all". Yesterday with a payment method is therefore 1 + 1 = 2, and all four changed give 4.
    // A custom range counts as one, like a preset.
    void activeFilterCount_data() {
        QTest::addColumn<QString>("range");
        QTest::addColumn<bool>("payment");
        QTest::addColumn<bool>("source");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("count");
        QTest::newRow("defaults") << "today" << false << false << "all" << 0;
        QTest::newRow("yesterday and a payment method") << "yesterday" << true << false << "all" << 2;
        QTest::newRow("a custom range alone") << "custom" << false << false << "all" << 1;
        QTest::newRow("everything") << "last7days" << true << true << "menus" << 4;
    }
    void activeFilterCount() {
        QFETCH(QString, range);
        QFETCH(bool, payment);
        QFETCH(bool, source);
        QFETCH(QString, type);
        QFETCH(int, count);
        QCOMPARE(HistoryScreenRules::activeFilterCount(range, payment, source, type), count);
    }

    // Presets show a translated name and need no dates, so their rows pass invalid ones. A custom
    // range prints its two days and drops the time. Without an end the start is used twice;
    // without a start, or with an unknown range key, the text is empty.
    void dateFilterText_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QString>("text");
        const QDateTime first(QDate(2026, 3, 1), QTime(9, 0));
        const QDateTime seventh(QDate(2026, 3, 7), QTime(18, 0));
        QTest::newRow("today") << "en_US"
                               << "today" << QDateTime() << QDateTime() << "Today";
        QTest::newRow("last 7 days") << "en_US"
                                     << "last7days" << QDateTime() << QDateTime() << "Last 7 Days";
        QTest::newRow("custom") << "en_US"
                                << "custom" << first << seventh << "01/Mar/2026 to 07/Mar/2026";
        QTest::newRow("custom without an end")
            << "en_US"
            << "custom" << first << QDateTime() << "01/Mar/2026 to 01/Mar/2026";
        QTest::newRow("custom without a start") << "en_US"
                                                << "custom" << QDateTime() << seventh << "";
        // Only the joining word is translated; the month name and the digits stay as in English.
        QTest::newRow("Arabic keeps English months")
            << "ar_SA"
            << "custom" << first << seventh << "01/Mar/2026 إلى 07/Mar/2026";
        QTest::newRow("unknown") << "en_US"
                                 << "monthly" << QDateTime() << QDateTime() << "";
    }
    void dateFilterText() {
        QFETCH(QString, locale);
        QFETCH(QString, range);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(QString, text);
        // Comes after init(), which has set en_US, and before the rule is called, as the text is
        // built in the current language.
        kit::Translator::instance().setLanguage(locale);
        QCOMPARE(HistoryScreenRules::dateFilterText(range, start, end), text);
    }

    // The first number is printed as it is, and the order total is the sum of the other two: 3 +
    // 60 = 63 and 2 + 135 = 137.
    void footerText() {
        QCOMPARE(HistoryScreenRules::footerText(18, 3, 60), QStringLiteral("SHOWING 18 OF 63 ORDERS"));
        QCOMPARE(HistoryScreenRules::footerText(22, 2, 135), QStringLiteral("SHOWING 22 OF 137 ORDERS"));
        // A type filter that hides rows: the shown rows only, of every order.
        QCOMPARE(HistoryScreenRules::footerText(4, 0, 8), QStringLiteral("SHOWING 4 OF 8 ORDERS"));
    }

    // Covers two rules with one order. The chip reads DRAFT for a draft and PAID for a completed
    // or refunded order. The order-by text is the order type if there is one, else the name, else
    // "POS".
    void rows_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("isDraft");
        QTest::addColumn<QString>("orderType");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("orderBy");
        QTest::newRow("paid") << "completed"
                              << "0"
                              << "Dine In"
                              << "Sara"
                              << "PAID"
                              << "Dine In";
        QTest::newRow("refunded still reads paid") << "refunded"
                                                   << "0"
                                                   << ""
                                                   << "Sara"
                                                   << "PAID"
                                                   << "Sara";
        QTest::newRow("draft") << "pending"
                               << "1"
                               << ""
                               << ""
                               << "DRAFT"
                               << "POS";
        // Being cancelled wins over being a draft, and the status is recognised although it is not
        // written in lower case.
        QTest::newRow("a cancelled draft") << "Cancelled"
                                           << "1"
                                           << ""
                                           << ""
                                           << "CANCELLED"
                                           << "POS";
    }
    void rows() {
        QFETCH(QString, status);
        QFETCH(QString, isDraft);
        QFETCH(QString, orderType);
        QFETCH(QString, name);
        QFETCH(QString, chip);
        QFETCH(QString, orderBy);
        OrderHistoryItem row;
        row.orderStatus = status;
        row.isDraft = isDraft;
        row.orderType = orderType;
        row.name = name;
        QCOMPARE(HistoryScreenRules::statusKey(row), chip);
        QCOMPARE(HistoryScreenRules::orderByText(row), orderBy);
    }

    // Amounts have three decimals, so 1.25 reads "1.250 KWD". A discount of zero or less becomes a
    // dash with five spaces before it, while a zero total is a bare dash. An empty status reads as
    // Completed, and an upper-case one still finds its label.
    void cells() {
        QCOMPARE(HistoryScreenRules::discountCell(0), QStringLiteral("     -"));
        QCOMPARE(HistoryScreenRules::discountCell(-1), QStringLiteral("     -"));
        QCOMPARE(HistoryScreenRules::discountCell(1.25), QStringLiteral("1.250 KWD"));
        QCOMPARE(HistoryScreenRules::totalCell(0), QStringLiteral("-"));
        QCOMPARE(HistoryScreenRules::totalCell(5), QStringLiteral("5.000 KWD"));
        QCOMPARE(HistoryScreenRules::statusText(QString()), QStringLiteral("Completed"));
        QCOMPARE(HistoryScreenRules::statusText(QStringLiteral("PENDING")), QStringLiteral("Pending"));
    }

    // The open order may be known by either of its ids, so "DR-7" and "7" both match the row
    // below. An empty id means that no order is open and must not match.
    void openOrder_data() {
        QTest::addColumn<QString>("openId");
        QTest::addColumn<bool>("open");
        QTest::newRow("by order number") << "DR-7" << true;
        QTest::newRow("by numeric id") << "7" << true;
        QTest::newRow("another order") << "DR-8" << false;
        QTest::newRow("no open order") << "" << false;
    }
    void openOrder() {
        QFETCH(QString, openId);
        QFETCH(bool, open);
        OrderHistoryItem row;
        row.id = 7;
        row.uniqueId = QStringLiteral("DR-7");
        QCOMPARE(HistoryScreenRules::isOpenOrder(row, openId), open);
    }

    // The icon follows from the method name alone, while the picture needs a payment mode of the
    // same name. Both ignore case, and " CASH " shows that outer spaces do not matter either.
    // Names that are neither cash nor a card get the general "payment" icon.
    void payments_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("picture");
        QTest::newRow("cash by its mode's thumbnail") << " CASH "
                                                      << "cash"
                                                      << "https://shop.test/t/cash.png";
        QTest::newRow("knet by its image") << "knet"
                                           << "payment"
                                           << "https://shop.test/i/knet.png";
        QTest::newRow("mastercard has no mode") << "Mastercard"
                                                << "card"
                                                << "";
        // Ends without a picture for another reason than Mastercard: a visa mode is in the list,
        // but its thumb and image are both empty.
        QTest::newRow("visa without pictures") << "Visa"
                                               << "card"
                                               << "";
        QTest::newRow("gift voucher") << "Gift Voucher"
                                      << "payment"
                                      << "";
    }
    void payments() {
        QFETCH(QString, method);
        QFETCH(QString, icon);
        QFETCH(QString, picture);
        // Has both a thumbnail and an image, which shows that the thumbnail is preferred. The knet
        // mode has only an image and falls back to it.
        PayModeModel cash;
        cash.name = QStringLiteral("Cash");
        cash.thumb = QStringLiteral("t/cash.png");
        cash.image = QStringLiteral("i/cash.png");
        PayModeModel knet;
        knet.name = QStringLiteral("KNET");
        knet.image = QStringLiteral("i/knet.png");
        PayModeModel visa;
        visa.name = QStringLiteral("visa");
        const QList<PayModeModel> modes{cash, knet, visa};
        QCOMPARE(HistoryScreenRules::paymentIconName(method), icon);
        // The base has no slash at its end and the picture paths have none in front, so the rule
        // has to put one between them.
        QCOMPARE(HistoryScreenRules::paymentPicture(method, modes, QStringLiteral("https://shop.test")),
                 picture);
    }
};

QTEST_GUILESS_MAIN(TestHistoryScreenRules)
#include "test_history_screen_rules.moc"
