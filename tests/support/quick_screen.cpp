/*
 * Drives a Qt Quick window the way a user would and reads back what it shows. A window is either
 * passed in or made by the lazily created engine, through openWindow() or by loading QML and
 * calling showEngineWindow(). Lookups walk the visual item tree by objectName, input goes in as
 * test mouse and key events, and pictures are grabbed from the window. Input and lookups need a
 * window, and layout must settle before positions are read, which click() and shoot() do
 * themselves.
 */
#include "support/quick_screen.h"

#include "kit/translator.h"
#include "kit/units.h"

#include <QClipboard>
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>
#include <QtTest>

#include <algorithm>
#include <cstdlib>

namespace testing_support {

QuickScreen::QuickScreen(QQuickWindow *window)
    : m_window(window) {}

QuickScreen::~QuickScreen() = default;

// Created on first use, so a screen built around an existing window makes no engine unless asked.
QQmlApplicationEngine &QuickScreen::engine() {
    if (!m_engine) {
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/"));
    }
    return *m_engine;
}

bool QuickScreen::takeEngineWindow() {
    const QList<QObject *> roots = engine().rootObjects();
    // Only the first root object is considered; a root that is not a window leaves m_window null,
    // as a failed load does.
    m_window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
    if (!m_window)
        qWarning("The QML engine made no window");
    return m_window;
}

bool QuickScreen::showEngineWindow() {
    if (!takeEngineWindow())
        return false;
    m_window->show();
    return QTest::qWaitForWindowExposed(m_window, eventBound);
}

// The QML must make its window visible itself, since show() is not called here.
bool QuickScreen::openWindow(const QByteArray &qml, QSize size) {
    engine().loadData(qml);
    if (!takeEngineWindow())
        return false;
    m_window->resize(size);
    // Units gets the size directly, so it is right even for QML that does not pass its window size
    // on.
    kit::Units::instance().setWindowSize(size.width(), size.height());
    if (!QTest::qWaitForWindowExposed(m_window, eventBound))
        return false;
    // An item gets active focus only in an active window, and enter() waits for that focus.
    m_window->requestActivate();
    return QTest::qWaitForWindowActive(m_window, eventBound);
}

void QuickScreen::close() {
    // The engine owns the windows it loaded, so the pointer is dropped before the engine destroys
    // them.
    m_window = nullptr;
    m_engine.reset();
}

const QByteArray &QuickScreen::dialogWindowQml() {
    static const QByteArray qml = R"(
import QtQuick
import QtQuick.Controls
import Valdrin.Kit
ApplicationWindow {
    visible: true
    color: "#F3F4F6"
    onWidthChanged: Units.setWindowSize(width, height)
    onHeightChanged: Units.setWindowSize(width, height)
    // As the program's root: the screens take the language's direction.
    contentItem.LayoutMirroring.enabled: Translator.rightToLeft
    contentItem.LayoutMirroring.childrenInherit: true
    DialogHost {}
}
)";
    return qml;
}

QString QuickScreen::screenshotDir() {
    QString dir = qEnvironmentVariable("VALDRIN_SCREENSHOT_DIR");
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    return dir;
}

QString QuickScreen::screenshotPath(const QString &name) {
    return screenshotDir() + QStringLiteral("/%1.png").arg(name);
}

// False when the layout does not settle, the grab is empty or the file cannot be written. An
// existing picture of the same name is overwritten.
bool QuickScreen::shoot(const QString &name) const {
    if (!settle())
        return false;
    const QImage picture = m_window->grabWindow();
    return !picture.isNull() && picture.save(screenshotPath(name));
}

int QuickScreen::pixelsNear(const QImage &picture, const QRect &area, const QColor &colour) {
    int count = 0;
    // Clipping keeps pixelColor() within the picture; an area wholly outside gives an empty
    // rectangle and a count of 0.
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            // Each channel must differ by less than 40: against a red of 243, a pixel with 204 is
            // near (39) and one with 203 is not (40).
            if (std::abs(pixel.red() - colour.red()) < 40 && std::abs(pixel.green() - colour.green()) < 40 &&
                std::abs(pixel.blue() - colour.blue()) < 40)
                ++count;
        }
    return count;
}

QRectF QuickScreen::sceneBox(const QQuickItem *item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

int QuickScreen::pixelsNear(const QImage &window, const QQuickItem *item, const QColor &colour) {
    // Rounded outwards, so partly covered edge pixels count: a span from 10.5 to 20.5 becomes 10
    // to 21. Scene units are used as picture pixels, which holds at a device pixel ratio of 1.
    return pixelsNear(window, sceneBox(item).toAlignedRect(), colour);
}

// Fills the data table of a test with four rows, two sizes by two languages. The test fetches them
// as "size" and "language".
void QuickScreen::addFormsAndLanguages() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("language");
    QTest::newRow("wide-en") << QSize(1280, 800) << QStringLiteral("en_US");
    QTest::newRow("wide-ar") << QSize(1280, 800) << QStringLiteral("ar_SA");
    QTest::newRow("phone-en") << QSize(360, 690) << QStringLiteral("en_US");
    QTest::newRow("phone-ar") << QSize(360, 690) << QStringLiteral("ar_SA");
}

// Goes level by level, so items nearer the top come first and siblings keep their order. The top
// item itself is left out, and a null top gives an empty list.
QList<QQuickItem *> QuickScreen::descendants(QQuickItem *top) {
    QList<QQuickItem *> found;
    QList<QQuickItem *> pending = top ? top->childItems() : QList<QQuickItem *>();
    while (!pending.isEmpty()) {
        QQuickItem *next = pending.takeFirst();
        found.append(next);
        pending.append(next->childItems());
    }
    return found;
}

// The first visible match wins. Without one, the first hidden match is returned, so a caller can
// tell a hidden item from a missing one (null) but must check visibility itself.
QQuickItem *QuickScreen::item(const QString &name, QQuickItem *within) const {
    QQuickItem *hidden = nullptr;
    for (auto *found : descendants(within ? within : m_window->contentItem())) {
        if (found->objectName() != name)
            continue;
        if (found->isVisible())
            return found;
        if (!hidden)
            hidden = found;
    }
    return hidden;
}

QList<QQuickItem *> QuickScreen::visibleItems(const QString &name, QQuickItem *within) const {
    QList<QQuickItem *> found;
    for (auto *candidate : descendants(within ? within : m_window->contentItem())) {
        if (candidate->objectName() == name && candidate->isVisible())
            found.append(candidate);
    }
    return found;
}

bool QuickScreen::shown(const QString &name) const {
    QQuickItem *found = item(name);
    return found && found->isVisible();
}

QStringList QuickScreen::visibleTexts(QQuickItem *within) const {
    QStringList texts;
    for (auto *child : descendants(within ? within : m_window->contentItem())) {
        // Items without a text property give an invalid value and are skipped. The result follows
        // the tree level by level, not the reading order on screen.
        const QVariant text = child->property("text");
        if (text.isValid() && child->isVisible() && !text.toString().isEmpty())
            texts.append(text.toString());
    }
    return texts;
}

QString QuickScreen::textOf(const QString &name, QQuickItem *within) const {
    QQuickItem *found = item(name, within);
    QString text = found ? found->property("text").toString() : QString();
    // Strips the invisible direction marks U+2066 and U+2069, which would make a comparison with
    // plain text fail. A missing item reads as an empty string, the same as an empty text.
    return text.remove(QChar(0x2066)).remove(QChar(0x2069));
}

bool QuickScreen::settle() const {
    return QQuickTest::qWaitForPolish(m_window);
}

bool QuickScreen::click(QQuickItem *item) const {
    // Settling can run events that destroy the item, so the guarded pointer is tested again
    // afterwards.
    QPointer<QQuickItem> target = item;
    if (!target || !settle() || !target)
        return false;
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    if (!QRectF(QPointF(0, 0), m_window->size()).contains(centre)) {
        // A tap there reaches nothing: the caller looks for the target again instead.
        qWarning().noquote() << "QuickScreen: not tapping" << target->objectName() << "outside the window at"
                             << centre;
        return false;
    }
    QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
    return true;
}

// Moves only the nearest enclosing flickable; outer ones stay where they are. An item with no
// flickable around it counts as success, since there is nothing to scroll.
bool QuickScreen::scrollIntoView(QQuickItem *item) const {
    if (!item)
        return false;
    for (QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
        if (!up->inherits("QQuickFlickable"))
            continue;
        const qreal top = item->mapToItem(up->property("contentItem").value<QQuickItem *>(), QPointF()).y();
        // Centres the item: with a view 400 high and an item 40 high at 500, contentY becomes 500
        // - 180 = 320. Items near the start stop at 0, and the end of the content is not clamped.
        up->setProperty("contentY", std::max(0.0, top - (up->height() - item->height()) / 2));
        return settle();
    }
    return true;
}

void QuickScreen::type(const QString &text) const {
    for (const QChar c : text) {
        // ASCII characters map to real keys. Others, such as Arabic letters, have no such mapping
        // and are sent as text on an unknown key.
        if (c.unicode() < 0x80)
            QTest::keyClick(m_window, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, m_window, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void QuickScreen::paste(const QString &text) const {
    // Replaces what the clipboard held and does not restore it.
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(m_window, Qt::Key_V, Qt::ControlModifier);
}

bool QuickScreen::enter(QQuickItem *field, const QString &text, bool pasted) const {
    // Keys go to whichever item has focus, so typing before the field has it would reach another
    // one.
    if (!click(field) || !QTest::qWaitFor([field] { return field->hasActiveFocus(); }, eventBound))
        return false;
    // Selects and deletes the old content first, so the text replaces it and an empty text clears
    // the field.
    QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(m_window, Qt::Key_Backspace);
    if (pasted)
        paste(text);
    else
        type(text);
    return true;
}

void QuickScreen::key(int key) const {
    QTest::keyClick(m_window, Qt::Key(key));
}

bool QuickScreen::resize(const QSize &size) const {
    // A maximised window keeps its screen's size.
    m_window->setWindowStates(Qt::WindowNoState);
    m_window->resize(size);
    // Waits for Units, not the window, so the loaded QML must pass its size on, as the handlers in
    // dialogWindowQml() do. Otherwise this times out and returns false.
    return QTest::qWaitFor(
        [&] {
            return kit::Units::instance().windowWidth() == size.width() &&
                   kit::Units::instance().windowHeight() == size.height();
        },
        eventBound);
}

bool QuickScreen::setForm(const QSize &size, const QString &language) const {
    // Set before the resize, so the final settle covers the changes from both language and size.
    kit::Translator::instance().setLanguage(language);
    return resize(size) && settle();
}

QStringList QuickScreen::qmlWarnings(const QStringList &lines) {
    // Keeps lines that mention a bundled QML file by its "qrc:/" address; other messages are
    // dropped.
    return lines.filter(QStringLiteral("qrc:/"));
}

} // namespace testing_support
