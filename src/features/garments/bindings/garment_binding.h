#pragma once

// The garment controller for the dashboard: made at its first lookup, by type or through the
// interfaces it answers as (the scanner's, after the cart engine's, and the garment cart access).
class GarmentBinding {
public:
    static void dependencies();
};
