#pragma once

#include "core/platform/secure/token_vault.h"
#include "private_home.h"
#include "support/memory_token_vault.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

// The main of a benchmark without a window: a private home, so it never touches a real till's
// database or session, and an in-memory vault for the session's tokens.
inline int runHeadlessBenchmarks(int argc, char **argv) {
    QTemporaryDir home;
    usePrivateHome(home);
    QCoreApplication application(argc, argv);
    TokenVault::install(std::make_unique<testing_support::MemoryTokenVault>());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
