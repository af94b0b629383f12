#include "kit/units.h"
#include "support/app_screen.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>
#include <QtTest>

// The program started on a screen smaller than its 1280 x 800 design: the offscreen platform is
// given a 1024 x 600 screen by its configuration file.
class TestSmallScreen : public QObject {
    Q_OBJECT

    testing_support::AppScreen m_screen;

private slots:
    void theRootWindowFitsTheScreen() {
        QScreen *screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        QCOMPARE(screen->geometry().size(), QSize(1024, 600));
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
        QTRY_COMPARE(kit::Units::instance().windowWidth(), qreal(root->width()));
        QCOMPARE(kit::Units::instance().windowHeight(), qreal(root->height()));
        QVERIFY(m_screen.shown(QStringLiteral("loginView")));
        QVERIFY(m_screen.shoot(QStringLiteral("root-small-screen-phone-en")));
    }
};

QTEST_MAIN(TestSmallScreen)
#include "test_small_screen.moc"
