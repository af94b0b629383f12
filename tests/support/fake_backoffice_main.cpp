// The fake back office as a program, so the client can be tried end to end without the hosted service:
//     fake-backoffice --port 8088 --fixtures tests/support/fixtures/demo_store [--state FILE]
// It serves the fixture store as a demo shop that keeps the session's carts and orders; with --state it
// keeps its next order number in FILE, so that a run after it numbers its orders on.
#include "support/demo_shop.h"
#include "support/fake_back_office.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("fake-backoffice"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Answers the client's back-office calls from fixture files."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port on 127.0.0.1 (0 picks a free one)."),
                                        QStringLiteral("N"), QStringLiteral("8088"));
    const QCommandLineOption fixturesOption(
        QStringLiteral("fixtures"), QStringLiteral("Folder holding routes.json."), QStringLiteral("DIR"));
    const QCommandLineOption stateOption(QStringLiteral("state"),
                                         QStringLiteral("File keeping the next order number between runs."),
                                         QStringLiteral("FILE"));
    parser.addOption(portOption);
    parser.addOption(fixturesOption);
    parser.addOption(stateOption);
    parser.process(app);

    bool portValid = false;
    const uint port = parser.value(portOption).toUInt(&portValid);
    if (!portValid || port > 65535) {
        QTextStream(stderr) << "Invalid --port " << parser.value(portOption) << "\n";
        return 2;
    }
    if (!parser.isSet(fixturesOption)) {
        QTextStream(stderr) << "--fixtures DIR is required\n";
        return 2;
    }

    FakeBackOffice office{quint16(port)};
    if (office.port() == 0)
        return 1;
    DemoShop shop(office);
    if (!shop.open(parser.value(fixturesOption), parser.value(stateOption)))
        return 1;

    QTextStream out(stdout);
    QObject::connect(
        &office, &FakeBackOffice::requestReceived, [&](const QString &method, const QString &path) {
            const auto request = office.lastRequest(path);
            const QString query = request ? request->query.toString(QUrl::FullyDecoded) : QString();
            out << method << ' ' << path << (query.isEmpty() ? QString() : QLatin1Char('?') + query)
                << Qt::endl;
        });
    out << "Fake back office on " << office.baseUrl() << Qt::endl;
    return app.exec();
}
