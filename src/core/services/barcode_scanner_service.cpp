/*
 * Tells a hardware scanner's keystrokes from a person's typing by their speed, gathers them into a
 * code and offers it to the registered handlers. An application-wide event filter feeds each key
 * in, where it becomes a character, an Alt-code digit or a terminator. Characters collect in one
 * buffer beside a count of quick gaps, which decides whether keys are swallowed and whether the
 * run counts as a scan. A terminator or a short silence closes the code; handlers are then asked
 * in turn until one recognises it, else a notice appears.
 */
#include "core/services/barcode_scanner_service.h"

#include "core/platform/error_text.h"
#include "core/services/keyboard_hid_usage.h"
#include "core/services/scanned_barcode_handler.h"
#include "core/services/services_log.h"
#include "kit/navigator.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "kit/task.h"
#include "kit/translator.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHashFunctions>
#include <QKeyEvent>
#include <QKeySequence>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// Rejects control characters and DEL but lets everything above 127 through; the caller deals with
// other layouts' letters.
bool isPrintable(char16_t unit) {
    return unit >= 32 && unit != 127;
}

QQuickWindow *focusWindow() {
    return qobject_cast<QQuickWindow *>(QGuiApplication::focusWindow());
}

} // namespace

// Both timer callbacks use this object, so neither may stay pending.
BarcodeScannerService::~BarcodeScannerService() {
    cancelTimers();
}

BarcodeScannerService *BarcodeScannerService::to() {
    return kit::Registry::instance().find<BarcodeScannerService>();
}

void BarcodeScannerService::onInit() {
    // The flag keeps a repeated call from installing the filter again; without an application
    // object it stays false, so a later call can still install it.
    if (!m_installed && QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(this);
        m_installed = true;
    }
    qCInfo(lcServices).noquote() << "📱 BarcodeScannerService hardware keyboard handler registered";
}

void BarcodeScannerService::onClose() {
    if (m_installed && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    m_installed = false;
    cancelTimers();
}

void BarcodeScannerService::setMainWindow(QWindow *window) {
    s_mainWindow = window;
}

bool BarcodeScannerService::eventFilter(QObject *watched, QEvent *event) {
    // The window's copy comes first; the focus items' copies of the same event follow.
    const auto type = event->type();
    // With no main window set, key events of every window count. A true result stops the event
    // here, so the focused item never sees the key.
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && watched->isWindowType() &&
        (!s_mainWindow || watched == s_mainWindow))
        return handleKeyEvent(*static_cast<QKeyEvent *>(event));
    return QObject::eventFilter(watched, event);
}

// While this is false, keys pass through untouched and unbuffered: on login and splash routes, and
// wherever no handler is registered.
bool BarcodeScannerService::isScannerWorkflowActive() const {
    const QString route = kit::Navigator::instance().currentRoute();
    if (route.contains(QLatin1String("login")) || route.contains(QLatin1String("splash")))
        return false;
    return kit::Registry::instance().hasImplementation<ScannedBarcodeHandler>();
}

bool BarcodeScannerService::isEditableFocused() const {
    QQuickWindow *window = focusWindow();
    // Climbs the parents too, because the item with focus may be a part inside the actual input
    // field.
    for (QQuickItem *item = window ? window->activeFocusItem() : nullptr; item; item = item->parentItem()) {
        if (item->flags().testFlag(QQuickItem::ItemAcceptsInputMethod))
            return true;
    }
    return false;
}

void BarcodeScannerService::clearFocus() const {
    QQuickWindow *window = focusWindow();
    QQuickItem *item = window ? window->activeFocusItem() : nullptr;
    if (item && item != window->contentItem())
        item->setFocus(false);
}

bool BarcodeScannerService::isTerminator(const QKeyEvent &event) {
    const int key = event.key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab)
        return true;
    // Catches events whose key code is something else but whose text is the control character
    // itself.
    const QString text = event.text();
    return text == QLatin1String("\n") || text == QLatin1String("\r") || text == QLatin1String("\t");
}

bool BarcodeScannerService::isAltKey(int key) {
    return key == Qt::Key_Alt || key == Qt::Key_AltGr;
}

std::optional<QChar> BarcodeScannerService::digitOf(const QKeyEvent &event) {
    const int key = event.key();
    // Qt's digit key codes equal the ASCII codes, so Key_7 (0x37) converts straight to "7".
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return QChar(char16_t(key));
    // The keypad with Num Lock off reports arrows and the like; its position still says the digit.
    const auto usage = KeyboardHidUsage::fromNativeScanCode(event.nativeScanCode());
    if (usage && KeyboardHidUsage::isKeypadDigit(*usage))
        return QChar(char16_t(
            *usage == KeyboardHidUsage::keypad0 ? u'0' : u'1' + (*usage - KeyboardHidUsage::keypad1)));
    return std::nullopt;
}

// Reads the key by its position, as on a US keyboard, whatever layout is active. Usages run in
// order within each group: 0x05 gives "b", or "B" with Shift. Zero needs its own case, since it
// follows nine in both digit groups. Shift changes letters only.
std::optional<QString> BarcodeScannerService::mapPhysicalKeyToAscii(quint32 nativeScanCode, bool shiftHeld) {
    const auto found = KeyboardHidUsage::fromNativeScanCode(nativeScanCode);
    if (!found)
        return std::nullopt;
    const quint8 usage = *found;
    if (usage >= 0x59 && usage <= 0x61)
        return QString(QChar(u'1' + (usage - 0x59)));
    if (usage == 0x62 || usage == 0x27)
        return QStringLiteral("0");
    if (usage >= 0x1E && usage <= 0x26)
        return QString(QChar(u'1' + (usage - 0x1E)));
    if (usage >= 0x04 && usage <= 0x1D)
        return QString(QChar((shiftHeld ? u'A' : u'a') + (usage - 0x04)));
    switch (usage) {
    case 0x2D:
    case 0x56:
        return QStringLiteral("-");
    case 0x37:
    case 0x63:
        return QStringLiteral(".");
    case 0x38:
    case 0x54:
        return QStringLiteral("/");
    case 0x2C:
        return QStringLiteral(" ");
    default:
        return std::nullopt;
    }
}

// Tries the most reliable source first: the event's own text, then the digit, then the key's
// position, and last Qt's name for the key.
std::optional<QString> BarcodeScannerService::extractCharFromKeyEvent(const QKeyEvent &event) {
    const bool shiftHeld = event.modifiers().testFlag(Qt::ShiftModifier);
    const QString text = event.text();
    if (!text.isEmpty() && isPrintable(text.at(0).unicode())) {
        // Another layout's letter: the Latin letter of the same key.
        if (text.at(0).unicode() > 127) {
            if (auto mapped = mapPhysicalKeyToAscii(event.nativeScanCode(), shiftHeld))
                return mapped;
        }
        return text;
    }
    if (auto digit = digitOf(event))
        return QString(*digit);
    if (auto mapped = mapPhysicalKeyToAscii(event.nativeScanCode(), shiftHeld))
        return mapped;
    // Only one-character names pass, so keys such as "Left" or "F1" add nothing to a code.
    const QString label = QKeySequence(event.key()).toString(QKeySequence::PortableText);
    if (label.size() == 1 && isPrintable(label.at(0).unicode()))
        return label;
    return std::nullopt;
}

bool BarcodeScannerService::handleKeyEvent(const QKeyEvent &event) {
    if (!isScannerWorkflowActive())
        return false;
    // The same key event can arrive more than once. Time, key, type and repeat flag identify it,
    // and a copy is let through without being counted, or its character would enter the code
    // twice.
    const size_t hash =
        qHashMulti(0, quint64(event.timestamp()), event.key(), int(event.type()), event.isAutoRepeat());
    if (hash == m_lastEventHash)
        return false;
    m_lastEventHash = hash;

    // An auto-repeat is neither down nor up, so holding a key adds no characters.
    const bool down = event.type() == QEvent::KeyPress && !event.isAutoRepeat();
    const bool up = event.type() == QEvent::KeyRelease && !event.isAutoRepeat();
    // Each Alt press starts an empty number; the press itself still reaches the application.
    if (down && isAltKey(event.key())) {
        m_isAltHeld = true;
        m_altCodeBuffer.clear();
        return false;
    }
    // Digits typed under Alt spell a character code and are swallowed. This must come before the
    // modifier check below, which would turn them away.
    if (down && m_isAltHeld) {
        if (auto digit = digitOf(event)) {
            m_altCodeBuffer.append(*digit);
            return true;
        }
    }
    if (up && isAltKey(event.key())) {
        m_isAltHeld = false;
        return finishAltCode();
    }
    if (!down)
        return false;
    // A shortcut such as Ctrl+A is the person's: no scanner sends modifiers with its characters.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;

    // An Enter or Tab is swallowed only when it completes a scan; otherwise it does its usual
    // work.
    if (isTerminator(event))
        return finishAndTrigger();
    const auto character = extractCharFromKeyEvent(event);
    if (!character || character->isEmpty())
        return false;
    appendChar(*character);
    // The character is buffered either way; this only decides whether others see the key. The
    // count is of gaps, so in an unbroken quick run swallowing starts at the third character, or
    // at the fifth while a field has focus.
    return isEditableFocused() ? m_fastKeyCount >= 4 : m_fastKeyCount >= 2;
}

bool BarcodeScannerService::finishAltCode() {
    if (m_altCodeBuffer.isEmpty())
        return false;
    // The digits are read as decimal, so "065" gives 65 and adds "A". The buffer is emptied before
    // the checks, so a rejected number leaves nothing behind.
    bool parsed = false;
    const qulonglong value = m_altCodeBuffer.toULongLong(&parsed);
    m_altCodeBuffer.clear();
    // Surrogate halves and values past the last code point are no characters.
    if (!parsed || value < 32 || value == 127 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return false;
    const char32_t codePoint = char32_t(value);
    appendChar(QString::fromUcs4(&codePoint, 1));
    return true;
}

void BarcodeScannerService::appendChar(const QString &character) {
    auto &scheduler = kit::Scheduler::current();
    const qint64 now = scheduler.nowMs();
    // A pause longer than the burst gap means a new run, so the old text must go before this
    // character is added.
    if (m_lastKeyTime && now - *m_lastKeyTime > burstGap.count()) {
        m_scanBuffer.clear();
        m_fastKeyCount = 0;
    }
    // Counts quick gaps, not keys. A slower key still within the burst gap joins the buffer
    // without raising the count.
    if (m_lastKeyTime && now - *m_lastKeyTime <= fastKeyLimit.count())
        ++m_fastKeyCount;
    m_lastKeyTime = now;
    m_scanBuffer.append(character);

    // Restarts with each character. After a silence it drops scraps under three characters; longer
    // text waits for a terminator or the next key.
    scheduler.cancel(m_idleTimer);
    m_idleTimer = scheduler.schedule(burstGap, this, [this] {
        m_idleTimer = kit::Scheduler::NoTimer;
        if (m_scanBuffer.size() < 3) {
            m_scanBuffer.clear();
            m_fastKeyCount = 0;
        }
    });
    scheduler.cancel(m_finishTimer);
    m_finishTimer = kit::Scheduler::NoTimer;
    // Serves scanners that send no terminator. In a fresh quick run of "12345" the fifth character
    // brings the count to 4 and arms the timer. Each further character cancels and rearms it, so
    // it fires only once the run has stopped.
    if (m_fastKeyCount >= 4 && m_scanBuffer.size() >= 4) {
        m_finishTimer = scheduler.schedule(finishDelay, this, [this] {
            m_finishTimer = kit::Scheduler::NoTimer;
            finishAndTrigger();
        });
    }
}

bool BarcodeScannerService::finishAndTrigger() {
    // Stops the pending finish timer first, so a terminator and the timer cannot both close the
    // same run.
    cancelTimers();
    const QString code = m_scanBuffer.trimmed();
    m_scanBuffer.clear();
    // Saved before the reset for the field check below, which needs three quick gaps, as in four
    // characters typed in one quick run. The buffer and count are gone even when the code is then
    // rejected.
    const int fastKeys = m_fastKeyCount;
    m_fastKeyCount = 0;
    if (code.size() < 3)
        return false;
    // A person typing into a field: the terminator is theirs.
    if (isEditableFocused() && fastKeys < 3)
        return false;

    qCInfo(lcServices).noquote() << "⚡ Scanned barcode captured via hardware scanner: \"" + code + "\"";
    // Has to follow the field check, which depends on the focus this takes away.
    clearFocus();
    for (auto *handler : kit::Registry::instance().findImplementations<ScannedBarcodeHandler>()) {
        // The scan's first keys may have reached a search field before swallowing began, so a
        // search that is not empty is reset.
        if (!handler->searchQuery().isEmpty())
            handler->searchProducts(QString());
    }
    // Key handling cannot await, so the handlers run as a separate task while the key is reported
    // as used.
    kit::spawn(triggerBarcodeProcess(code), QStringLiteral("Error triggering barcode process:"));
    return true;
}

QCoro::Task<void> BarcodeScannerService::triggerBarcodeProcess(QString code) {
    qCInfo(lcServices).noquote() << "⚡ Dispatching scanned barcode: \"" + code + "\"";
    try {
        // The handlers in the order their features declared them (the cart engine first), asked
        // again after each one, since a handler may go while the one before it works.
        bool recognised = false;
        // With two handlers, a refusal by the first moves the index to 1 and asks the second; an
        // index past the end of the fresh list means nobody is left to ask.
        for (size_t asked = 0; !recognised; ++asked) {
            const auto handlers = kit::Registry::instance().findImplementations<ScannedBarcodeHandler>();
            if (asked >= handlers.size())
                break;
            auto processing = handlers[asked]->processScannedBarcode(code, false);
            recognised = co_await std::move(processing);
        }
        if (recognised)
            co_return;
        qCInfo(lcServices).noquote() << "❌ Scanned barcode \"" + code + "\" not found";
        kit::Notice notice;
        notice.title = kit::Translator::instance().text(QStringLiteral("not_found"));
        notice.message = "Barcode \"" + code + "\" not found";
        notice.background = QColor(Qt::red);
        notice.textColor = QColor(Qt::white);
        notice.position = kit::Notice::Position::Bottom;
        notice.durationMs = notFoundDurationMs;
        kit::Notices::instance().show(notice);
    } catch (const std::exception &error) {
        // An exception from a handler ends the whole round: later handlers are not asked and no
        // "not found" notice appears.
        qCWarning(lcServices).noquote() << "Error triggering barcode process: " + errorText(error);
    }
}

void BarcodeScannerService::cancelTimers() {
    auto &scheduler = kit::Scheduler::current();
    scheduler.cancel(m_idleTimer);
    scheduler.cancel(m_finishTimer);
    // Clearing the ids keeps a later cancel from naming a timer that is already gone.
    m_idleTimer = kit::Scheduler::NoTimer;
    m_finishTimer = kit::Scheduler::NoTimer;
}
