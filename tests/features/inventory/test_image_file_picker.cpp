#include "features/inventory/controller/quick_image_file_picker.h"
#include "support/quick_screen.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The program's open-file dialog on a real window, offscreen: what the user chooses or cancels
// comes back as the picked file.
class TestImageFilePicker : public QObject {
    Q_OBJECT

    testing_support::QuickScreen m_screen;
    bool m_done = false;
    std::optional<PickedFile> m_picked;

    void pick() {
        m_done = false;
        m_picked.reset();
        [](TestImageFilePicker *test) -> QCoro::Task<void> {
            QuickImageFilePicker picker;
            test->m_picked = co_await picker.pickImage();
            test->m_done = true;
        }(this);
    }

    // The dialog's own window: any window but the screen's.
    QQuickWindow *dialogWindow() const {
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            auto *quick = qobject_cast<QQuickWindow *>(window);
            if (quick && quick != m_screen.window() && quick->isVisible())
                return quick;
        }
        return nullptr;
    }

    QObject *dialog() const {
        QQuickWindow *window = dialogWindow();
        for (QObject *child : window ? window->findChildren<QObject *>() : QList<QObject *>()) {
            if (child->property("nameFilters").isValid() && child->property("fileMode").isValid())
                return child;
        }
        return nullptr;
    }

    // The dialog drawn in Qt Quick where the platform has no dialog of its own.
    QObject *implementation() const {
        QQuickWindow *window = dialogWindow();
        for (QObject *child : window ? window->findChildren<QObject *>() : QList<QObject *>()) {
            if (QByteArray(child->metaObject()->className()) == "QQuickFileDialogImplAttached")
                return child->parent();
        }
        return nullptr;
    }

private slots:
    void init() { QVERIFY(m_screen.openWindow("import QtQuick\nWindow { visible: true }", {800, 600})); }

    void cleanup() { m_screen.close(); }

    void aChosenFileComesBackWithItsExtension() {
        QTemporaryDir dir;
        const QString chosen = dir.filePath(QStringLiteral("latte.webp"));
        QFile file(chosen);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        pick();
        QTRY_VERIFY(dialog());
        QObject *shown = dialog();
        QCOMPARE(shown->property("nameFilters").toStringList(),
                 QStringList({"Images (*.bmp *.gif *.jpeg *.jpg *.png *.webp)"}));
        // The user's click in the dialog's own file list.
        QObject *list = implementation();
        QVERIFY(list);
        QVERIFY(list->setProperty("selectedFile", QUrl::fromLocalFile(chosen)));
        QMetaObject::invokeMethod(shown, "accept");
        QTRY_VERIFY(m_done);
        QVERIFY(m_picked);
        QCOMPARE(m_picked->path, std::optional<QString>(QUrl::fromLocalFile(chosen).toString()));
        QCOMPARE(m_picked->extension, QStringLiteral("webp"));
        QVERIFY(!m_picked->bytes);
    }

    // A window of its own over the screen's, as a system dialog is, so that what is typed into it is
    // not the main window's; it goes with its answer.
    void theDialogIsAWindowOfItsOwn() {
        pick();
        QTRY_VERIFY(dialog());
        QQuickWindow *window = dialogWindow();
        QCOMPARE(window->transientParent(), m_screen.window());
        QCOMPARE(window->modality(), Qt::ApplicationModal);
        QVERIFY(!m_screen.window()->findChildren<QObject *>().contains(dialog()));
        QTRY_VERIFY(window->isExposed());
        const QImage shown = window->grabWindow();
        QVERIFY(!shown.isNull() &&
                shown.save(testing_support::QuickScreen::screenshotPath("picture-dialog")));
        QMetaObject::invokeMethod(dialog(), "reject");
        QTRY_VERIFY(m_done);
        QTRY_VERIFY(!dialogWindow());
    }

    // The user's Pictures folder when there is one, else the home folder; never the working folder.
    void theDialogOpensInThePicturesFolder_data() {
        QTest::addColumn<bool>("hasPictures");
        QTest::newRow("with a Pictures folder") << true;
        QTest::newRow("without one") << false;
    }
    void theDialogOpensInThePicturesFolder() {
        QFETCH(bool, hasPictures);
        // A home of the test's own, so that no one's real folders are touched.
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QByteArray homeBefore = qgetenv("HOME");
        const QByteArray configBefore = qgetenv("XDG_CONFIG_HOME");
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", homeBefore);
            qputenv("XDG_CONFIG_HOME", configBefore);
        });
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        QVERIFY(pictures.startsWith(home.path() + QLatin1Char('/')));
        if (hasPictures)
            QVERIFY(QDir().mkpath(pictures));
        pick();
        QTRY_VERIFY(dialog());
        QCOMPARE(dialog()->property("currentFolder").toUrl(),
                 QUrl::fromLocalFile(hasPictures ? pictures : QDir::homePath()));
        QMetaObject::invokeMethod(dialog(), "reject");
        QTRY_VERIFY(m_done);
    }

    void aCancelledDialogPicksNothing() {
        pick();
        QTRY_VERIFY(dialog());
        QMetaObject::invokeMethod(dialog(), "reject");
        QTRY_VERIFY(m_done);
        QVERIFY(!m_picked);
    }

    void withoutAWindowNothingIsPicked() {
        m_screen.close();
        pick();
        QTRY_VERIFY(m_done);
        QVERIFY(!m_picked);
    }
};

QTEST_MAIN(TestImageFilePicker)
#include "test_image_file_picker.moc"
