/*
 * Holds the program's one token vault: install() sets it, otherwise the first instance() makes one
 * keyed by TokenKeySource.
 */
#include "core/platform/secure/token_vault.h"

#include "core/platform/secure/sealed_token_vault.h"
#include "core/platform/secure/token_key_source.h"

namespace {

std::unique_ptr<TokenVault> &installedVault() {
    static std::unique_ptr<TokenVault> vault;
    return vault;
}

} // namespace

TokenVault &TokenVault::instance() {
    auto &vault = installedVault();
    if (!vault)
        vault = std::make_unique<SealedTokenVault>(&TokenKeySource::platformKey);
    return *vault;
}

void TokenVault::install(std::unique_ptr<TokenVault> vault) {
    // Destroys the previous vault, so references from instance() must not be kept across this
    // call.
    installedVault() = std::move(vault);
}
