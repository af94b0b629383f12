#pragma once

#include "core/services/api/api_client.h"
#include "support/fake_back_office.h"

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

} // namespace testing_support
