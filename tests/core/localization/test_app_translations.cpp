/*
 * Checks the texts that AppTranslations::keys returns for a currency code, as a map from locale to
 * a second map from key to text. Some tests pin sizes and single texts letter by letter, others
 * walk a whole table and hold every entry to one rule, so a text added later is covered too. The
 * currency texts are read in two ways, from the small patch and from a full table, and both must
 * agree. The tests keep no state between them and can run in any order.
 */
#include "core/localization/app_translations.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// These spell the outer keys of the table exactly. A locale that is not there gives an empty map
// rather than an error, so a typing slip here shows up as missing texts and a size of 0.
const QString kEnglish = QStringLiteral("en_US");
const QString kArabic = QStringLiteral("ar_SA");

// The keys whose Arabic text is their English one: the language's own name, the serial column's
// heading, the account and brand literals, the bare code.
const QSet<QString> kArabicAsEnglish = {
    QStringLiteral("english"),    QStringLiteral("sn"),  QStringLiteral("default_username"),
    QStringLiteral("powered_by"), QStringLiteral("n_a"), QStringLiteral("kd")};

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data is not a test itself:
// it fills the rows, and the slot of the same name without the ending then runs once for each row.
class TestAppTranslations : public QObject {
    Q_OBJECT

private slots:
    void localeSizes_data();
    void localeSizes();
    void keyOrderCoversEnglishOnce();
    void texts_data();
    void texts();
    void englishOnlyKeys_data();
    void englishOnlyKeys();
    void placeholdersSurvive_data();
    void placeholdersSurvive();
    void currencyTexts_data();
    void currencyTexts();
    void unknownLocaleHasNoCurrencyTexts();
    void arabicKeysAreEnglishKeys();
    void arabicTextsAreTranslated();
    void arabicTextsUseArabicPunctuation();
};

// The two sizes differ by 428 - 426 = 2, which are the two keys of englishOnlyKeys_data. Since
// arabicKeysAreEnglishKeys rules out extra Arabic keys, these checks together prove that no other
// key lacks an Arabic text. A key added to both locales raises both numbers.
void TestAppTranslations::localeSizes_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("size");
    QTest::newRow("english") << kEnglish << 428;
    QTest::newRow("arabic") << kArabic << 426;
}

void TestAppTranslations::localeSizes() {
    QFETCH(QString, locale);
    QFETCH(int, size);
    const auto table = AppTranslations::keys(QStringLiteral("KWD"));
    // The whole list is compared, ar_SA before en_US, so a third locale fails as surely as a
    // missing one. The outer parentheses keep the comma inside the braces from splitting the
    // macro's arguments.
    QCOMPARE(table.keys(), (QStringList{kArabic, kEnglish}));
    QCOMPARE(table.value(locale).size(), size);
}

// Proves that the order list and the English table hold the same keys, each listed once. English
// is the one to compare with because it has the keys that Arabic leaves out.
void TestAppTranslations::keyOrderCoversEnglishOnce() {
    const QStringList &order = AppTranslations::keyOrder();
    const auto english = AppTranslations::keys(QStringLiteral("KWD")).value(kEnglish);
    const QSet<QString> orderSet(order.cbegin(), order.cend());
    // A set drops duplicates, so a key listed twice makes the set one smaller than the list. The
    // set comparison below could not see that by itself.
    QCOMPARE(orderSet.size(), order.size());
    // Both iterators must come from the same map, which is why the English table is kept in a
    // variable instead of being fetched twice.
    QCOMPARE(orderSet, QSet<QString>(english.keyBegin(), english.keyEnd()));
    // The sets say nothing about order, so the two ends are pinned here. The order of the keys
    // between them is not checked.
    QCOMPARE(order.first(), QStringLiteral("login"));
    QCOMPARE(order.last(), QStringLiteral("back_office_unreachable"));
}

// Samples of exact texts, with the locale in front of each row's name. Currency texts are left
// out, because they depend on the code and have rows of their own in currencyTexts_data.
void TestAppTranslations::texts_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");

    // An empty text is also what a lookup gives for a missing key, so this row and the next rest
    // on the contains check in texts().
    QTest::newRow("en n_a is empty, not missing") << kEnglish << "n_a"
                                                  << "";
    QTest::newRow("ar n_a is empty, not missing") << kArabic << "n_a"
                                                  << "";
    // draft and DRAFT are two separate keys that differ only in case and have different English
    // texts. Folding the case of keys would merge them and break one of the two rows.
    QTest::newRow("en lower-case draft") << kEnglish << "draft"
                                         << "Draft";
    QTest::newRow("en upper-case DRAFT") << kEnglish << "DRAFT"
                                         << "DRAFT";
    QTest::newRow("en phrase key") << kEnglish << "Auto Print Invoice"
                                   << "Auto Print Invoice";
    QTest::newRow("en scanner's not_found") << kEnglish << "not_found"
                                            << "Not Found";
    QTest::newRow("ar scanner's not_found") << kArabic << "not_found"
                                            << "غير موجود";
    QTest::newRow("en scan_barcode") << kEnglish << "scan_barcode"
                                     << "Scan Barcode";
    QTest::newRow("ar scan_barcode") << kArabic << "scan_barcode"
                                     << "مسح الباركود";
    QTest::newRow("en camera dialog without a camera")
        << kEnglish << "camera_scanning_unavailable"
        << "Camera scanning is available on Mobile/Tablet devices.";
    QTest::newRow("en camera dialog's hint") << kEnglish << "enter_barcode_manually"
                                             << "Enter barcode manually";
    QTest::newRow("en camera dialog's button") << kEnglish << "add"
                                               << "Add";
    QTest::newRow("ar camera dialog's button") << kArabic << "add"
                                               << "إضافة";
    QTest::newRow("en printer dialog title") << kEnglish << "select_default_printer"
                                             << "Select Default Printer";
    QTest::newRow("en printer dialog's empty list") << kEnglish << "no_printers_found"
                                                    << "No printers found. Start scan to discover devices.";
    QTest::newRow("ar printer dialog title") << kArabic << "select_default_printer"
                                             << "اختر الطابعة الافتراضية";
    // The text speaks of events although the key speaks of an account, so a text cannot be worked
    // out from its key.
    QTest::newRow("en switch_account names events") << kEnglish << "switch_account"
                                                    << "Switch Events";
    QTest::newRow("en order_by keeps its colon") << kEnglish << "order_by"
                                                 << "Order By:";
    QTest::newRow("en search_failed is short") << kEnglish << "search_failed"
                                               << "Search failed";
    QTest::newRow("en no_items_found ends with a stop") << kEnglish << "no_items_found"
                                                        << "No items found.";
    QTest::newRow("en digit word") << kEnglish << "last_7_days"
                                   << "Last 7 Days";
    QTest::newRow("en spelled out") << kEnglish << "place_order"
                                    << "Place Order";
    QTest::newRow("en exception over rule") << kEnglish << "user_id"
                                            << "User ID";
    QTest::newRow("en powered_by") << kEnglish << "powered_by"
                                   << "Powered By Valdrin";
    // Arabic keeps the English text here. The key is also listed in kArabicAsEnglish, so
    // translating it means changing both this row and that set.
    QTest::newRow("ar powered_by") << kArabic << "powered_by"
                                   << "Powered By Valdrin";
    QTest::newRow("ar english names itself") << kArabic << "english"
                                             << "English";
    QTest::newRow("ar serial column heading") << kArabic << "sn"
                                              << "Sr. No.";
    // An English text in Arabic letters. arabicTextsAreTranslated walks only the Arabic table, so
    // it puts no limit on the script of the English one.
    QTest::newRow("en arabic names itself") << kEnglish << "arabic"
                                            << "العربية";
    QTest::newRow("ar total") << kArabic << "total"
                              << "الإجمالي";
    QTest::newRow("ar refund") << kArabic << "refund"
                               << "استرجاع";
    QTest::newRow("ar dine_in") << kArabic << "dine_in"
                                << "محلي";
    // The sentence ends with the Arabic question mark. With the Latin one it would also fail
    // arabicTextsUseArabicPunctuation.
    QTest::newRow("ar logout_confirmation") << kArabic << "logout_confirmation"
                                            << "هل أنت متأكد أنك تريد تسجيل الخروج؟";
    QTest::newRow("ar DRAFT") << kArabic << "DRAFT"
                              << "مسودة";
}

void TestAppTranslations::texts() {
    QFETCH(QString, locale);
    QFETCH(QString, key);
    QFETCH(QString, text);
    const auto map = AppTranslations::keys(QStringLiteral("KWD")).value(locale);
    // The key's presence is checked before its text, because value() returns a null string for an
    // absent key and Qt treats null and empty strings as equal. Without this line the n_a rows
    // would pass even if the key were gone.
    QVERIFY2(map.contains(key), qPrintable(key));
    QCOMPARE(map.value(key), text);
}

// Giving one of these keys an Arabic text means removing its row here and raising the Arabic size
// in localeSizes_data.
void TestAppTranslations::englishOnlyKeys_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("english");
    QTest::newRow("most selling") << "most_selling_products_unavailable"
                                  << "Most selling products unavaiable right now.";
    QTest::newRow("addons") << "please_select_addons"
                            << "Please Select addons.";
}

void TestAppTranslations::englishOnlyKeys() {
    QFETCH(QString, key);
    QFETCH(QString, english);
    const auto table = AppTranslations::keys(QStringLiteral("KWD"));
    QCOMPARE(table.value(kEnglish).value(key), english);
    // Asks for the key and not for its text, since a key with an empty Arabic text would still
    // count as present.
    QVERIFY(!table.value(kArabic).contains(key));
}

void TestAppTranslations::placeholdersSurvive_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("placeholders");
    // One list serves both locales, so a translation has to carry the same placeholders as the
    // English text, spelled the same way.
    const QStringList paging{QStringLiteral("@displayed"), QStringLiteral("@total")};
    const QStringList count{QStringLiteral("@count")};
    QTest::newRow("en paging") << kEnglish << "showing_of_orders" << paging;
    QTest::newRow("ar paging") << kArabic << "showing_of_orders" << paging;
    QTest::newRow("en items") << kEnglish << "items_count" << count;
    QTest::newRow("ar items") << kArabic << "items_count" << count;
}

void TestAppTranslations::placeholdersSurvive() {
    QFETCH(QString, locale);
    QFETCH(QString, key);
    QFETCH(QStringList, placeholders);
    const QString text = AppTranslations::keys(QStringLiteral("KWD")).value(locale).value(key);
    // Zero means that the translation lost the placeholder, two that it repeats it. The count
    // looks for substrings, so @count would also be found inside a longer word that starts with
    // it. Where the placeholder stands in the sentence is left free.
    for (const QString &placeholder : placeholders)
        QVERIFY2(text.count(placeholder) == 1, qPrintable(text));
}

// Two codes, two locales and four keys give 2 x 2 x 4 = 16 rows. The second code shows that the
// texts follow the code passed in: a table with KWD written into it would pass the first eight
// rows and fail the rest.
void TestAppTranslations::currencyTexts_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");

    QTest::newRow("KWD en kd") << "KWD" << kEnglish << "kd"
                               << "KWD";
    QTest::newRow("KWD en flat_kd") << "KWD" << kEnglish << "flat_kd"
                                    << "Flat (KWD)";
    QTest::newRow("KWD en total_kwd") << "KWD" << kEnglish << "total_kwd"
                                      << "Total (KWD)";
    // The English text has no space before the bracket while its Arabic counterpart has one. Both
    // are compared exactly.
    QTest::newRow("KWD en amt_kd") << "KWD" << kEnglish << "amt_kd"
                                   << "AMT(KWD)";
    QTest::newRow("KWD ar kd") << "KWD" << kArabic << "kd"
                               << "KWD";
    QTest::newRow("KWD ar flat_kd") << "KWD" << kArabic << "flat_kd"
                                    << "ثابت (KWD)";
    QTest::newRow("KWD ar total_kwd") << "KWD" << kArabic << "total_kwd"
                                      << "المجموع (KWD)";
    QTest::newRow("KWD ar amt_kd") << "KWD" << kArabic << "amt_kd"
                                   << "المبلغ (KWD)";
    QTest::newRow("SAR en kd") << "SAR" << kEnglish << "kd"
                               << "SAR";
    QTest::newRow("SAR en flat_kd") << "SAR" << kEnglish << "flat_kd"
                                    << "Flat (SAR)";
    // The key keeps its name whatever the currency is: total_kwd holds "Total (SAR)" when the code
    // is SAR.
    QTest::newRow("SAR en total_kwd") << "SAR" << kEnglish << "total_kwd"
                                      << "Total (SAR)";
    QTest::newRow("SAR en amt_kd") << "SAR" << kEnglish << "amt_kd"
                                   << "AMT(SAR)";
    QTest::newRow("SAR ar kd") << "SAR" << kArabic << "kd"
                               << "SAR";
    QTest::newRow("SAR ar flat_kd") << "SAR" << kArabic << "flat_kd"
                                    << "ثابت (SAR)";
    QTest::newRow("SAR ar total_kwd") << "SAR" << kArabic << "total_kwd"
                                      << "المجموع (SAR)";
    QTest::newRow("SAR ar amt_kd") << "SAR" << kArabic << "amt_kd"
                                   << "المبلغ (SAR)";
}

void TestAppTranslations::currencyTexts() {
    QFETCH(QString, code);
    QFETCH(QString, locale);
    QFETCH(QString, key);
    QFETCH(QString, text);
    // The live patch and a fresh table must never disagree.
    const auto patch = AppTranslations::currencyTexts(locale, code);
    // The rows name four keys for each locale and code, so with this size the patch can hold those
    // four and nothing else.
    QCOMPARE(patch.size(), 4);
    QCOMPARE(patch.value(key), text);
    QCOMPARE(AppTranslations::keys(code).value(locale).value(key), text);
}

// A locale without texts gives an empty patch and does not fall back to English.
void TestAppTranslations::unknownLocaleHasNoCurrencyTexts() {
    QVERIFY(AppTranslations::currencyTexts(QStringLiteral("fr_FR"), QStringLiteral("KWD")).isEmpty());
}

// Checks one direction only. The other does not hold, because englishOnlyKeys names English keys
// that Arabic lacks.
void TestAppTranslations::arabicKeysAreEnglishKeys() {
    const auto table = AppTranslations::keys(QStringLiteral("KWD"));
    const auto english = table.value(kEnglish);
    const auto arabic = table.value(kArabic);
    for (auto it = arabic.cbegin(); it != arabic.cend(); ++it)
        QVERIFY2(english.contains(it.key()), qPrintable(it.key()));
}

// Every Arabic text is written in Arabic letters but those the table keeps in English, which are
// the English text itself, and only those.
void TestAppTranslations::arabicTextsAreTranslated() {
    static const QRegularExpression arabicLetter(QStringLiteral("\\p{Arabic}"));
    const auto table = AppTranslations::keys(QStringLiteral("KWD"));
    const auto english = table.value(kEnglish);
    const auto arabic = table.value(kArabic);
    QSet<QString> asEnglish;
    for (auto it = arabic.cbegin(); it != arabic.cend(); ++it) {
        // One Arabic letter is enough to count as translated, so a mixed text such as "ثابت (KWD)"
        // passes here.
        if (it.value().contains(arabicLetter))
            continue;
        // A text without Arabic letters must be the English one, so a text in some third form
        // fails at once. n_a gets here as well: its empty text has no letters, equals the empty
        // English text, and so the key belongs in kArabicAsEnglish.
        QCOMPARE(it.value(), english.value(it.key()));
        asEnglish.insert(it.key());
    }
    // Fails in both directions: for a new text left in English and for a listed key that has since
    // been translated. Either change needs kArabicAsEnglish to be edited too.
    QCOMPARE(asEnglish, kArabicAsEnglish);
}

void TestAppTranslations::arabicTextsUseArabicPunctuation() {
    const auto arabic = AppTranslations::keys(QStringLiteral("KWD")).value(kArabic);
    for (auto it = arabic.cbegin(); it != arabic.cend(); ++it) {
        const QString &text = it.value();
        // A Latin comma fails wherever it stands, even between the digits of a number. The message
        // carries key and text because a loop, unlike a data row, gives the failure no name.
        QVERIFY2(!text.contains(u'?') && !text.contains(u','),
                 qPrintable(it.key() + QStringLiteral(": ") + text));
    }
}

// The tables need no window system, so a core application is enough. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestAppTranslations)
#include "test_app_translations.moc"
