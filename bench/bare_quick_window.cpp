// The baselines of the launch benchmark, printing the same line on their first frame as the program:
// a bare Qt Quick window of the program's size and colour, or with "controls" the least a Qt Quick
// Controls screen draws, a window with one page and one bold line of text.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    const bool controls = QGuiApplication::arguments().contains(QStringLiteral("controls"));
    QQmlApplicationEngine engine;
    if (controls)
        engine.loadData(
            "import QtQuick\nimport QtQuick.Controls.Basic\n"
            "ApplicationWindow { width: 1280; height: 800; color: \"#F5F5F5\"; visible: true\n"
            "    Page { anchors.fill: parent; Label { text: \"Welcome Back\"; font.bold: true } } }");
    else
        engine.loadData(
            "import QtQuick\nWindow { width: 1280; height: 800; color: \"#F5F5F5\"; visible: true }");
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        return 1;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [] {
            std::fputs("first-frame\n", stdout);
            std::fflush(stdout);
        },
        Qt::SingleShotConnection);
    return QGuiApplication::exec();
}
