#pragma once

#include "core/platform/secure/token_vault.h"

#include <QHash>

#include <memory>

namespace testing_support {

// A vault that keeps secrets in memory and hands out opaque handles, so a store written under it
// never holds a token; `sealCount` shows that a value went through it.
class MemoryTokenVault : public TokenVault {
public:
    QCoro::Task<QString> seal(QString name, QString secret) override {
        const QString handle = QStringLiteral("memory:%1:%2").arg(name).arg(++sealCount);
        m_secrets.insert(handle, secret);
        co_return handle;
    }

    QCoro::Task<std::optional<QString>> unseal(QString name, QString sealed) override {
        if (!sealed.startsWith(QStringLiteral("memory:%1:").arg(name)) || !m_secrets.contains(sealed))
            co_return std::nullopt;
        co_return m_secrets.value(sealed);
    }

    int sealCount = 0;

private:
    QHash<QString, QString> m_secrets;
};

// Every test process keeps its tokens in memory only.
inline void installMemoryTokenVault() {
    TokenVault::install(std::make_unique<MemoryTokenVault>());
}

// The in-memory vault installed the first time a process asks, so that set-ups run more than once
// keep the secrets sealed before.
inline void installMemoryTokenVaultOnce() {
    static bool installed = false;
    if (!installed) {
        installMemoryTokenVault();
        installed = true;
    }
}

} // namespace testing_support
