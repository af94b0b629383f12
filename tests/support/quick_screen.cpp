#include "support/quick_screen.h"

#include "kit/units.h"

#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>
#include <QtTest>

namespace testing_support {

QString QuickScreen::screenshotDir() {
    QString dir = qEnvironmentVariable("VALDRIN_SCREENSHOT_DIR");
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    return dir;
}

bool QuickScreen::shoot(const QString &name) const {
    if (!settle())
        return false;
    const QImage picture = m_window->grabWindow();
    return !picture.isNull() && picture.save(screenshotDir() + QStringLiteral("/%1.png").arg(name));
}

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
        const QVariant text = child->property("text");
        if (text.isValid() && child->isVisible() && !text.toString().isEmpty())
            texts.append(text.toString());
    }
    return texts;
}

bool QuickScreen::settle() const {
    return QQuickTest::qWaitForPolish(m_window);
}

bool QuickScreen::click(QQuickItem *item) const {
    QPointer<QQuickItem> target = item;
    if (!target || !settle() || !target)
        return false;
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
    return true;
}

void QuickScreen::type(const QString &text) const {
    for (const QChar c : text)
        QTest::keyClick(m_window, c.toLatin1());
}

void QuickScreen::key(int key) const {
    QTest::keyClick(m_window, Qt::Key(key));
}

bool QuickScreen::resize(const QSize &size) const {
    m_window->resize(size);
    return QTest::qWaitFor([&] {
        return kit::Units::instance().windowWidth() == size.width() &&
               kit::Units::instance().windowHeight() == size.height();
    });
}

QStringList QuickScreen::qmlWarnings(const QStringList &lines) {
    return lines.filter(QStringLiteral("qrc:/"));
}

} // namespace testing_support
