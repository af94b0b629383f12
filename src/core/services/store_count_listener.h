#pragma once

// What the sign-in flow tells the dashboard when it learns how many stores the account has. The
// dashboard's controller lives in a feature the sign-in feature cannot see; it registers itself as
// this interface.
class StoreCountListener {
public:
    virtual ~StoreCountListener() = default;
    virtual void setStoreCount(int count) = 0;
};
