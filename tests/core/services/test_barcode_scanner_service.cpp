/*
 * Plays key events into a real window and checks what the barcode scanner makes of them. Helpers
 * build presses and releases with native scan codes and rising timestamps, while a virtual clock
 * sets the gaps that tell a scanner's burst from typing. Three results are compared: the presses
 * that still reached the window, the codes the registered handlers were asked for, and the notice
 * shown when none knows the code. The window lives for the whole run; the scanner and the fake
 * handlers are registered anew by init() for each test.
 */
#include "core/localization/app_translations.h"
#include "core/services/barcode_scanner_service.h"
#include "core/services/scanned_barcode_handler.h"
#include "kit/navigator.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "kit/translator.h"
#include "support/core_qml_modules.h"
#include "support/test_support.h"
#include "support/virtual_clock.h"

#include <QKeyEvent>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

using namespace std::chrono_literals;

namespace fake {

// Records what the scanner asks and answers as told.
class RecordingHandler : public kit::Controller, public ScannedBarcodeHandler {
    Q_OBJECT
public:
    // Stores the code and the toast flag in one string, so "123|quiet" checks both. The answer
    // comes from knows: true means the code was found and ends the search for a handler.
    QCoro::Task<bool> processScannedBarcode(QString code, bool showErrorToast) override {
        lookups.append(code + (showErrorToast ? "|toast" : "|quiet"));
        co_return knows;
    }
    QString searchQuery() const override { return query; }
    // Updates query as well, so that searchQuery() afterwards reports the new text as a real
    // search box would.
    void searchProducts(QString text) override {
        searches.append(text);
        query = text;
    }

    bool knows = false;
    QString query;
    QStringList lookups;
    QStringList searches;
};

// Two features' controllers; the scanner knows them only as the interface they are declared under.
class CartEngine : public RecordingHandler {
    Q_OBJECT
};
// Adds nothing to its base, but has to be a type of its own because the registry stores, declares
// and removes controllers by type.
class Garments : public RecordingHandler {
    Q_OBJECT
};

} // namespace fake

namespace {

// Set-1 / evdev codes; the X11 scan code is 8 more.
constexpr quint32 xcb(quint32 evdev) {
    // Key 1 has evdev code 2, for example, and so arrives as 10.
    return evdev + 8;
}

// Gives the scan code of a digit or Latin letter in either case. Other characters, such as the
// full stop, give 0, and the scanner then has only the event's text to go by.
quint32 scanCodeOf(QChar c) {
    static const QHash<QChar, quint32> codes = [] {
        QHash<QChar, quint32> table;
        // 0 stands last because its key follows 9: 1 has code 2, 9 has 10 and 0 has 11.
        const QString digits = "1234567890";
        for (int i = 0; i < digits.size(); ++i)
            table.insert(digits[i], xcb(2 + i));
        const QString rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
        // Codes run on within a row, so the first key is enough: a is 30 and d, two keys on, is
        // 32.
        const quint32 starts[] = {16, 30, 44};
        for (int r = 0; r < 3; ++r)
            for (int i = 0; i < rows[r].size(); ++i)
                table.insert(rows[r][i], xcb(starts[r] + i));
        return table;
    }();
    return codes.value(c.toLower(), 0);
}

// Keypad digits by evdev code, 0 to 9.
constexpr quint32 kKeypad[] = {82, 79, 80, 81, 75, 76, 77, 71, 72, 73};

// Counts the key presses that the scanner let through to the window.
class PassedKeys : public QObject {
public:
    int presses = 0;
    // Sits on the window, so a key the scanner consumed is not counted. Returning false lets the
    // others go on to the focused field.
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::KeyPress)
            ++presses;
        return false;
    }
};

} // namespace

class TestBarcodeScannerService : public QObject {
    Q_OBJECT

    std::unique_ptr<VirtualClock> m_clock;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // Not owned: the window is the engine's root object and the field lies inside it, so both
    // pointers hold as long as m_engine does.
    QQuickWindow *m_window = nullptr;
    QQuickItem *m_field = nullptr;
    PassedKeys m_passed;
    // These three are registered in init() and must not be used after a reset of the kit or their
    // removal from the registry.
    fake::CartEngine *m_order = nullptr;
    fake::Garments *m_garments = nullptr;
    BarcodeScannerService *m_scanner = nullptr;
    // Rises with each event sent, so that two presses of the same key are never taken for one
    // event delivered twice.
    ulong m_stamp = 1000;
    // Where the keys go: the main window unless a test says otherwise.
    QWindow *m_keysTo = nullptr;

    // Delivers one event at once, without going through the platform. The virtual key and native
    // modifiers are 0, so the scanner can judge only by key, text, scan code and modifiers.
    void send(QEvent::Type type, int key, const QString &text, quint32 scanCode,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(type, key, modifiers, scanCode, 0, 0, text);
        event.setTimestamp(m_stamp++);
        QCoreApplication::sendEvent(m_keysTo ? m_keysTo : m_window, &event);
    }
    void click(int key, const QString &text, quint32 scanCode,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        send(QEvent::KeyPress, key, text, scanCode, modifiers);
        send(QEvent::KeyRelease, key, text, scanCode, modifiers);
    }
    // The key is looked up in upper case, as Qt names letter keys, while the text keeps the case
    // of the character.
    void type(QChar c) { click(QKeySequence(QString(c.toUpper()))[0].key(), QString(c), scanCodeOf(c)); }
    // An empty terminator sends nothing, which leaves the burst to end by its timeout.
    void terminate(const QString &terminator) {
        if (terminator == "tab")
            click(Qt::Key_Tab, "\t", xcb(15));
        else if (terminator == "enter")
            click(Qt::Key_Return, "\r", xcb(28));
    }
    // Enters a character by its number: the keypad digits carry no text of their own, and the
    // character is formed when Alt is released. For "65" the keys are Alt down, 6, 5, Alt up,
    // giving A.
    void altCode(const QString &digits) {
        send(QEvent::KeyPress, Qt::Key_Alt, {}, xcb(56), Qt::AltModifier);
        for (QChar d : digits)
            click(Qt::Key_0 + d.digitValue(), {}, xcb(kKeypad[d.digitValue()]),
                  Qt::AltModifier | Qt::KeypadModifier);
        send(QEvent::KeyRelease, Qt::Key_Alt, {}, xcb(56));
    }
    // A scanner's burst: the code at 10 ms a key, then the terminator, and its dispatch.
    void scan(const QString &code, const QString &terminator) {
        for (QChar c : code) {
            type(c);
            m_clock->advance(10ms);
        }
        terminate(terminator);
        // The lookup runs from the event loop, so without this the handlers would not have been
        // asked yet.
        QCoreApplication::processEvents();
    }
    // Compares the whole English message, so it needs the translations that init() installs.
    int noticesFor(const QString &code) const {
        int count = 0;
        for (const kit::Notice &notice : kit::Notices::instance().shown()) {
            if (notice.message == "Barcode \"" + code + "\" not found")
                ++count;
        }
        return count;
    }

private slots:
    void initTestCase() {
        // The clock is set up before the window and the scanner, so nothing starts on real time.
        m_clock = std::make_unique<VirtualClock>();
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/"));
        // The field sits inside the listener and counts its accepted signals, which shows whether
        // an Enter got through to it.
        m_engine->loadData(R"(
            import QtQuick
            import QtQuick.Controls
            import Valdrin.Core
            Window {
                visible: true; width: 400; height: 300
                GlobalBarcodeListener {
                    anchors.fill: parent
                    TextField {
                        objectName: "field"; width: 200
                        property int accepts: 0
                        onAccepted: accepts++
                    }
                }
            })");
        QVERIFY(!m_engine->rootObjects().isEmpty());
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_window->requestActivate();
        // An item gets active focus only in an active window, and the tests with a focused field
        // rely on that.
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        m_field = m_window->findChild<QQuickItem *>("field");
        QVERIFY(m_field);
        m_window->installEventFilter(&m_passed);
    }

    void init() {
        testing_support::resetKit();
        kit::Translator::instance().install(AppTranslations::keys("KWD"), "en_US");
        // The scanner is registered before the handlers, so it has to find them when a code
        // arrives and not when it is created.
        m_scanner = kit::Registry::instance().put(new BarcodeScannerService, true);
        auto &registry = kit::Registry::instance();
        m_order = registry.put(new fake::CartEngine);
        m_garments = registry.put(new fake::Garments);
        // The order of these two declarations is the order of asking: CartEngine first, then
        // Garments.
        registry.implement<ScannedBarcodeHandler, fake::CartEngine>();
        registry.implement<ScannedBarcodeHandler, fake::Garments>();
        m_field->setProperty("text", QString());
        m_field->setProperty("accepts", 0);
        // The window is shared, so a field left focused by one test would change how many keys
        // pass in the next.
        m_field->setFocus(false);
        QVERIFY(!m_field->hasActiveFocus());
        m_passed.presses = 0;
        // A pause longer than any burst gap between test functions.
        m_clock->advance(1s);
    }

    void cleanup() { testing_support::resetKit(); }

    void keySequences_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("withHandlers");
        QTest::addColumn<bool>("focusField");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<int>("pauseBeforeEndMs");
        QTest::addColumn<QString>("terminator");
        QTest::addColumn<int>("settleMs");
        QTest::addColumn<int>("passed");
        QTest::addColumn<QString>("fieldText");
        QTest::addColumn<QString>("dispatched");

        // Nine presses go in. The first two pass before the burst is recognised; the other six
        // digits and the Tab are consumed, yet the code is complete.
        QTest::newRow("scanner, nothing focused: 2 pass, the rest and Tab consumed")
            << "/dashboard" << true << false << "12345678" << 20 << 20 << "tab" << 0 << 2 << ""
            << "12345678";
        // With a field focused the scanner waits longer: four digits reach the field before it
        // starts to consume.
        QTest::newRow("scanner into a field: 4 reach it")
            << "/dashboard" << true << true << "12345678" << 20 << 20 << "tab" << 0 << 4 << "1234"
            << "12345678";
        // This row and the next enclose the limit: at 149 ms nothing has been sent, at 150 ms the
        // code is out.
        QTest::newRow("no terminator: not yet 149 ms after the last key")
            << "/dashboard" << true << false << "abc123" << 15 << 0 << "" << 149 << 2 << ""
            << "";
        QTest::newRow("no terminator: dispatched 150 ms after the last key")
            << "/dashboard" << true << false << "abc123" << 15 << 0 << "" << 150 << 2 << ""
            << "abc123";
        // The pause empties the burst, so the Enter has nothing to end and counts as the third
        // passed key.
        QTest::newRow("two keys then 350 ms quiet: dropped, the later Enter passes")
            << "/dashboard" << true << false << "ab" << 20 << 350 << "enter" << 0 << 3 << ""
            << "";
        // At 120 ms a key this is a person typing, so all five letters and the Enter belong to the
        // field.
        QTest::newRow("typing into a field: rejected, Enter reaches the field")
            << "/dashboard" << true << true << "abcde" << 120 << 120 << "enter" << 0 << 6 << "abcde"
            << "";
        // The same slow pace is accepted when no field could have wanted the text: the letters
        // pass, but the Enter is consumed and ends the code.
        QTest::newRow("typing with nothing focused: dispatched")
            << "/dashboard" << true << false << "abcde" << 120 << 120 << "enter" << 0 << 5 << ""
            << "abcde";
        // Fast enough, but two characters are too short for a code, so the Enter passes as well.
        QTest::newRow("two characters and Enter: rejected")
            << "/dashboard" << true << false << "12" << 10 << 10 << "enter" << 0 << 3 << ""
            << "";
        // All nine presses pass, eight digits and the Tab, because the scanner stays out of the
        // way on this route.
        QTest::newRow("sign-in screen: nothing consumed")
            << "/login-view" << true << false << "12345678" << 20 << 20 << "tab" << 0 << 9 << ""
            << "";
        QTest::newRow("no handler registered: nothing consumed")
            << "/dashboard" << false << false << "12345678" << 20 << 20 << "tab" << 0 << 9 << ""
            << "";
    }

    void keySequences() {
        QFETCH(QString, route);
        QFETCH(bool, withHandlers);
        QFETCH(bool, focusField);
        QFETCH(QString, typed);
        QFETCH(int, gapMs);
        QFETCH(int, pauseBeforeEndMs);
        QFETCH(QString, terminator);
        QFETCH(int, settleMs);
        QFETCH(int, passed);
        QFETCH(QString, fieldText);
        QFETCH(QString, dispatched);

        // The current route decides whether the scanner listens, so it has to be pushed before the
        // first key.
        kit::Navigator::instance().setRoutes({{route, QUrl("qrc:/none.qml"), {}}});
        QVERIFY(kit::Navigator::instance().push(route));
        if (!withHandlers) {
            // init() has registered both handlers, so they are removed again; the pointers are
            // cleared because they are no longer valid.
            kit::Registry::instance().remove<fake::CartEngine>(true);
            kit::Registry::instance().remove<fake::Garments>(true);
            m_order = nullptr;
            m_garments = nullptr;
        } else {
            // A search text that is already there makes its clearing after the scan visible.
            m_order->query = "latte";
        }
        if (focusField) {
            m_field->forceActiveFocus();
            QVERIFY(m_field->hasActiveFocus());
        }

        // The gap lies between keys only, so pauseBeforeEndMs alone sets the time from the last
        // key to the terminator.
        for (int i = 0; i < typed.size(); ++i) {
            if (i > 0)
                m_clock->advance(std::chrono::milliseconds(gapMs));
            type(typed[i]);
        }
        m_clock->advance(std::chrono::milliseconds(pauseBeforeEndMs));
        terminate(terminator);
        m_clock->advance(std::chrono::milliseconds(settleMs));
        QCoreApplication::processEvents();

        QCOMPARE(m_passed.presses, passed);
        QCOMPARE(m_field->property("text").toString(), fieldText);
        // Enter either ends a code or is accepted by the field, never both.
        if (terminator == "enter" && focusField)
            QCOMPARE(m_field->property("accepts").toInt(), dispatched.isEmpty() ? 1 : 0);
        if (!withHandlers)
            return;
        // Neither handler knows the code, so both are asked for it, once each.
        const QStringList expected =
            dispatched.isEmpty() ? QStringList() : QStringList{dispatched + "|quiet"};
        QCOMPARE(m_order->lookups, expected);
        QCOMPARE(m_garments->lookups, expected);
        QCOMPARE(noticesFor(dispatched), dispatched.isEmpty() ? 0 : 1);
        if (dispatched.isEmpty()) {
            QCOMPARE(m_order->searches, QStringList());
        } else {
            // The burst's first keys may have gone into the search box: it is emptied.
            QCOMPARE(m_order->searches, QStringList{""});
            // A dispatched code also takes the focus away from the field it was typed into.
            QVERIFY(!m_field->hasActiveFocus());
        }
    }

    // Two handlers are asked and both decline, but the user sees a single notice, shown after the
    // last answer.
    void unknownCodeShowsOneRedNoticeForTwoSeconds() {
        scan("96385074", "enter");
        QCOMPARE(int(kit::Notices::instance().shown().size()), 1);
        const kit::Notice &notice = kit::Notices::instance().shown().front();
        QCOMPARE(notice.title, QString("Not Found"));
        QCOMPARE(notice.message, QString("Barcode \"96385074\" not found"));
        QCOMPARE(notice.background, QColor(Qt::red));
        QCOMPARE(notice.textColor, QColor(Qt::white));
        QCOMPARE(notice.position, kit::Notice::Position::Bottom);
        QCOMPARE(notice.durationMs, 2000);
    }

    // A true answer from the first handler ends the asking, so the second is not called and no
    // notice appears.
    void codeKnownToTheCartEngineGoesNoFurther() {
        m_order->knows = true;
        scan("4006381", "tab");
        QCOMPARE(m_order->lookups, QStringList{"4006381|quiet"});
        QCOMPARE(m_garments->lookups, QStringList());
        QVERIFY(kit::Notices::instance().shown().empty());
    }

    // A controller that is registered and could take codes, but is not declared as a handler, is
    // never asked; the declared ones are asked in the order of their declarations.
    void onlyDeclaredHandlersAreAskedInTheirOrder() {
        // Undoes the declarations made by init(), because this test needs an order of its own.
        testing_support::resetKit();
        auto &registry = kit::Registry::instance();
        m_scanner = registry.put(new BarcodeScannerService, true);
        m_order = registry.put(new fake::CartEngine);
        m_garments = registry.put(new fake::Garments);
        registry.implement<ScannedBarcodeHandler, fake::Garments>();
        scan("4006381", "tab");
        QCOMPARE(m_order->lookups, QStringList());
        QCOMPARE(m_garments->lookups, QStringList{"4006381|quiet"});

        // Keeps the second scan from being read as part of the first.
        m_clock->advance(1s);
        // Declared after Garments though registered before it, so Garments is still asked first
        // and the cart engine second.
        registry.implement<ScannedBarcodeHandler, fake::CartEngine>();
        m_order->knows = true;
        scan("5012345", "tab");
        QCOMPARE(m_garments->lookups, (QStringList{"4006381|quiet", "5012345|quiet"}));
        QCOMPARE(m_order->lookups, QStringList{"5012345|quiet"});
        QCOMPARE(noticesFor("5012345"), 0);
    }

    void altCodes_data() {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("dispatched");
        QTest::addColumn<int>("passed");
        // The count is the three Alt presses: the keypad digits and the final Enter are consumed.
        QTest::newRow("keypad 6 5 gives A") << QStringList{"65", "66", "67"} << "ABC" << 3;
        QTest::newRow("0 2 3 3 gives é") << QStringList{"0233", "49", "50"} << "é12" << 3;
        // Four codes mean four Alt presses, even though the first adds no character to the result.
        QTest::newRow("1 2 7 adds nothing, its release passes")
            << QStringList{"127", "65", "66", "67"} << "ABC" << 4;
        QTest::newRow("below 32 adds nothing") << QStringList{"31", "65", "66", "67"} << "ABC" << 4;
        // 1114112 is 0x110000, the first number after the last Unicode code point.
        QTest::newRow("past U+10FFFF adds nothing") << QStringList{"1114112", "65", "66", "67"} << "ABC" << 4;
        // 55357 is 0xD83D, half of a pair and no character by itself.
        QTest::newRow("a surrogate half adds nothing")
            << QStringList{"55357", "65", "66", "67"} << "ABC" << 4;
        // 128512 is U+1F600, which takes two QString units. With the A that makes three, so the
        // code is long enough although it shows only two characters.
        QTest::newRow("beyond the first plane: one character") << QStringList{"128512", "65"} << "😀A" << 2;
    }

    void altCodes() {
        QFETCH(QStringList, codes);
        QFETCH(QString, dispatched);
        QFETCH(int, passed);
        for (const QString &code : codes) {
            altCode(code);
            // A character counts once its Alt is released, so the burst advances 10 ms per code
            // and not per digit.
            m_clock->advance(10ms);
        }
        terminate("enter");
        QCoreApplication::processEvents();
        // Only the Alt presses pass; the digits, the releases that made a character and the
        // Enter that ended the burst are consumed.
        QCOMPARE(m_passed.presses, passed);
        QCOMPARE(m_order->lookups, QStringList{dispatched + "|quiet"});
    }

    // A key held with Ctrl, Alt or Meta is a shortcut: it passes on and leaves the burst as it was.
    void modifiedKeysAreNeverScannerCharacters_data() {
        QTest::addColumn<bool>("focusField");
        QTest::addColumn<QString>("before");
        // Stored as a plain int and turned back into modifiers when the row is run.
        QTest::addColumn<int>("modifier");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("terminator");
        QTest::addColumn<int>("passed");
        QTest::addColumn<QString>("fieldText");
        QTest::addColumn<QString>("dispatched");
        // Into a field the first four characters still reach it, and the fast burst is dispatched.
        QTest::newRow("Ctrl+A, then an address at 40 ms into a field")
            << true << "" << int(Qt::ControlModifier) << "a"
            << "127.0.0.1"
            << "" << 6 << "127."
            << "127.0.0.1";
        // Of 1234 the keys 1 and 2 pass, then Alt and A pass, which makes 4. The rest and the
        // Enter are consumed, and the code comes out as if the shortcut had not happened.
        QTest::newRow("Alt+A inside a burst") << false << "1234" << int(Qt::AltModifier) << "a"
                                              << "5678"
                                              << "enter" << 4 << ""
                                              << "12345678";
        QTest::newRow("Meta+A inside a burst") << false << "1234" << int(Qt::MetaModifier) << "a"
                                               << "5678"
                                               << "enter" << 4 << ""
                                               << "12345678";
        // Ctrl and its Enter pass along with 1 and 2. Had that Enter ended the burst, 1234 would
        // have been dispatched alone.
        QTest::newRow("Ctrl+Enter ends no burst") << false << "1234" << int(Qt::ControlModifier) << "enter"
                                                  << "5678"
                                                  << "enter" << 4 << ""
                                                  << "12345678";
    }

    void modifiedKeysAreNeverScannerCharacters() {
        QFETCH(bool, focusField);
        QFETCH(QString, before);
        QFETCH(int, modifier);
        QFETCH(QString, shortcut);
        QFETCH(QString, after);
        QFETCH(QString, terminator);
        QFETCH(int, passed);
        QFETCH(QString, fieldText);
        QFETCH(QString, dispatched);
        if (focusField) {
            m_field->forceActiveFocus();
            QVERIFY(m_field->hasActiveFocus());
        }
        // 40 ms a key is slower than scan() but still within a scanner's pace, and it also passes
        // after the last character.
        const auto typeAtScannerPace = [this](const QString &text) {
            for (QChar c : text) {
                type(c);
                m_clock->advance(40ms);
            }
        };
        const auto held = Qt::KeyboardModifiers(modifier);
        const std::pair<int, quint32> modifierKey =
            held == Qt::ControlModifier ? std::pair{Qt::Key_Control, xcb(29)}
            : held == Qt::AltModifier   ? std::pair{Qt::Key_Alt, xcb(56)}
                                        : std::pair{Qt::Key_Meta, xcb(125)};

        typeAtScannerPace(before);
        send(QEvent::KeyPress, modifierKey.first, {}, modifierKey.second, held);
        // With Ctrl held, A delivers the control character U+0001 as its text; with Alt or Meta it
        // delivers a plain "a", which only the modifier tells from a scanned letter.
        if (shortcut == "enter")
            click(Qt::Key_Return, "\r", xcb(28), held);
        else
            click(Qt::Key_A, QString(QChar(held == Qt::ControlModifier ? 1 : 'a')), scanCodeOf('a'), held);
        // The release carries no modifier, so the characters that follow count again.
        send(QEvent::KeyRelease, modifierKey.first, {}, modifierKey.second);
        m_clock->advance(40ms);
        typeAtScannerPace(after);
        terminate(terminator);
        // Needed by the row without a terminator, whose code is sent only after the quiet time.
        m_clock->advance(BarcodeScannerService::finishDelay);
        QCoreApplication::processEvents();

        QCOMPARE(m_passed.presses, passed);
        QCOMPARE(m_field->property("text").toString(), fieldText);
        QCOMPARE(m_order->lookups, QStringList{dispatched + "|quiet"});
        QCOMPARE(noticesFor(dispatched), 1);
    }

    // A window of its own, as the picture file dialog is: a fast burst typed into its field stays
    // there with its Enter, and nothing is looked up; the main window still scans.
    void keysOfAnotherWindowAreLeftToIt() {
        // Uses the route on which keySequences shows bursts being consumed, so the keys are kept
        // here because of the window and not the screen.
        kit::Navigator::instance().setRoutes({{"/dashboard", QUrl("qrc:/none.qml"), {}}});
        QVERIFY(kit::Navigator::instance().push("/dashboard"));
        QQmlComponent component(m_engine.get());
        component.setData(R"(
            import QtQuick
            import QtQuick.Controls
            Window {
                visible: true; width: 300; height: 200
                TextField {
                    objectName: "path"; width: 280; focus: true
                    property int accepts: 0
                    onAccepted: accepts++
                }
            })",
                          QUrl());
        // create() without a parent leaves the object to the caller. It is declared after the
        // component and so is destroyed before it.
        std::unique_ptr<QQuickWindow> dialog(qobject_cast<QQuickWindow *>(component.create()));
        QVERIFY(dialog);
        dialog->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        QQuickItem *path = dialog->findChild<QQuickItem *>("path");
        path->forceActiveFocus();
        // send() now delivers to the dialog, so the scanner meets the same fast burst in a window
        // without a listener.
        m_keysTo = dialog.get();
        scan("pictures2024", "enter");
        // Put back before the dialog is destroyed, or later keys would go to a deleted window.
        m_keysTo = nullptr;
        QCOMPARE(path->property("text").toString(), QString("pictures2024"));
        QCOMPARE(path->property("accepts").toInt(), 1);
        QCOMPARE(m_order->lookups, QStringList());
        QVERIFY(kit::Notices::instance().shown().empty());

        dialog.reset();
        // The main window must be active again before it can show that scanning still works.
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        m_clock->advance(1s);
        scan("4006381", "tab");
        QCOMPARE(m_order->lookups, QStringList{"4006381|quiet"});
    }

    void secondDeliveryOfAnEventChangesNothing() {
        // Built by hand because send() would give each delivery a new timestamp; here both carry
        // 42 and are the same event.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, xcb(2), 0, 0, "1");
        press.setTimestamp(42);
        m_scanner->handleKeyEvent(press);
        // The repeat is reported as not consumed and adds no character.
        QVERIFY(!m_scanner->handleKeyEvent(press));
        for (QChar c : QString("2345678")) {
            m_clock->advance(10ms);
            type(c);
        }
        terminate("enter");
        QCoreApplication::processEvents();
        // Had the second delivery counted, the code would read "112345678".
        QCOMPARE(m_order->lookups, QStringList{"12345678|quiet"});
    }

    void physicalKeys_data() {
        QTest::addColumn<quint32>("scanCode");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QString>("text");
        // The keypad runs in rows from 7 down to 1, so its codes do not follow the digits: 1 is 79
        // and 0 is 82.
        QTest::newRow("keypad 1") << xcb(79) << false << "1";
        QTest::newRow("keypad 0") << xcb(82) << false << "0";
        QTest::newRow("main-row 9") << xcb(10) << false << "9";
        QTest::newRow("main-row 0") << xcb(11) << false << "0";
        QTest::newRow("letter a") << xcb(30) << false << "a";
        // The shift flag alone chooses the upper case; the scan code is the same as for z.
        QTest::newRow("shifted Z") << xcb(44) << true << "Z";
        QTest::newRow("minus") << xcb(12) << false << "-";
        QTest::newRow("keypad minus") << xcb(74) << false << "-";
        QTest::newRow("period") << xcb(52) << false << ".";
        QTest::newRow("keypad point") << xcb(83) << false << ".";
        QTest::newRow("slash") << xcb(53) << false << "/";
        QTest::newRow("keypad divide") << xcb(98) << false << "/";
        QTest::newRow("space") << xcb(57) << false << " ";
        // Expects no value. The check reads that as an empty string, so this row and the next
        // share the form of the others.
        QTest::newRow("enter is no character") << xcb(28) << false << "";
        QTest::newRow("no scan code") << quint32(0) << false << "";
    }

    void physicalKeys() {
        QFETCH(quint32, scanCode);
        QFETCH(bool, shift);
        QFETCH(QString, text);
        QCOMPARE(BarcodeScannerService::mapPhysicalKeyToAscii(scanCode, shift).value_or(QString()), text);
    }

    // A scanner sends key positions, so with an Arabic layout active the text is Arabic but the
    // scan codes are still those of a Latin keyboard. Codes 30 to 34 read as a, s, d, f and g
    // whatever the text says.
    void otherLayoutsLetterReadsAsItsLatinKey() {
        const QString arabic = QString::fromUtf8("شسيبل");
        for (int i = 0; i < arabic.size(); ++i) {
            m_clock->advance(10ms);
            click(Qt::Key_unknown, QString(arabic[i]), xcb(30 + i));
        }
        terminate("enter");
        QCoreApplication::processEvents();
        QCOMPARE(m_order->lookups, QStringList{"asdfg|quiet"});
    }
};

// This test shows windows and so needs a GUI application, which the guiless main does not create.
QTEST_MAIN(TestBarcodeScannerService)
#include "test_barcode_scanner_service.moc"
