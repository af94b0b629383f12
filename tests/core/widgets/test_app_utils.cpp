/*
 * Checks the text helpers of AppUtils: date and time formatting, the reading of addon texts, the
 * tablet test and the way QML reaches them. Date input falls into two groups, instants that are
 * converted to the local zone and known layouts that are local already, and what fits neither
 * comes back as text. The same program is meant to run under several time zones, so the instant
 * rows carry one expected text for each zone and currentZone() picks the one to compare. init()
 * restores language and locale, which one test changes.
 */
#include "core/widgets/app_utils.h"
#include "kit/translator.h"
#include "support/core_qml_modules.h"
#include "support/test_support.h"

#include <QDateTime>
#include <QLocale>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>

namespace {

// The zones this program runs under (ctest sets TZ); each zone-dependent row names its text for each.
enum class Zone { Utc, Kuwait, NewYork };

// A missing or different TZ value counts as UTC. zoneIsInForce() then fails if the local time
// really in use has another offset.
Zone currentZone() {
    const QString tz = qEnvironmentVariable("TZ");
    if (tz == QLatin1String("Asia/Kuwait"))
        return Zone::Kuwait;
    if (tz == QLatin1String("America/New_York"))
        return Zone::NewYork;
    return Zone::Utc;
}

// Seconds east of UTC in January: 3 * 3600 = 10800 for Kuwait and -5 * 3600 = -18000 for New York.
// New York is an hour closer to UTC in summer, so this fits winter dates only.
int expectedWinterOffset(Zone zone) {
    switch (zone) {
    case Zone::Kuwait:
        return 3 * 3600;
    case Zone::NewYork:
        return -5 * 3600;
    case Zone::Utc:
        break;
    }
    return 0;
}

// U+202A and U+202C cannot be seen in a text, so they are built from their code points. The
// display form puts them around the date to keep it left to right within Arabic text.
const QString kLtrEmbedding = QString(QChar(0x202A));
const QString kPopDirection = QString(QChar(0x202C));

} // namespace

class TestAppUtils : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // englishNamesInArabic() changes both the language and the default locale, and neither may
        // leak into the next test.
        testing_support::resetKit();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // Compares the offset that Qt really applies with the one the TZ name promises. If this fails,
    // the zone-dependent rows below say nothing about AppUtils.
    void zoneIsInForce() {
        const QDateTime noon(QDate(2025, 1, 15), QTime(12, 0), Qt::UTC);
        QCOMPARE(noon.toLocalTime().offsetFromUtc(), expectedWinterOffset(currentZone()));
    }

    void isTablet_data() {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("height");
        QTest::addColumn<bool>("tablet");
        // The shorter side decides, and 600 is still a tablet. That is why 1024 x 599.9 fails
        // although its width is ample, and turning the device changes nothing.
        QTest::newRow("600 x 1024") << 600.0 << 1024.0 << true;
        QTest::newRow("599 x 1024") << 599.0 << 1024.0 << false;
        QTest::newRow("landscape 1024 x 600") << 1024.0 << 600.0 << true;
        QTest::newRow("landscape 1024 x 599.9") << 1024.0 << 599.9 << false;
    }

    void isTablet() {
        QFETCH(qreal, width);
        QFETCH(qreal, height);
        QFETCH(bool, tablet);
        QCOMPARE(AppUtils::isTablet(width, height), tablet);
    }

    // Instants: UTC unless the text carries an offset, always shown in the local zone.
    void instantsShowInLocalTime_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("utc");
        QTest::addColumn<QString>("kuwait");
        QTest::addColumn<QString>("newYork");
        // Without an offset the text is taken as UTC: 10:30 becomes 13:30 in Kuwait, three hours
        // ahead, and 05:30 in New York, five hours behind in winter.
        QTest::newRow("blank-separated text is UTC") << "2025-01-15 10:30:00"
                                                     << "hh:mm:ss a"
                                                     << "10:30:00 AM"
                                                     << "01:30:00 PM"
                                                     << "05:30:00 AM";
        QTest::newRow("T-separated text without offset is UTC") << "2025-01-15T10:30:00"
                                                                << "HH:mm"
                                                                << "10:30"
                                                                << "13:30"
                                                                << "05:30";
        QTest::newRow("minutes only") << "2025-01-15 10:30"
                                      << "HH:mm:ss"
                                      << "10:30:00"
                                      << "13:30:00"
                                      << "05:30:00";
        // The offset is taken off first: 10:30 at +03:00 is 07:30 UTC, which is 10:30 again in
        // Kuwait and 02:30 in New York.
        QTest::newRow("plus offset") << "2025-01-15T10:30:00+03:00"
                                     << "dd MMM yyyy, hh:mm:ss a"
                                     << "15 Jan 2025, 07:30:00 AM"
                                     << "15 Jan 2025, 10:30:00 AM"
                                     << "15 Jan 2025, 02:30:00 AM";
        QTest::newRow("plus offset with blank separator") << "2025-01-15 10:30:00+0300"
                                                          << "HH:mm"
                                                          << "07:30"
                                                          << "10:30"
                                                          << "02:30";
        // The minus of the offset must not be mistaken for a hyphen of the date. 10:30 at -0500 is
        // 15:30 UTC, so New York shows the hour it was given.
        QTest::newRow("trailing minus offset without colon") << "2025-01-15T10:30:00-0500"
                                                             << "hh:mm:ss a"
                                                             << "03:30:00 PM"
                                                             << "06:30:00 PM"
                                                             << "10:30:00 AM";
        QTest::newRow("trailing minus offset with colon") << "2025-01-15T10:30:00-05:00"
                                                          << "HH:mm"
                                                          << "15:30"
                                                          << "18:30"
                                                          << "10:30";
        // 22:30 plus three hours is 01:30 on the next day, so the date has to be formatted after
        // the conversion, not before.
        QTest::newRow("Z crosses midnight in Kuwait") << "2025-01-15T22:30:00Z"
                                                      << "dd/MMM/yyyy"
                                                      << "15/Jan/2025"
                                                      << "16/Jan/2025"
                                                      << "15/Jan/2025";
        // Six digits of fraction are cut to the three that are shown, .123456 to .123. Going back
        // five hours from 02:00 lands on 21:00 of the day before.
        QTest::newRow("fraction of a second, back a day in New York") << "2025-01-15T02:00:00.123456Z"
                                                                      << "dd/MMM/yyyy HH:mm:ss.SSS"
                                                                      << "15/Jan/2025 02:00:00.123"
                                                                      << "15/Jan/2025 05:00:00.123"
                                                                      << "14/Jan/2025 21:00:00.123";
        // In July New York is four hours behind, so 12:00 becomes 08:00. An offset fixed at the
        // winter value would give 07:00.
        QTest::newRow("summer time in New York") << "2025-07-01 12:00:00"
                                                 << "hh:mm a"
                                                 << "12:00 PM"
                                                 << "03:00 PM"
                                                 << "08:00 AM";
        // The backslash and the outer blanks are removed before the text is read; left in place,
        // they would make it unreadable.
        QTest::newRow("escaped slashes and padding around an instant") << "  2025-01-15 10:30:00\\ "
                                                                       << "yyyy-MM-dd HH:mm"
                                                                       << "2025-01-15 10:30"
                                                                       << "2025-01-15 13:30"
                                                                       << "2025-01-15 05:30";
        // The word display in the pattern column is a marker for the test body, which then calls
        // formatDateTimeForDisplay() instead of passing a pattern.
        QTest::newRow("display form")
            << "2025-01-15 10:30:00"
            << "display" << kLtrEmbedding + "15 Jan 2025, 10:30:00 AM" + kPopDirection
            << kLtrEmbedding + "15 Jan 2025, 01:30:00 PM" + kPopDirection
            << kLtrEmbedding + "15 Jan 2025, 05:30:00 AM" + kPopDirection;
    }

    void instantsShowInLocalTime() {
        QFETCH(QString, input);
        QFETCH(QString, pattern);
        QFETCH(QString, utc);
        QFETCH(QString, kuwait);
        QFETCH(QString, newYork);
        const QString expected = currentZone() == Zone::Kuwait    ? kuwait
                                 : currentZone() == Zone::NewYork ? newYork
                                                                  : utc;
        const QString shown = pattern == QLatin1String("display") ? AppUtils::formatDateTimeForDisplay(input)
                                                                  : AppUtils::formatDateTime(input, pattern);
        QCOMPARE(shown, expected);
    }

    // The known layouts are local time already: the same text in every zone.
    void knownLayoutsAreLocalTime_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // The numbers in the row names tell the layouts apart. AM and PM are resolved on reading,
        // so 01:05:09 PM comes out as 13:05:09.
        QTest::newRow("1 dd/MMM/yyyy hh:mm:ss a") << "15/Jan/2025 01:05:09 PM"
                                                  << "2025-01-15 13:05:09";
        QTest::newRow("2 dd/MMM/yyyy hh:mm a") << "15/Jan/2025 01:05 PM"
                                               << "2025-01-15 13:05:00";
        // The C++ text holds a backslash before each slash, as JSON may escape it, and the layout
        // must match once these are gone.
        QTest::newRow("2 with escaped slashes") << "15\\/Jan\\/2025 10:30 AM"
                                                << "2025-01-15 10:30:00";
        QTest::newRow("3 dd/MMM/yyyy HH:mm:ss") << "15/Jan/2025 13:05:09"
                                                << "2025-01-15 13:05:09";
        QTest::newRow("4 dd/MMM/yyyy HH:mm") << "15/Jan/2025 13:05"
                                             << "2025-01-15 13:05:00";
        QTest::newRow("5 dd MMM yyyy, hh:mm:ss a") << "15 Jan 2025, 01:05:09 PM"
                                                   << "2025-01-15 13:05:09";
        QTest::newRow("6 dd MMM yyyy, hh:mm a") << "15 Jan 2025, 01:05 PM"
                                                << "2025-01-15 13:05:00";
        QTest::newRow("7 dd MMM yyyy hh:mm:ss a") << "15 Jan 2025 01:05:09 PM"
                                                  << "2025-01-15 13:05:09";
        QTest::newRow("8 dd MMM yyyy hh:mm a") << "15 Jan 2025 01:05 PM"
                                               << "2025-01-15 13:05:00";
        QTest::newRow("9 dd-MMM-yyyy hh:mm:ss a") << "15-Jan-2025 01:05:09 PM"
                                                  << "2025-01-15 13:05:09";
        QTest::newRow("10 dd-MMM-yyyy hh:mm a") << "15-Jan-2025 01:05 PM"
                                                << "2025-01-15 13:05:00";
        // One-digit month and day make the difference: this text is local time, while the same
        // form with two digits is an instant in UTC, as in the rows above.
        QTest::newRow("11 yyyy-MM-dd HH:mm:ss, one-digit fields") << "2025-1-5 13:05:09"
                                                                  << "2025-01-05 13:05:09";
        // The AM or PM also makes this a local time, although the date part looks like that of a
        // UTC instant.
        QTest::newRow("12 yyyy-MM-dd hh:mm:ss a") << "2025-01-15 01:05:09 PM"
                                                  << "2025-01-15 13:05:09";
        // On the 12-hour clock 12 AM is hour 0 and 12 PM is hour 12, so adding twelve for each PM
        // would be wrong.
        QTest::newRow("midnight is 12 AM") << "15/Jan/2025 12:05 AM"
                                           << "2025-01-15 00:05:00";
        QTest::newRow("noon is 12 PM") << "15/Jan/2025 12:05 PM"
                                       << "2025-01-15 12:05:00";
        QTest::newRow("one-digit day and hour") << "5 Jan 2025, 1:05 PM"
                                                << "2025-01-05 13:05:00";
    }

    void knownLayoutsAreLocalTime() {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        // The output pattern shows all fields, so layouts without seconds can be seen to give 00
        // for them.
        QCOMPARE(AppUtils::formatDateTime(input, "yyyy-MM-dd HH:mm:ss"), expected);
    }

    void unreadableTexts_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        QTest::newRow("null") << QString() << "dd/MMM/yyyy"
                              << "";
        QTest::newRow("empty") << ""
                               << "dd/MMM/yyyy"
                               << "";
        QTest::newRow("word comes back") << "tomorrow"
                                         << "dd/MMM/yyyy"
                                         << "tomorrow";
        // What comes back is the cleaned text, not the raw one: outer blanks and backslashes are
        // gone, while the slash after the last backslash stays.
        QTest::newRow("cleaned word comes back") << " to\\morrow\\/ "
                                                 << "dd/MMM/yyyy"
                                                 << "tomorrow/";
        QTest::newRow("only blanks") << "   "
                                     << "dd/MMM/yyyy"
                                     << "";
        // A day that does not exist is refused; it is not carried over into March.
        QTest::newRow("no such day") << "2025-02-30 10:00:00"
                                     << "dd/MMM/yyyy"
                                     << "2025-02-30 10:00:00";
        QTest::newRow("hour 25") << "15/Jan/2025 25:00"
                                 << "dd/MMM/yyyy"
                                 << "15/Jan/2025 25:00";
        // 13 does not exist on the 12-hour clock, and the layouts with a 24-hour clock have no
        // room for PM.
        QTest::newRow("13 PM") << "15/Jan/2025 13:05 PM"
                               << "dd/MMM/yyyy"
                               << "15/Jan/2025 13:05 PM";
        // A time of day is required, so a date alone is returned as it came, even though the
        // pattern asks for no time.
        QTest::newRow("date without time") << "2025-01-15"
                                           << "dd/MMM/yyyy"
                                           << "2025-01-15";
        QTest::newRow("full month name is no known layout") << "15 January 2025, 10:30 AM"
                                                            << "dd/MMM/yyyy"
                                                            << "15 January 2025, 10:30 AM";
        // The whole text has to fit the layout; a good beginning is not enough.
        QTest::newRow("trailing text") << "15/Jan/2025 10:30 AM later"
                                       << "dd/MMM/yyyy"
                                       << "15/Jan/2025 10:30 AM later";
        // A bad pattern takes another way out than a bad date. Escaped slashes become plain ones,
        // but the outer blanks and the backslash in A\M stay, whereas an unreadable date returns
        // the cleaned text.
        QTest::newRow("invalid pattern gives the input with slashes only") << " 15\\/Jan\\/2025 10:30 A\\M "
                                                                           << "QQQ yyyy"
                                                                           << " 15/Jan/2025 10:30 A\\M ";
        // The date could be read here; the open quote alone makes the pattern invalid and brings
        // the input back.
        QTest::newRow("unclosed quote in pattern") << "15/Jan/2025 10:30 AM"
                                                   << "'at HH"
                                                   << "15/Jan/2025 10:30 AM";
        QTest::newRow("display of null") << QString() << "display"
                                         << "";
        QTest::newRow("display of empty") << ""
                                          << "display"
                                          << "";
        QTest::newRow("display of blanks") << "  "
                                           << "display"
                                           << "";
        // A text that is no date still gets the direction marks, while the empty results above
        // come back without them.
        QTest::newRow("display of a word") << "tomorrow"
                                           << "display" << kLtrEmbedding + "tomorrow" + kPopDirection;
    }

    void unreadableTexts() {
        QFETCH(QString, input);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        const QString shown = pattern == QLatin1String("display") ? AppUtils::formatDateTimeForDisplay(input)
                                                                  : AppUtils::formatDateTime(input, pattern);
        QCOMPARE(shown, expected);
    }

    // Output patterns in the usual letters, on a local-time text so every zone agrees.
    void outputPatterns_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        // One evening and one midnight are enough to tell the hour letters apart: 20 against 8,
        // and 0 against 12 and 24.
        const QString evening = QStringLiteral("05/Mar/2025 20:07:09");
        const QString midnight = QStringLiteral("05/Mar/2025 00:07:09");
        QTest::newRow("receipt date") << evening << "dd/MMM/yyyy"
                                      << "05/Mar/2025";
        QTest::newRow("receipt time") << evening << "hh:mm:ss a"
                                      << "08:07:09 PM";
        // The lower-case letters mean the 12-hour clock even with no AM or PM beside them, so 20
        // becomes 08. Qt's own hh would give 20 here.
        QTest::newRow("12-hour without am/pm") << evening << "hh:mm"
                                               << "08:07";
        // The reverse case: HH keeps to 24 hours although an AM or PM mark follows.
        QTest::newRow("24-hour beside am/pm") << evening << "HH:mm a"
                                              << "20:07 PM";
        // A single y writes the full year, not one digit of it.
        QTest::newRow("unpadded fields") << evening << "h:m:s d/M/y"
                                         << "8:7:9 5/3/2025";
        // Midnight under each hour letter: h runs from 1 to 12 and gives 12, K from 0 to 11 gives
        // 0, k from 1 to 24 gives 24, and H from 0 to 23 gives 0, or 00 when doubled.
        QTest::newRow("midnight hours") << midnight << "h a K k H HH"
                                        << "12 AM 0 24 0 00";
        QTest::newRow("names") << evening << "EEE, EEEE d MMMM yy"
                               << "Wed, Wednesday 5 March 25";
        QTest::newRow("narrow month") << evening << "MMMMM"
                                      << "M";
        QTest::newRow("stand-alone month") << evening << "LLL"
                                           << "Mar";
        QTest::newRow("letters outside the alphabet are literal") << evening << "yyyy-MM-ddTHH:mm"
                                                                  << "2025-03-05T20:07";
        // Two quotes in a row stand for one quote, inside quoted text as well as outside it, so
        // ''a'' puts quotes around the PM.
        QTest::newRow("quoted text and quotes") << evening << "'at' h 'o''clock' ''a''"
                                                << "at 8 o'clock 'PM'";
        // The quoted letters mean something in Qt's own patterns, so they must stay quoted on the
        // way there. The next row checks the same for unquoted letters.
        QTest::newRow("quoted Qt letters stay text") << evening << "'dMy AP' HH"
                                                     << "dMy AP 20";
        QTest::newRow("Qt letters outside the alphabet stay text") << evening << "t A P"
                                                                   << "t A P";
        // In Qt's letters this is ddd followed by d. Simply joined they would read as dddd, the
        // full weekday name, and give Wednesday in place of Wed5.
        QTest::newRow("weekday then day do not merge") << evening << "Ed"
                                                       << "Wed5";
        // Both letters write the month, 3 each, so 33 is right. Joined into one MM they would give
        // 03.
        QTest::newRow("month then stand-alone month do not merge") << evening << "ML"
                                                                   << "33";
        QTest::newRow("milliseconds") << evening << "ss.SSS"
                                      << "09.000";
        // Five letters ask for five digits, so the year is filled up with a zero in front.
        QTest::newRow("padded year") << evening << "yyyyy"
                                     << "02025";
        // An empty pattern is valid and writes nothing; it does not bring the input back as an
        // invalid one does.
        QTest::newRow("empty pattern") << evening << ""
                                       << "";
        // Era and zone letters make the whole pattern invalid, so the expected text is the input
        // itself, not the part that could be written.
        QTest::newRow("era is not written") << evening << "G yyyy" << evening;
        QTest::newRow("zone is not written") << evening << "HH:mm z" << evening;
    }

    void outputPatterns() {
        QFETCH(QString, input);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QCOMPARE(AppUtils::formatDateTime(input, pattern), expected);
    }

    void englishNamesInArabic() {
        // Both sources of Arabic are switched on, the language of the translator and the default
        // locale, and still the names, the digits and the AM or PM must come out in English.
        kit::Translator::instance().setLanguage("ar_SA");
        QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::SaudiArabia));
        QCOMPARE(AppUtils::formatDateTime("05/Mar/2025 08:07 PM", "EEEE dd MMMM yyyy, hh:mm a"),
                 QString("Wednesday 05 March 2025, 08:07 PM"));
        // The input has no seconds, and the display form adds them as 00.
        QCOMPARE(AppUtils::formatDateTimeForDisplay("15 Jan 2025 09:00 AM"),
                 kLtrEmbedding + "15 Jan 2025, 09:00:00 AM" + kPopDirection);
    }

    // An addon text is read in up to three ways: as a JSON list, as a JSON map, or as markup. The
    // first two fall back to markup when nothing usable is left. A list entry becomes one line
    // with title, price in three decimals and quantity.
    void addonLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("list: title and price, no quantity")
            << R"([{"title":"Cheese","price":0.5}])" << QStringList{"Cheese (0.500 X 1)"};
        // Either key of a pair will do, title or name, price or amount, qty or quantity. Numbers
        // may be texts with blanks around them, so " 2 " counts as 2.
        QTest::newRow("list: name, amount and quantity as texts")
            << R"([{"name":"Olives","amount":"1.25","quantity":" 2 "}])" << QStringList{"Olives (1.250 X 2)"};
        // A null counts as missing, so the second key is tried even though the first one is
        // present.
        QTest::newRow("list: null fields fall back to the other key")
            << R"([{"title":null,"name":"Jam","price":null,"amount":2,"qty":null,"quantity":3}])"
            << QStringList{"Jam (2.000 X 3)"};
        // A price of true is unreadable, just like the word free, and gives 0. The quantity 2.0 is
        // not accepted as a whole number and gives 1, where a plain 2 would be kept.
        QTest::newRow("list: unreadable price is 0, unreadable quantity 1")
            << R"([{"title":"Salt","price":"free","qty":"two"},{"title":"Oil","price":true,"qty":2.0}])"
            << QStringList{"Salt (0.000 X 1)", "Oil (0.000 X 1)"};
        // A number serves as a title, and the price is rounded, not cut: 1.23456 becomes 1.235.
        QTest::newRow("list: number title and many decimals")
            << R"([{"title":7,"price":1.23456,"qty":12}])" << QStringList{"7 (1.235 X 12)"};
        // A missing title drops the entry just as an empty one does. Of the eight elements just
        // Egg has both a title and a quantity of at least 1.
        QTest::newRow("list: skips non-maps, empty titles and quantities below 1")
            << R"(["x", 5, null, {"title":"","price":1}, {"price":1}, {"title":"Nuts","qty":0},
                  {"title":"Figs","qty":-1}, {"title":"Egg","qty":2,"price":0.25}])"
            << QStringList{"Egg (0.250 X 2)"};
        QTest::newRow("list: keeps order")
            << R"([{"title":"B"},{"title":"A"}])" << QStringList{"B (0.000 X 1)", "A (0.000 X 1)"};
        // With all entries dropped, the trimmed source text itself is shown as one line, so the
        // result is not empty.
        QTest::newRow("list: all quantities 0 falls to markup")
            << "  [{\"title\":\"Nuts\",\"qty\":0}]\n"
            << QStringList{"[{\"title\":\"Nuts\",\"qty\":0}]"};
        QTest::newRow("list: empty falls to markup") << "[]" << QStringList{"[]"};
        QTest::newRow("list: broken JSON falls to markup") << R"([{"title":)" << QStringList{R"([{"title":)"};
        // The text begins like a list but is not valid JSON as a whole. Read as markup it loses
        // its tags and is split at the break, which gives two lines.
        QTest::newRow("list: markup reading of a fallen list")
            << R"([{"title":"<b>x</b>","qty":0}]<br>[])" << QStringList{R"([{"title":"x","qty":0}])", "[]"};
        QTest::newRow("map: null and empty values dropped")
            << R"({"Size":"Large","Note":null})" << QStringList{"Size: Large"};
        // The order is that of the text, not of the alphabet, and 2 and 2.0 keep their forms. The
        // empty text under e is dropped, but the empty map under g is not; nested values are
        // written as compact JSON.
        QTest::newRow("map: keeps its order and number forms")
            << R"({"b":"x","a":2,"c":2.0,"d":true,"e":"","f":[1,"y"],"g":{}})"
            << QStringList{"b: x", "a: 2", "c: 2.0", "d: true", "f: [1,\"y\"]", "g: {}"};
        QTest::newRow("map: nothing left falls to markup")
            << R"({"Note":null})" << QStringList{R"({"Note":null})"};
        QTest::newRow("map: broken JSON falls to markup") << "{Size: Large}" << QStringList{"{Size: Large}"};
        QTest::newRow("markup: upper-case break with slash")
            << "Extra cheese<BR/>No onion &amp; garlic" << QStringList{"Extra cheese", "No onion & garlic"};
        // The ampersand is replaced first: &amp;lt; becomes &lt;, which then becomes <. In the
        // other order the result would stop at &lt;.
        QTest::newRow("markup: entities replace in order") << "&amp;lt;" << QStringList{"<"};
        // Upper case, a blank or a tab inside the break tag make no difference. The piece of
        // blanks between the first two breaks is dropped, and the blank left by &nbsp; is trimmed
        // away.
        QTest::newRow("markup: break forms, tags, entities, empty pieces")
            << "<b>Bold</b><br>  <br />&nbsp;<i>x</i>&quot;y&quot;&gt;<Br\t/>a&amp;b"
            << QStringList{"Bold", "x\"y\">", "a&b"};
        QTest::newRow("markup: plain text") << "  بدون بصل  " << QStringList{"بدون بصل"};
        // Nothing is left once the tags are gone, so the list is empty and does not hold one empty
        // line.
        QTest::newRow("markup: only tags") << "<p></p><br/>" << QStringList{};
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("blanks") << " \n\t " << QStringList{};
    }

    void addonLines() {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(AppUtils::parseAddonText(text), lines);
    }

    // Screens call these with values straight from models, null included.
    void reachableFromQml() {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        // In this raw string both backslashes reach QML, whose own escape leaves one before each
        // slash. Null and undefined are passed on purpose: they must arrive as empty text instead
        // of stopping the binding with an error.
        component.setData(R"(
            import QtQml
            import Valdrin.Core
            QtObject {
                property string nullDate: AppUtils.formatDateTime(null, "dd/MMM/yyyy")
                property string undefinedDisplay: AppUtils.formatDateTimeForDisplay(undefined)
                property string date: AppUtils.formatDateTime("15\\/Jan\\/2025 10:30 AM", "dd/MMM/yyyy hh:mm a")
                property var addons: AppUtils.parseAddonText(null)
                property var lines: AppUtils.parseAddonText("a<br>b")
                property bool tablet: AppUtils.isTablet(600, 1024)
            })",
                          QUrl());
        // Declared after the engine, so the object is destroyed before it. A failed creation gives
        // null, and the next line then reports the QML errors.
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("nullDate").toString(), QString());
        QCOMPARE(object->property("undefinedDisplay").toString(), QString());
        QCOMPARE(object->property("date").toString(), QString("15/Jan/2025 10:30 AM"));
        QCOMPARE(object->property("addons").toStringList(), QStringList());
        QCOMPARE(object->property("lines").toStringList(), (QStringList{"a", "b"}));
        QVERIFY(object->property("tablet").toBool());
    }
};

QTEST_MAIN(TestAppUtils)
#include "test_app_utils.moc"
