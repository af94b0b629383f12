#pragma once

#include "features/inventory/controller/inventory_controller.h"
#include "kit/notices.h"

#include "inventory_test_session.h"

#include <memory>

namespace inventory_testing {

// An inventory controller over a fresh session, with a notice overlay standing as the screens have
// one, so the controller's notices are shown and kept.
struct InventoryControllerSession {
    InventorySession session;
    std::unique_ptr<InventoryController> controller;

    InventoryControllerSession() {
        kit::Notices::instance().overlayAttached();
        controller = std::make_unique<InventoryController>();
    }
    ~InventoryControllerSession() {
        controller.reset();
        kit::Notices::instance().overlayDetached();
    }
};

} // namespace inventory_testing
