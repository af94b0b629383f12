#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

class QColor;
class QImage;
class QQmlApplicationEngine;
class QRect;
class QQuickItem;
class QQuickWindow;

namespace testing_support {

// Drives a real Qt Quick window under the offscreen platform the way a user would, and keeps its
// pictures in the screenshot folder. Items are found by object name through the visual tree, since
// the delegates of views have no object parent.
class QuickScreen {
public:
    // How long a helper waits for what it asked of the window (shown, resized, focused, signed in):
    // far longer than a quiet machine needs, so that a fully loaded one still sees the event come.
    static constexpr int eventBound = 60000;

    explicit QuickScreen(QQuickWindow *window = nullptr);
    ~QuickScreen();
    QuickScreen(const QuickScreen &) = delete;
    QuickScreen &operator=(const QuickScreen &) = delete;

    void setWindow(QQuickWindow *window) { m_window = window; }
    QQuickWindow *window() const { return m_window; }

    // The screen's own engine, made on first use, importing the program's QML modules.
    QQmlApplicationEngine &engine();
    // Takes the engine's first window as this screen's, shows it and waits until it is drawn.
    bool showEngineWindow();
    // A plain window of that size made from `qml`, shown and active; the design units follow its size.
    bool openWindow(const QByteArray &qml, QSize size);
    // The QML of an empty window whose design units follow its size and which shows what
    // kit::Dialogs opens.
    static const QByteArray &dialogWindowQml();
    // Ends the engine and its windows.
    void close();

    // VALDRIN_SCREENSHOT_DIR (build/screenshots under ctest), else the temporary folder.
    static QString screenshotDir();
    // Where the picture called `name` goes: <screenshot folder>/<name>.png.
    static QString screenshotPath(const QString &name);
    // Saves the window as <name>.png; false when it cannot be grabbed or written.
    bool shoot(const QString &name) const;
    // The rows of a screenshot table: columns "size" and "language", rows wide-en, wide-ar,
    // phone-en and phone-ar, the tags the pictures are named by.
    static void addFormsAndLanguages();

    static QList<QQuickItem *> descendants(QQuickItem *top);
    // The item of that name below `within` (the whole window by default), a visible one first.
    QQuickItem *item(const QString &name, QQuickItem *within = nullptr) const;
    // Every visible item of that name, in tree order.
    QList<QQuickItem *> visibleItems(const QString &name, QQuickItem *within = nullptr) const;
    bool shown(const QString &name) const;
    // The non-empty texts of the visible items below `within`.
    QStringList visibleTexts(QQuickItem *within = nullptr) const;
    // The item's text as read, without the marks that keep amounts left to right in Arabic; empty
    // when there is no such item.
    QString textOf(const QString &name, QQuickItem *within = nullptr) const;

    // Lets the window lay out and draw what changed.
    bool settle() const;
    // A click at the item's centre once the window has settled; false when the item went meanwhile.
    bool click(QQuickItem *item) const;
    // The item scrolled to the middle of the list or page holding it, as a finger brings it into reach;
    // false when there is no item.
    bool scrollIntoView(QQuickItem *item) const;
    // Each character as a key press; one beyond Latin-1 (Arabic digits) carries its text, as an
    // Arabic keyboard layout sends it.
    void type(const QString &text) const;
    // The text through the clipboard and Ctrl+V, over what the focused field has selected.
    void paste(const QString &text) const;
    // Clicks the field, empties it and types or pastes the text into it; false when it took no focus.
    bool enter(QQuickItem *field, const QString &text, bool pasted) const;
    void key(int key) const;
    bool resize(const QSize &size) const;
    // The window in that form and language, laid out.
    bool setForm(const QSize &size, const QString &language) const;

    // The item's whole box in the window; a text item's bounding rectangle is only its text's.
    static QRectF sceneBox(const QQuickItem *item);

    // The pixels of `picture` within `area` close to `colour` (each channel within 40): how much of a
    // drawn shape shows in that colour.
    static int pixelsNear(const QImage &picture, const QRect &area, const QColor &colour);
    // The same under `item`, in a picture of the whole window.
    static int pixelsNear(const QImage &window, const QQuickItem *item, const QColor &colour);

    // QML warnings logged among `lines` (those naming a qrc: file).
    static QStringList qmlWarnings(const QStringList &lines);

private:
    bool takeEngineWindow();

    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window;
};

} // namespace testing_support
