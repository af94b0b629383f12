#pragma once

#include <QString>

// What the cart engine reads of the dashboard, a feature it cannot see: the store's point-of-sale plan
// and the store name shown in the current language. The dashboard's controller implements it and
// registers itself as this interface (`kit::Registry::implement<DashboardStoreInfo, ...>()`).
class DashboardStoreInfo {
public:
    virtual ~DashboardStoreInfo() = default;
    // The plan of the store ("restaurant", "garments", ...).
    virtual QString posPlanCategory() const = 0;
    // Reloads the store name shown, in the interface's current language.
    virtual void fetchPosName() = 0;
};
