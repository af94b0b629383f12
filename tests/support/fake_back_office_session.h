#pragma once

#include "core/services/api/api_client.h"
#include "support/fake_back_office.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QtGlobal>

#include <memory>

namespace testing_support {

// A fresh fake back office that the client talks to as its back office, with the standard time-out.
inline std::unique_ptr<FakeBackOffice> startFakeBackOffice() {
    auto office = std::make_unique<FakeBackOffice>();
    if (office->port() == 0)
        qFatal("the fake back office could not listen on 127.0.0.1");
    qputenv("VALDRIN_BACKOFFICE_URL", office->baseUrl().toUtf8());
    ApiClient::setDefaultTimeout(ApiClient::standardTimeout);
    return office;
}

// The back office goes down: it stops listening, and the client is pointed at a port of 127.0.0.1 that
// nothing listens on, so that each of its calls from then on is refused before anything is sent. A
// connection it kept to the back office and has not yet seen closed would otherwise take the next
// request and lose it, a result unknown rather than refused. bringUp() undoes both.
inline void takeDown(FakeBackOffice &office) {
    office.stopListening();
    QTcpServer unused;
    if (!unused.listen(QHostAddress::LocalHost, 0))
        qFatal("no free port on 127.0.0.1");
    const quint16 port = unused.serverPort();
    unused.close();
    qputenv("VALDRIN_BACKOFFICE_URL", QByteArray("http://127.0.0.1:") + QByteArray::number(port));
}

inline bool bringUp(FakeBackOffice &office) {
    qputenv("VALDRIN_BACKOFFICE_URL", office.baseUrl().toUtf8());
    return office.listenAgain();
}

} // namespace testing_support
