// The fake back office as a program, so the client can be tried end to end without the hosted service:
//     fake-backoffice --port 8088 --fixtures tests/support/fixtures/demo_store
#include "support/fake_back_office.h"
#include "support/fake_order_back_office.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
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
    parser.addOption(portOption);
    parser.addOption(fixturesOption);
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
    if (!office.loadFixtures(parser.value(fixturesOption)))
        return 1;
    // Carts of its own, so a sale can be taken from the first add to the placed order.
    FakeOrderBackOffice orders(office);
    QFile catalogue(QDir(parser.value(fixturesOption)).filePath(QStringLiteral("products_page1.json")));
    if (catalogue.open(QIODevice::ReadOnly)) {
        const auto page = FakeBackOffice::Json::parse(catalogue.readAll().toStdString(), nullptr, false);
        if (page.is_object() && page.contains("products"))
            orders.setCatalogue(page["products"]);
    }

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
