#pragma once

// The inventory screens' controller, created at its first lookup and removed with the route that
// registered it; the dashboard's route and each inventory route register it alike, and the first
// registration holds.
class InventoryBinding {
public:
    static void dependencies();
};
