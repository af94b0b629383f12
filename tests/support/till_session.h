#pragma once

#include "core/database/database_test_support.h"
#include "core/localization/app_translations.h"
#include "core/platform/connectivity/connectivity_source.h"
#include "core/platform/downloader/file_downloader.h"
#include "core/platform/storage/app_storage.h"
#include "kit/dialogs.h"
#include "kit/translator.h"
#include "support/fake_back_office.h"
#include "support/fake_back_office_session.h"
#include "support/fake_connectivity_source.h"
#include "support/test_support.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace testing_support {

// A test's English till with a clean kit, preferences and database on the fake back office, online as
// `network` answers, its downloads in a folder of their own; a file the program opens is recorded in
// `opened`, and opens as `openAnswer` says.
struct TillSession {
    std::unique_ptr<FakeBackOffice> office;
    std::unique_ptr<FakeConnectivitySource> network;
    std::unique_ptr<QTemporaryDir> downloads;
    QStringList opened;
    bool openAnswer = true;

    TillSession() {
        resetKit();
        kit::Dialogs::instance().reset();
        kit::Translator::instance().install(AppTranslations::keys(QStringLiteral("KWD")),
                                            QStringLiteral("en_US"));
        AppStorage::preferences().clearExcept();
        database_testing::resetDatabase();
        office = startFakeBackOffice();
        network = std::make_unique<FakeConnectivitySource>();
        ConnectivitySource::setCurrent(network.get());
        downloads = std::make_unique<QTemporaryDir>();
        qputenv("VALDRIN_DOWNLOADS_DIR", downloads->path().toUtf8());
        FileDownloader::setOpener([this](const QString &path) {
            opened.append(path);
            return openAnswer;
        });
    }
    ~TillSession() {
        resetKit();
        kit::Dialogs::instance().reset();
        FileDownloader::setOpener({});
        ConnectivitySource::setCurrent(nullptr);
        network.reset();
        office.reset();
        database_testing::resetDatabase();
    }
};

} // namespace testing_support
