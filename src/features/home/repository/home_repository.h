#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The dashboard's back-office calls. It holds no state, so its operations are static.
class HomeRepository {
public:
    // POST "/pos/api/mobile/switch-account" with {"type": type, "id": id}: "shop" (no id) or "event".
    // A currency in the reply becomes the store's currency. True only for a reply whose "status" is
    // the number 200; never fails.
    static QCoro::Task<bool> switchAccount(QString type, std::optional<QString> id);
};
