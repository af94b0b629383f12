#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// Protects the session's credentials at rest: what the preferences file holds for a token is the
// sealed form from here, readable back only by the same user on the same machine.
class TokenVault {
public:
    virtual ~TokenVault() = default;

    // The form to store for `secret` under the preferences key `name`; never the secret itself.
    // Fails when no protection can be had, so a token is never stored in clear.
    virtual QCoro::Task<QString> seal(QString name, QString secret) = 0;
    // The secret back; none when the stored form cannot be opened (another user's or machine's key,
    // a damaged or moved value).
    virtual QCoro::Task<std::optional<QString>> unseal(QString name, QString sealed) = 0;

    // The vault of the run: the platform one unless another was installed.
    static TokenVault &instance();
    // Replaces the vault of the run (tests put an in-memory one here).
    static void install(std::unique_ptr<TokenVault> vault);
};
