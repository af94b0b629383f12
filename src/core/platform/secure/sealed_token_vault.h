#pragma once

#include "core/platform/secure/token_vault.h"

#include <QByteArray>
#include <QFuture>

#include <functional>

// Seals tokens with AES-256-GCM under a 32-byte key of the user's. The preferences key name is bound
// in as associated data, so a sealed value copied under another key does not open.
class SealedTokenVault : public TokenVault {
public:
    using KeyLoader = std::function<QCoro::Task<QByteArray>()>;

    // `loader` gives the key, or an empty array when none can be had; it runs once per vault.
    explicit SealedTokenVault(KeyLoader loader);

    QCoro::Task<QString> seal(QString name, QString secret) override;
    QCoro::Task<std::optional<QString>> unseal(QString name, QString sealed) override;

    static constexpr int keyLength = 32;

private:
    QCoro::Task<QByteArray> key();

    KeyLoader m_loader;
    QByteArray m_key;
    bool m_loaded = false;
    std::optional<QFuture<QByteArray>> m_loading;
};
