/*
 * Opens a small QML scene in a real window, sends it wheel events and checks whether the strip, a
 * list nested in it or the page around it moves. Each test starts with open, and the lookups,
 * wheel and setContentX all work on the window that open leaves behind. Some tests swap the strip
 * while the window is up by invoking the scene's own functions by name. A swap replaces the items,
 * so they are looked up again by objectName after it.
 */
#include "core/widgets/horizontal_scroll_controller.h"
#include "support/core_qml_modules.h"
#include "support/test_support.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

namespace {

// A page that scrolls vertically, holding a 400-wide strip of 100-wide cells over a free area.
const char *const kScene = R"(
import QtQuick
import Valdrin.Core

Window {
    id: window
    width: 400; height: 300
    property int cells: 20
    property int nestedCells: cells
    property bool interactive: true
    property bool mirrored: false

    Flickable {
        id: page
        objectName: "page"
        anchors.fill: parent
        contentHeight: 1000
        HorizontalMouseScroll {
            id: scroll
            objectName: "scroll"
            width: 400; height: 100
            builder: plainStrip
        }
    }

    Component {
        id: plainStrip
        ListView {
            objectName: "strip"
            required property HorizontalScrollController scrollController
            orientation: ListView.Horizontal
            interactive: window.interactive
            LayoutMirroring.enabled: window.mirrored
            model: window.cells
            delegate: Rectangle { width: 100; height: 100; color: index % 2 ? "gray" : "white" }
        }
    }

    // The Flickable sits inside the root, which attaches it; each cell holds a vertical list.
    Component {
        id: nestedStrip
        Item {
            required property HorizontalScrollController scrollController
            ListView {
                id: inner
                objectName: "strip"
                anchors.fill: parent
                orientation: ListView.Horizontal
                model: window.nestedCells
                delegate: ListView {
                    required property int index
                    objectName: "cell" + index
                    width: 100; height: 100
                    model: 10
                    delegate: Rectangle { width: 100; height: 30 }
                }
                Component.onCompleted: scrollController.attach(inner)
            }
        }
    }

    Component {
        id: noFlickable
        Rectangle { required property HorizontalScrollController scrollController }
    }

    function useNested() { scroll.builder = nestedStrip }
    function usePlain() { scroll.builder = plainStrip }
    function useNoFlickable() { scroll.builder = noFlickable }
}
)";

} // namespace

class TestHorizontalMouseScroll : public QObject {
    Q_OBJECT

    std::unique_ptr<QQmlEngine> m_engine;
    // Declared after the engine so that it is destroyed before it; QML objects must not outlive
    // the engine that made them.
    std::unique_ptr<QQuickWindow> m_window;
    // Event time in milliseconds. It runs on from one test to the next, so event times never go
    // back.
    ulong m_timestamp = 1000;

    // Delegates are not the QObject children of their view, so the search follows the item tree.
    static QQuickItem *find(QQuickItem *from, const QString &name) {
        if (from->objectName() == name)
            return from;
        // Depth first in child order, so the first of several items with the same name wins. Null
        // means that the whole subtree has no match.
        for (QQuickItem *child : from->childItems()) {
            if (QQuickItem *found = find(child, name))
                return found;
        }
        return nullptr;
    }
    QQuickItem *item(const char *name) const {
        return find(m_window->contentItem(), QString::fromLatin1(name));
    }
    QQuickItem *strip() const { return item("strip"); }
    // The area is written in QML, so its controller is reached by property name. open must have
    // succeeded first, because the item is used without a null check.
    HorizontalScrollController *controller() const {
        return item("scroll")->property("controller").value<HorizontalScrollController *>();
    }

    void open(int cells, bool interactive = true, bool mirrored = false) {
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(m_engine.get());
        component.setData(kScene, QUrl());
        // Initial properties are in place before the bindings run, so the strip is built once with
        // the wanted cells and not first with the default 20. A scene that fails to compile gives
        // null here, and the next line prints the component's error.
        m_window.reset(qobject_cast<QQuickWindow *>(component.createWithInitialProperties(
            {{"cells", cells}, {"interactive", interactive}, {"mirrored", mirrored}})));
        QVERIFY2(m_window, qPrintable(component.errorString()));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QVERIFY(strip());
    }

    // A wheel event as the platform sends it; Flickables need time to pass between events.
    bool wheel(QPointF position, QPoint angle, QPoint pixels = {}) {
        // An angle of 120 is one notch of a common mouse wheel, and a negative y turns towards the
        // user. Pixel deltas stay null unless a test plays a touchpad.
        QWheelEvent event(position, m_window->mapToGlobal(position), pixels, angle, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        m_timestamp += 50;
        event.setTimestamp(m_timestamp);
        // sendEvent delivers before it returns, so the accepted flag already tells whether
        // something in the window took the event.
        QGuiApplication::sendEvent(m_window.get(), &event);
        return event.isAccepted();
    }

    qreal contentX() const { return strip()->property("contentX").toReal(); }
    void setContentX(qreal x) { strip()->setProperty("contentX", x); }

private slots:
    void cleanup() {
        // Same order as in destruction: window first, then the engine it depends on.
        m_window.reset();
        m_engine.reset();
    }

    // The offset changes by the negated angle, one pixel per unit, and is held between 0 and
    // content width less view width. With 20 cells that end is 20 * 100 - 400 = 1600, so 1550 +
    // 120 = 1670 stops at 1600, and 50 - 120 = -70 stops at 0. Three cells are 300 wide in a
    // 400-wide view and leave nothing to scroll.
    void verticalWheelScrollsTheStrip_data() {
        QTest::addColumn<int>("cells");
        QTest::addColumn<qreal>("start");
        QTest::addColumn<int>("angle");
        QTest::addColumn<qreal>("expected");
        QTest::newRow("towards the user moves towards the end") << 20 << 0.0 << -120 << 120.0;
        QTest::newRow("away from the user moves back") << 20 << 300.0 << 120 << 180.0;
        QTest::newRow("held at the end") << 20 << 1550.0 << -120 << 1600.0;
        QTest::newRow("held at the start") << 20 << 50.0 << 120 << 0.0;
        QTest::newRow("not a list's worth of cells") << 3 << 0.0 << -120 << 0.0;
    }

    void verticalWheelScrollsTheStrip() {
        QFETCH(int, cells);
        QFETCH(qreal, start);
        QFETCH(int, angle);
        QFETCH(qreal, expected);
        open(cells);
        setContentX(start);
        QVERIFY(wheel({50, 50}, {0, angle}));
        QCOMPARE(contentX(), expected);
        // The event is taken even where the strip cannot move, so the page must stay still.
        // Checking moving as well catches a page scroll that has begun but not yet changed
        // contentY.
        QVERIFY(!item("page")->property("moving").toBool());
        QCOMPARE(item("page")->property("contentY").toReal(), 0.0);
    }

    // When both deltas are present the pixels win: the strip moves by 35, not by 120.
    void touchpadPixelsCountAsTheyAre() {
        open(20);
        QVERIFY(wheel({50, 50}, {0, -120}, {0, -35}));
        QCOMPARE(contentX(), 35.0);
    }

    void noJumpWhereTheStripCannotMove_data() {
        QTest::addColumn<int>("cells");
        QTest::addColumn<qreal>("start");
        QTest::addColumn<int>("angle");
        QTest::newRow("at its end, towards the end") << 20 << 1600.0 << -120;
        QTest::newRow("at its start, towards the start") << 20 << 0.0 << 120;
        QTest::newRow("content fits") << 3 << 0.0 << -120;
    }

    void noJumpWhereTheStripCannotMove() {
        QFETCH(int, cells);
        QFETCH(qreal, start);
        QFETCH(int, angle);
        open(cells);
        setContentX(start);
        // Created after setContentX so that placing the strip is not counted. It would also catch
        // a move that jumps away and comes back, which comparing contentX alone would miss.
        QSignalSpy moves(strip(), SIGNAL(contentXChanged()));
        QVERIFY(wheel({50, 50}, {0, angle}));
        QCOMPARE(contentX(), start);
        // scrollBy takes a change of offset, which has the opposite sign to the wheel angle: -120
        // becomes +120, towards the end. False reports that nothing moved.
        QVERIFY(!controller()->scrollBy(-angle));
        QCOMPARE(moves.count(), 0);
    }

    void horizontalAndDiagonalMovesAreLeftAlone_data() {
        QTest::addColumn<QPoint>("angle");
        QTest::addColumn<QPoint>("pixels");
        QTest::addColumn<bool>("pageScrolls");
        QTest::newRow("horizontal wheel") << QPoint(-120, 0) << QPoint() << false;
        QTest::newRow("horizontal swipe") << QPoint(-120, 0) << QPoint(-40, 0) << false;
        QTest::newRow("diagonal swipe") << QPoint(-120, -120) << QPoint(-40, -40) << true;
    }

    // A strip that does not scroll by itself shows that the area passes these moves on: a horizontal
    // one finds no taker, a diagonal one reaches the page.
    void horizontalAndDiagonalMovesAreLeftAlone() {
        QFETCH(QPoint, angle);
        QFETCH(QPoint, pixels);
        QFETCH(bool, pageScrolls);
        open(20, false);
        QSignalSpy moves(strip(), SIGNAL(contentXChanged()));
        // pageScrolls serves as the expected accepted flag too, since the page is the only
        // possible taker here.
        QCOMPARE(wheel({50, 50}, angle, pixels), pageScrolls);
        if (pageScrolls)
            QTRY_VERIFY(item("page")->property("contentY").toReal() > 0);
        QCOMPARE(moves.count(), 0);
    }

    void horizontalSwipeUsesTheStripsOwnScrolling() {
        open(20);
        QVERIFY(wheel({50, 50}, {-120, 0}, {-40, 0}));
        QTRY_VERIFY(contentX() > 0);
        // The strip's own scrolling takes time, so the offset is compared once it has come to
        // rest. The controller must follow moves that it did not start.
        QTRY_VERIFY(!strip()->property("moving").toBool());
        QCOMPARE(controller()->offset(), contentX());
    }

    void wheelOutsideTheStripScrollsThePage() {
        open(20);
        // y = 200 lies below the 100-high strip, over the free part of the page.
        QVERIFY(wheel({50, 200}, {0, -120}));
        QTRY_VERIFY(item("page")->property("contentY").toReal() > 0);
        QCOMPARE(contentX(), 0.0);
    }

    void innerListThatCanScrollKeepsTheWheel() {
        open(20);
        QMetaObject::invokeMethod(m_window.get(), "useNested");
        // Each cell holds 10 rows of 30, 300 in a height of 100, so it can scroll by itself and
        // takes the wheel before the strip does.
        QTRY_VERIFY(item("cell0"));
        QQuickItem *cell = item("cell0");
        QVERIFY(wheel({50, 50}, {0, -120}));
        QTRY_VERIFY(cell->property("contentY").toReal() > 0);
        QCOMPARE(contentX(), 0.0);
    }

    void mirroredStripMovesTowardsItsEnd() {
        open(20, true, true);
        // Read instead of assumed, because a mirrored list does not start at 0.
        const qreal start = contentX();
        QVERIFY(wheel({350, 50}, {0, -120}));
        QCOMPARE(contentX(), start - 120);
        // Back by 240 from start - 120 would give start + 120; the strip is held at its start
        // instead.
        QVERIFY(wheel({350, 50}, {0, 240}));
        QCOMPARE(contentX(), start);
    }

    void controllerSurvivesARebuild() {
        open(20);
        HorizontalScrollController *kept = controller();
        QVERIFY(wheel({50, 50}, {0, -120}));
        QVERIFY(wheel({50, 50}, {0, -120}));
        QCOMPARE(contentX(), 240.0);
        // Becomes null when the old strip is deleted. The name alone cannot show that, because
        // both builders call their list "strip".
        QPointer<QQuickItem> first = strip();

        QMetaObject::invokeMethod(m_window.get(), "useNested");
        QTRY_VERIFY(first.isNull());
        QCOMPARE(controller(), kept);
        QCOMPARE(kept->view(), strip());
        QCOMPARE(contentX(), 240.0);
        // No angle, only pixels: 240 + 60 = 300.
        QVERIFY(wheel({50, 50}, {0, 0}, {0, -60}));
        QCOMPARE(contentX(), 300.0);

        QMetaObject::invokeMethod(m_window.get(), "usePlain");
        QTRY_COMPARE(kept->view(), strip());
        QCOMPARE(contentX(), 300.0);
    }

    void rebuildWithLessContentHoldsTheStripAtItsEnd() {
        open(20);
        setContentX(1000);
        // Set before the swap and only for the nested strip, so the plain one keeps its 20 cells.
        // Six cells end at 600 - 400 = 200, which is where the old offset of 1000 is held.
        m_window->setProperty("nestedCells", 6);
        QMetaObject::invokeMethod(m_window.get(), "useNested");
        QTRY_COMPARE(controller()->view(), strip());
        QCOMPARE(contentX(), 200.0);
    }

    void stripWithoutFlickableIsLeftStill() {
        open(20);
        // Must be announced before the swap that causes the warning. The test also fails if the
        // warning does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("HorizontalScrollController: cannot drive"));
        QMetaObject::invokeMethod(m_window.get(), "useNoFlickable");
        QTRY_VERIFY(!controller()->view());
        // Without a view the area still takes a vertical wheel, so the page does not scroll.
        QVERIFY(wheel({50, 50}, {0, -120}));
        QCOMPARE(item("page")->property("contentY").toReal(), 0.0);
    }
};

QTEST_MAIN(TestHorizontalMouseScroll)
#include "test_horizontal_mouse_scroll.moc"
