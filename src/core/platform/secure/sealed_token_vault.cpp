/*
 * Encrypts and authenticates short texts under one key that is loaded on first use. seal() and
 * unseal() both get the key from key(), which runs the loader and lets calls made meanwhile share
 * its result, then pass it to encrypt() or decrypt(). A sealed text is a fixed prefix and the
 * base64 of IV, ciphertext and tag. seal() throws when it cannot do its work, while unseal()
 * answers nullopt. The loading state has no lock, so a vault's calls belong on one thread.
 */
#include "core/platform/secure/sealed_token_vault.h"
#include "core/platform/platform_log.h"

#include <QPromise>

#include <qcoro/qcorofuture.h>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

namespace {

// Marks a value as sealed and names its layout. Values already stored start with it, so changing
// it makes them unreadable.
const QString sealedPrefix = QStringLiteral("sealed:v1:");
// Twelve bytes is OpenSSL's default IV length for GCM, so neither direction sets it; another value
// here would need that extra call.
constexpr int ivLength = 12;
constexpr int tagLength = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext newContext() {
    return CipherContext(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
}

const unsigned char *bytes(const QByteArray &array) {
    return reinterpret_cast<const unsigned char *>(array.constData());
}

unsigned char *bytes(QByteArray &array) {
    return reinterpret_cast<unsigned char *>(array.data());
}

// Returns IV, ciphertext and tag in one array, or nullopt when any step fails. The key must be
// keyLength bytes, because OpenSSL reads that many without checking.
std::optional<QByteArray> encrypt(const QByteArray &key, const QByteArray &associated,
                                  const QByteArray &plain) {
    QByteArray iv(ivLength, Qt::Uninitialized);
    // A fresh IV for each call is vital: GCM loses its protection when one repeats under the same
    // key. It also makes the same secret seal to a different text each time.
    if (RAND_bytes(bytes(iv), ivLength) != 1)
        return std::nullopt;
    auto context = newContext();
    QByteArray cipher(plain.size(), Qt::Uninitialized);
    QByteArray tag(tagLength, Qt::Uninitialized);
    int length = 0;
    int finalLength = 0;
    // The order is fixed: the associated data goes in first, with a null output, then the text,
    // and the tag exists only after the final step. GCM does not pad, so the ciphertext is exactly
    // as long as the text.
    if (!context ||
        EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(iv)) != 1 ||
        EVP_EncryptUpdate(context.get(), nullptr, &length, bytes(associated), int(associated.size())) != 1 ||
        EVP_EncryptUpdate(context.get(), bytes(cipher), &length, bytes(plain), int(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), bytes(cipher) + length, &finalLength) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, tagLength, tag.data()) != 1)
        return std::nullopt;
    // A 20-byte secret gives 12 + 20 + 16 = 48 bytes, which seal() turns into 64 base64 characters
    // after its 10-character prefix.
    return iv + cipher + tag;
}

std::optional<QByteArray> decrypt(const QByteArray &key, const QByteArray &associated,
                                  const QByteArray &sealed) {
    // Exactly 28 bytes is valid and stands for an empty secret; anything shorter cannot hold both
    // IV and tag.
    if (sealed.size() < ivLength + tagLength)
        return std::nullopt;
    const QByteArray iv = sealed.left(ivLength);
    const QByteArray cipher = sealed.mid(ivLength, sealed.size() - ivLength - tagLength);
    QByteArray tag = sealed.right(tagLength);
    QByteArray plain(cipher.size(), Qt::Uninitialized);
    auto context = newContext();
    int length = 0;
    int finalLength = 0;
    // The tag has to be set before the final step, which compares it and fails on a changed byte,
    // another key or another name. Until that succeeds `plain` is unverified, so it is returned
    // only afterwards.
    if (!context ||
        EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(iv)) != 1 ||
        EVP_DecryptUpdate(context.get(), nullptr, &length, bytes(associated), int(associated.size())) != 1 ||
        EVP_DecryptUpdate(context.get(), bytes(plain), &length, bytes(cipher), int(cipher.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, tagLength, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(context.get(), bytes(plain) + length, &finalLength) != 1)
        return std::nullopt;
    return plain;
}

} // namespace

SealedTokenVault::SealedTokenVault(KeyLoader loader)
    : m_loader(std::move(loader)) {}

QCoro::Task<QByteArray> SealedTokenVault::key() {
    // A copy: QCoro moves from an lvalue given to co_return.
    if (m_loaded)
        co_return QByteArray(m_key);
    // Two first uses at once must not make two keys: the later one waits for the first load.
    if (m_loading)
        co_return co_await *m_loading;
    auto promise = std::make_shared<QPromise<QByteArray>>();
    // Set before the loader is awaited, so a call that comes in during the wait finds it.
    m_loading = promise->future();
    promise->start();
    QByteArray loaded = co_await m_loader();
    if (loaded.size() != keyLength) {
        qCWarning(lcPlatform).noquote() << "No key for the token vault: tokens cannot be stored";
        loaded.clear();
    }
    m_key = loaded;
    // An empty key does not count as loaded, so the next call after a failure runs the loader
    // again.
    m_loaded = !loaded.isEmpty();
    // The members are settled before the promise finishes, so whoever is resumed by it sees the
    // final state.
    m_loading.reset();
    promise->addResult(loaded);
    promise->finish();
    co_return loaded;
}

// The arguments are taken by value because the coroutine may go on after the caller's own strings
// are gone.
QCoro::Task<QString> SealedTokenVault::seal(QString name, QString secret) {
    const QByteArray vaultKey = co_await key();
    if (vaultKey.isEmpty())
        throw std::runtime_error("The token vault has no key");
    const auto sealed = encrypt(vaultKey, name.toUtf8(), secret.toUtf8());
    if (!sealed)
        throw std::runtime_error("The token vault could not seal a value");
    co_return sealedPrefix + QString::fromLatin1(sealed->toBase64());
}

QCoro::Task<std::optional<QString>> SealedTokenVault::unseal(QString name, QString sealed) {
    // Checked before the key is asked for, so a value that was never sealed does not set off a key
    // load.
    if (!sealed.startsWith(sealedPrefix))
        co_return std::nullopt;
    const QByteArray vaultKey = co_await key();
    if (vaultKey.isEmpty())
        co_return std::nullopt;
    // Strict decoding: by default Qt skips characters that are not base64, which would let a
    // damaged value through to decrypt().
    const auto decoded = QByteArray::fromBase64Encoding(sealed.mid(sealedPrefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        co_return std::nullopt;
    const auto plain = decrypt(vaultKey, name.toUtf8(), *decoded);
    if (!plain)
        co_return std::nullopt;
    co_return QString::fromUtf8(*plain);
}
