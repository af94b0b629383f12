#pragma once

#include "features/home/models/branch_model.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The dashboard's back-office calls. It holds no state, so its operations are static.
class HomeRepository {
public:
    // GET "/pos/api/mobile/user-branches": the branches of a reply whose "status" is the number 200 and
    // whose "data" is a list, in its order; an empty list for anything else. Never fails.
    static QCoro::Task<QList<BranchModel>> fetchUserBranches();
    // POST "/pos/api/mobile/switch-account" with {"type": type, "id": id}: "shop" (no id) or "event".
    // True only for a reply whose "status" is the number 200, and only then does a currency in the reply
    // become the store's currency. Never fails.
    static QCoro::Task<bool> switchAccount(QString type, std::optional<QString> id);
};
