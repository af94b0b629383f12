#pragma once

#include "core/database/database_test_support.h"
#include "core/localization/app_translations.h"
#include "core/platform/connectivity/connectivity_source.h"
#include "core/platform/downloader/file_downloader.h"
#include "core/platform/storage/app_storage.h"
#include "core/services/cart_order_access.h"
#include "core/utils/preferences/shared_pref.h"
#include "core/widgets/date_range_selection.h"
#include "features/history/controller/order_history_list_model.h"
#include "kit/controller.h"
#include "kit/dialogs.h"
#include "kit/translator.h"
#include "kit/units.h"
#include "support/fake_back_office.h"
#include "support/fake_back_office_session.h"
#include "support/fake_connectivity_source.h"
#include "support/test_support.h"

#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// What the history controller tests share: one test's clean kit, preferences and database, its back
// office, network and downloads folder, and the cart engine as history sees it.
namespace history_testing {

// The back office's history calls.
inline const QString listPath = QStringLiteral("/pos/api/mobile/orderhistory-list");
inline const QString exportPath = QStringLiteral("/pos/api/mobile/orderhistory-export");
inline const QString detailsPath = QStringLiteral("/pos/api/mobile/getorderdetails");
inline const QString deletePath = QStringLiteral("/pos/api/mobile/deleteorder");
inline const QString refundPath = QStringLiteral("/pos/api/mobile/refundorder");

// The date range's clock in every test.
inline const QDateTime tenthOfMarch(QDate(2026, 3, 10), QTime(9, 30, 0));

inline QStringList uniqueIds(const OrderHistoryListModel *model) {
    QStringList ids;
    for (const OrderHistoryItem &item : model->items())
        ids.append(item.uniqueId);
    return ids;
}

// The cart engine as history sees it: an open order and a record of the cart loads.
class FakeCart : public kit::Controller, public CartOrderAccess {
    Q_OBJECT
public:
    QString openOrder;
    QStringList storedIdsAtSync;
    bool syncFinished = false;
    QString currentOrderId() const override { return openOrder; }
    QCoro::Task<void> fetchAndSyncCart(bool, bool) override {
        storedIdsAtSync.append(co_await SharedPref::getCurrentOrderId());
        syncFinished = true;
    }
    QMetaObject::Connection observeCurrentOrderId(QObject *receiver,
                                                  std::function<void()> onChange) override {
        return connect(this, &FakeCart::changed, receiver, std::move(onChange));
    }
    void open(const QString &id) {
        openOrder = id;
        emit changed();
    }
signals:
    void changed();
};

// A test's English till on the fake back office, online as `network` answers, its downloads in a
// folder of their own; a file the program opens is recorded in `opened`, and opens as `openAnswer` says.
struct HistorySession {
    std::unique_ptr<FakeBackOffice> office;
    std::unique_ptr<FakeConnectivitySource> network;
    std::unique_ptr<QTemporaryDir> downloads;
    QStringList opened;
    bool openAnswer = true;

    HistorySession() {
        testing_support::resetKit();
        kit::Dialogs::instance().reset();
        kit::Translator::instance().install(AppTranslations::keys(QStringLiteral("KWD")),
                                            QStringLiteral("en_US"));
        AppStorage::preferences().clearExcept();
        database_testing::resetDatabase();
        DateRangeSelection::setClock([] { return tenthOfMarch; });
        office = testing_support::startFakeBackOffice();
        network = std::make_unique<FakeConnectivitySource>();
        ConnectivitySource::setCurrent(network.get());
        downloads = std::make_unique<QTemporaryDir>();
        qputenv("VALDRIN_DOWNLOADS_DIR", downloads->path().toUtf8());
        FileDownloader::setOpener([this](const QString &path) {
            opened.append(path);
            return openAnswer;
        });
    }
    ~HistorySession() {
        testing_support::resetKit();
        kit::Dialogs::instance().reset();
        DateRangeSelection::setClock({});
        FileDownloader::setOpener({});
        ConnectivitySource::setCurrent(nullptr);
        network.reset();
        office.reset();
        database_testing::resetDatabase();
        kit::Units::instance().setWindowSize(1280, 800);
    }
};

} // namespace history_testing
