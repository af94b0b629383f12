#pragma once

#include <QString>

// Who knows the store's website, against which relative picture paths are resolved: the cart engine's
// controller, in a feature core cannot see. It registers itself as this interface.
class WebsiteBaseSource {
public:
    virtual ~WebsiteBaseSource() = default;
    // "" while it does not know it.
    virtual QString baseWebsiteUrl() const = 0;
};
