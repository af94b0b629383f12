#include "kit/units.h"
#include "support/app_screen.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QtTest>

#include <algorithm>

// The program started on a screen smaller than its 1280 x 800 design: the offscreen platform is
// given a 1024 x 600 or a 1280 x 720 screen by its configuration file.
class TestSmallScreen : public QObject {
    Q_OBJECT

    testing_support::AppScreen m_screen;

private slots:
    void theRootWindowFitsTheScreen() {
        QScreen *screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        const QSize size = screen->geometry().size();
        QVERIFY(size == QSize(1024, 600) || size == QSize(1280, 720));
        QVERIFY(m_screen.startProgram());
        QQuickWindow *root = m_screen.window();
        const QRect available = screen->availableGeometry();
        QVERIFY2(available.contains(root->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(root->frameGeometry().x())
                                .arg(root->frameGeometry().y())
                                .arg(root->frameGeometry().width())
                                .arg(root->frameGeometry().height())));
        QVERIFY(root->windowStates().testFlag(Qt::WindowMaximized));
        // The layout follows the fitted window, as it does on a resize.
        auto &units = kit::Units::instance();
        QTRY_COMPARE(units.windowWidth(), qreal(root->width()));
        QCOMPARE(units.windowHeight(), qreal(root->height()));
        QCOMPARE(units.tablet(), std::min(root->width(), root->height()) >= 600);
        // The design stands in the window: its width within the window's, and in the phone form its
        // texts no larger than its heights scale.
        QVERIFY(units.w(units.designWidth()) <= root->width());
        if (!units.tablet())
            QVERIFY(units.fontRatio() <= units.heightRatio() + 1e-9);
        QVERIFY(m_screen.shown(QStringLiteral("loginView")));
        QQuickItem *card = m_screen.item(QStringLiteral("credentialCard"));
        QVERIFY(card);
        const QRectF cardArea = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        QVERIFY(cardArea.left() >= 0 && cardArea.right() <= root->width());
        QVERIFY(m_screen.shoot(QStringLiteral("root-%1x%2-screen-%3-en")
                                   .arg(size.width())
                                   .arg(size.height())
                                   .arg(units.tablet() ? QStringLiteral("wide") : QStringLiteral("phone"))));
    }
};

QTEST_MAIN(TestSmallScreen)
#include "test_small_screen.moc"
