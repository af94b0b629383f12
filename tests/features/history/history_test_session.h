#pragma once

#include "core/services/cart_order_access.h"
#include "core/utils/preferences/shared_pref.h"
#include "core/widgets/date_range_selection.h"
#include "features/history/controller/order_history_list_model.h"
#include "kit/controller.h"
#include "kit/units.h"
#include "support/till_session.h"

#include <QDateTime>
#include <QStringList>

#include <functional>

// What the history controller tests share: one test's till, its back office's history calls and
// the cart engine as history sees it.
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

// A history test's till, its date range's clock on the tenth of March; the window size is put back
// after the test.
struct HistorySession : testing_support::TillSession {
    HistorySession() {
        DateRangeSelection::setClock([] { return tenthOfMarch; });
    }
    ~HistorySession() {
        DateRangeSelection::setClock({});
        kit::Units::instance().setWindowSize(1280, 800);
    }
};

} // namespace history_testing
