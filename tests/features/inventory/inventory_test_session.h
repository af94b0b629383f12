#pragma once

#include "core/database/database_test_support.h"
#include "core/localization/app_translations.h"
#include "core/platform/storage/app_storage.h"
#include "core/services/website_base_source.h"
#include "kit/translator.h"
#include "support/fake_back_office.h"
#include "support/fake_back_office_session.h"
#include "support/test_network.h"
#include "support/test_support.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

// What the inventory tests share: one test's back office, its network and a fresh local database,
// and the readers of what the back office was sent.
namespace inventory_testing {

inline QString path(const char *endpoint) {
    return QStringLiteral("/pos/api/mobile/") + QLatin1String(endpoint);
}

// A plain field of a multipart body, "<absent>" when it is not there.
inline QString fieldOf(const FakeBackOffice::Request &request, const QString &name) {
    for (const auto &[field, value] : request.formFields()) {
        if (field == name)
            return value;
    }
    return QStringLiteral("<absent>");
}

inline QList<FakeBackOffice::Request::FormPart> filePartsOf(const FakeBackOffice::Request &request) {
    QList<FakeBackOffice::Request::FormPart> files;
    for (const auto &part : request.formParts()) {
        if (!part.fileName.isEmpty())
            files.append(part);
    }
    return files;
}

// The store's website as the cart engine would give it.
class FakeWebsite : public QObject, public WebsiteBaseSource {
    Q_OBJECT
public:
    explicit FakeWebsite(QString base)
        : m_base(std::move(base)) {}
    QString baseWebsiteUrl() const override { return m_base; }

private:
    QString m_base;
};

struct InventorySession {
    std::unique_ptr<FakeBackOffice> office;
    std::unique_ptr<TestNetwork> network;

    InventorySession() {
        testing_support::resetKit();
        // The notices' texts come from the program's own table.
        kit::Translator::instance().install(AppTranslations::keys(QStringLiteral("KWD")),
                                            QStringLiteral("en_US"));
        AppStorage::preferences().clearExcept();
        database_testing::resetDatabase();
        database_testing::awaitTask(DatabaseHelper::instance().database());
        office = testing_support::startFakeBackOffice();
        // The translation services are the fake too.
        qputenv("VALDRIN_MYMEMORY_URL", (office->baseUrl() + "/mymemory").toUtf8());
        qputenv("VALDRIN_LIBRETRANSLATE_URL", (office->baseUrl() + "/libre").toUtf8());
        network = std::make_unique<TestNetwork>();
        network->setOnline(true);
    }
    ~InventorySession() {
        office->releaseAll();
        office.reset();
        testing_support::resetKit();
        network.reset();
    }
};

} // namespace inventory_testing
