#pragma once

#include "core/localization/app_translations.h"
#include "core/platform/storage/app_storage.h"
#include "features/tables/controller/table_controller.h"
#include "kit/notices.h"
#include "kit/translator.h"
#include "support/counting_alert_sink.h"
#include "support/fake_back_office.h"
#include "support/fake_back_office_session.h"
#include "support/test_support.h"
#include "support/virtual_clock.h"

#include <memory>

// What every test of the tables starts from: a fresh kit, empty preferences, the English texts, a notice
// overlay, a fresh fake back office, the virtual clock and an alert that counts. Ends it all when it goes.
struct TablesTestSession {
    std::unique_ptr<FakeBackOffice> office;
    std::unique_ptr<VirtualClock> clock;
    std::unique_ptr<CountingAlertSink> alert;

    TablesTestSession() {
        testing_support::resetKit();
        AppStorage::preferences().clearExcept();
        kit::Translator::instance().install(AppTranslations::keys(QStringLiteral("KWD")),
                                            QStringLiteral("en_US"));
        kit::Notices::instance().overlayAttached();
        office = testing_support::startFakeBackOffice();
        clock = std::make_unique<VirtualClock>();
        alert = std::make_unique<CountingAlertSink>();
    }

    ~TablesTestSession() {
        testing_support::resetKit();
        kit::Notices::instance().overlayDetached();
    }

    TablesTestSession(const TablesTestSession &) = delete;
    TablesTestSession &operator=(const TablesTestSession &) = delete;

    int requestsTo(const QString &path) const { return int(office->requests(path).size()); }
};

// The list's entry of that id, or null.
inline const RestaurantTableModel *entryOf(const TableController &list, qint64 id) {
    for (const RestaurantTableModel &table : list.tableEntries())
        if (table.id == id)
            return &table;
    return nullptr;
}
