/*
 * Changes the name and colour of an AppIcon in a real window and counts pixels in a grab of that
 * window to see what was drawn. init() brings the icon back to a visible green check mark before
 * each row, and the row then decides what is hidden during the change.
 */
#include "support/core_qml_modules.h"
#include "support/quick_screen.h"

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using testing_support::QuickScreen;

namespace {

// One large icon on white, inside a holder that can be hidden on its own.
const QByteArray scene = R"(
import QtQuick
import Valdrin.Core

Window {
    visible: true
    color: "white"
    Item {
        objectName: "holder"
        width: 96; height: 96
        AppIcon {
            objectName: "icon"
            size: 96
            strokeWidth: 3
            name: "checkCircle"
            color: "#10B981"
        }
    }
}
)";

} // namespace

// An icon drawn on a real window shows its current shape and colour however it changed: while shown,
// while hidden itself, or while what holds it was hidden.
class TestAppIcon : public QObject {
    Q_OBJECT

    QuickScreen m_screen;

    QQuickItem *icon() const { return m_screen.item(QStringLiteral("icon")); }

    QImage iconPicture() const { return m_screen.window()->grabWindow(); }

private slots:
    void initTestCase() { QVERIFY(m_screen.openWindow(scene, QSize(200, 200))); }

    void init() {
        // The row before leaves an amber bell behind, so look and visibility are both restored.
        icon()->setProperty("name", QStringLiteral("checkCircle"));
        icon()->setProperty("color", QColor("#10B981"));
        icon()->setVisible(true);
        m_screen.item(QStringLiteral("holder"))->setVisible(true);
        QVERIFY(m_screen.settle());
        // Proves that green can be found in the grab at all; without this, counting no green
        // pixels later would mean nothing.
        QVERIFY(QuickScreen::pixelsNear(iconPicture(), QRect(0, 0, 96, 96), QColor("#10B981")) > 100);
    }

    void theNewLookShows_data() {
        QTest::addColumn<QString>("hidden");
        QTest::newRow("while shown") << QString();
        QTest::newRow("while hidden") << QStringLiteral("icon");
        QTest::newRow("while its holder was hidden") << QStringLiteral("holder");
    }

    void theNewLookShows() {
        QFETCH(QString, hidden);
        QQuickItem *hiddenItem = hidden.isEmpty() ? nullptr : m_screen.item(hidden);
        if (hiddenItem) {
            hiddenItem->setVisible(false);
            // The hiding has to take effect before the look changes, or the icon would be changed
            // while still shown.
            QVERIFY(m_screen.settle());
        }
        icon()->setProperty("name", QStringLiteral("bell"));
        icon()->setProperty("color", QColor("#F59E0B"));
        QVERIFY(m_screen.settle());
        if (hiddenItem) {
            hiddenItem->setVisible(true);
            QVERIFY(m_screen.settle());
        }
        const QImage picture = iconPicture();
        QVERIFY2(QuickScreen::pixelsNear(picture, QRect(0, 0, 96, 96), QColor("#F59E0B")) > 100,
                 "the amber bell is not drawn");
        // Not one green pixel may remain, so a bell drawn over the old check mark fails as well.
        QCOMPARE(QuickScreen::pixelsNear(picture, QRect(0, 0, 96, 96), QColor("#10B981")), 0);
    }
};

QTEST_MAIN(TestAppIcon)
#include "test_app_icon.moc"
