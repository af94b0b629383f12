#pragma once

#include "support/demo_shop.h"

namespace testing_support {

// The demo store's sign-in replies with its website at the fake, and every picture its replies name
// served by the fake too, so nothing but loopback is dialled; false when a fixture cannot be read.
// Reads VALDRIN_FIXTURES_DIR: a test including it calls valdrin_use_fixtures and links valdrin_demo_shop.
inline bool serveDemoStoreFromLoopback(FakeBackOffice &office) {
    return DemoShop::serveStoreFromLoopback(office, QStringLiteral(VALDRIN_FIXTURES_DIR "/demo_store/"));
}

} // namespace testing_support
