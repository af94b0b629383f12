#pragma once

// What the product actions need of the cart engine they serve.
class ProductActionsHost {
public:
    virtual ~ProductActionsHost() = default;

    // A scanned code found nowhere on the device is looked for on the back office only while online.
    virtual bool isNetworkAvailable() const = 0;
};
