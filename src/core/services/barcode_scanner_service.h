#pragma once

#include "kit/controller.h"

// Keyboard-wedge barcode input.
class BarcodeScannerService : public kit::Controller {
    Q_OBJECT
public:
    using kit::Controller::Controller;
    void onInit() override;
};
