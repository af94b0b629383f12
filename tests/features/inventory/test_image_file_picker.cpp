#include "features/inventory/controller/quick_image_file_picker.h"
#include "support/quick_screen.h"
#include "support/test_support.h"

#include <QFile>
#include <QQuickWindow>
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

    QObject *dialog() const {
        for (QObject *child : m_screen.window()->findChildren<QObject *>()) {
            if (child->property("nameFilters").isValid() && child->property("fileMode").isValid())
                return child;
        }
        return nullptr;
    }

    // The dialog drawn in Qt Quick where the platform has no dialog of its own.
    QObject *implementation() const {
        for (QObject *child : m_screen.window()->findChildren<QObject *>()) {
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
