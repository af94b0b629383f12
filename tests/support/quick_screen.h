#pragma once

#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

class QQuickItem;
class QQuickWindow;

namespace testing_support {

// Drives a real Qt Quick window under the offscreen platform the way a user would, and keeps its
// pictures in the screenshot folder. Items are found by object name through the visual tree, since
// the delegates of views have no object parent.
class QuickScreen {
public:
    explicit QuickScreen(QQuickWindow *window = nullptr)
        : m_window(window) {}

    void setWindow(QQuickWindow *window) { m_window = window; }
    QQuickWindow *window() const { return m_window; }

    // VALDRIN_SCREENSHOT_DIR (build/screenshots under ctest), else the temporary folder.
    static QString screenshotDir();
    // Saves the window as <name>.png; false when it cannot be grabbed or written.
    bool shoot(const QString &name) const;

    static QList<QQuickItem *> descendants(QQuickItem *top);
    // The item of that name below `within` (the whole window by default), a visible one first.
    QQuickItem *item(const QString &name, QQuickItem *within = nullptr) const;
    // Every visible item of that name, in tree order.
    QList<QQuickItem *> visibleItems(const QString &name, QQuickItem *within = nullptr) const;
    bool shown(const QString &name) const;
    // The non-empty texts of the visible items below `within`.
    QStringList visibleTexts(QQuickItem *within = nullptr) const;

    // Lets the window lay out and draw what changed.
    bool settle() const;
    // A click at the item's centre once the window has settled; false when the item went meanwhile.
    bool click(QQuickItem *item) const;
    void type(const QString &text) const;
    void key(int key) const;
    bool resize(const QSize &size) const;

    // QML warnings logged among `lines` (those naming a qrc: file).
    static QStringList qmlWarnings(const QStringList &lines);

private:
    QQuickWindow *m_window;
};

} // namespace testing_support
