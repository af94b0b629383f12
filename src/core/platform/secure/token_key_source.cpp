/*
 * Finds the token vault's key, or makes one, in the secret service or in a file. platformKey()
 * asks the secret service first, then takes an existing key file, then tries to store a new key in
 * the service, and falls back on fileKey() last. The rule throughout is that a key which may
 * already have sealed tokens is not replaced, since those tokens would no longer open. A key of
 * any length but keyLength is treated as no key.
 */
#include "core/platform/secure/token_key_source.h"

#include "core/platform/modules/platform_modules.h"
#include "core/platform/platform_log.h"
#include "core/platform/secure/key_store_module.h"
#include "core/platform/secure/sealed_token_vault.h"
#include "kit/signal_wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

#include <memory>

#include <openssl/rand.h>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The service and entry names locate the stored key; with other names it would not be found and
// its tokens would not open.
const QString keychainService = QStringLiteral("Valdrin POS");
const QString keychainEntry = QStringLiteral("token-vault-key");

QByteArray randomKey() {
    QByteArray key(SealedTokenVault::keyLength, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(key.data()), int(key.size())) != 1)
        return {};
    return key;
}

QByteArray readKeyFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A key file others can read is tightened rather than trusted as it is.
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Qt reports the current user's own rights as ReadUser and WriteUser beside the owner's, so
    // these are masked out; what remains is access for the group, for others, or to execute.
    if ((file.permissions() & ~(ownerOnly | QFileDevice::ReadUser | QFileDevice::WriteUser)) != 0)
        file.setPermissions(ownerOnly);
    // Asks for one byte more than a key has, so a longer file shows: it yields 33 bytes and is
    // refused instead of being cut to 32.
    const QByteArray key = file.read(SealedTokenVault::keyLength + 1);
    return key.size() == SealedTokenVault::keyLength ? key : QByteArray();
}

// Creates the file with owner-only access from the start, so the key is never readable by others.
bool writeKeyFile(const QString &path, const QByteArray &key) {
    QDir().mkpath(QFileInfo(path).absolutePath());
#ifdef Q_OS_UNIX
    // O_EXCL makes the call fail when the file exists, so a key that another process has just
    // written is not overwritten.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // fsync puts the key on disk before any token is sealed with it; a key lost in a crash would
    // take those tokens with it.
    const bool written = ::write(fd, key.constData(), size_t(key.size())) == key.size() && ::fsync(fd) == 0;
    ::close(fd);
    // A partial file left behind would make fileKey() refuse the path on every later run.
    if (!written)
        QFile::remove(path);
    return written;
#else
    QFile file(path);
    if (!file.open(QIODevice::NewOnly))
        return false;
    // Set while the file is still empty, before the key goes in.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file.write(key) == key.size();
#endif
}

struct KeychainRead {
    // Failed is the default so that a store which could not be opened is not mistaken for one
    // without the entry.
    KeyStoreModule::Answer answer = KeyStoreModule::Answer::Failed;
    QByteArray key;
};

// The key store is a module opened on the first token; without it the key lives in the key file.
KeyStoreModule *keyStore() {
    return PlatformModules::find<KeyStoreModule>("valdrin_key_store");
}

QCoro::Task<KeychainRead> readKeychain() {
    KeyStoreModule *store = keyStore();
    if (!store)
        co_return KeychainRead{};
    // The answer outlives this frame when the frame is destroyed first.
    auto read = std::make_shared<KeychainRead>();
    kit::SignalWait answered;
    // Lives in the frame's scope: it turns null when the wait is destroyed, and a late answer then
    // just fills the shared result.
    QPointer<kit::SignalWait> gate(&answered);
    store->read(keychainService, keychainEntry, [read, gate](KeyStoreModule::Answer answer, QByteArray data) {
        read->answer = answer;
        // Undoes the base64 of writeKeychain. Data that is not a proper key comes out in the wrong
        // size, which platformKey() checks.
        if (answer == KeyStoreModule::Answer::Found)
            read->key = QByteArray::fromBase64(data);
        if (gate)
            gate->settle();
    });
    co_await answered.wait(std::chrono::milliseconds(-1));
    co_return *read;
}

QCoro::Task<bool> writeKeychain(QByteArray key) {
    KeyStoreModule *store = keyStore();
    if (!store)
        co_return false;
    // Shared with the callback for the same reason as in readKeychain; it stays false unless the
    // store confirms.
    auto stored = std::make_shared<bool>(false);
    kit::SignalWait answered;
    QPointer<kit::SignalWait> gate(&answered);
    store->write(keychainService, keychainEntry, key.toBase64(), [stored, gate](bool ok) {
        *stored = ok;
        if (gate)
            gate->settle();
    });
    co_await answered.wait(std::chrono::milliseconds(-1));
    co_return *stored;
}

} // namespace

QString TokenKeySource::keyFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/token_vault.key");
}

// Tries to read, then to create, then to read once more. Returns an empty array when no usable key
// results.
QByteArray TokenKeySource::fileKey(const QString &path) {
    QByteArray key = readKeyFile(path);
    if (!key.isEmpty())
        return key;
    // A file that is there but cannot be used, for instance one of 31 bytes, is left alone: a new
    // key in its place would shut out the tokens sealed under the old one.
    if (QFileInfo::exists(path)) {
        qCWarning(lcPlatform).noquote() << "The token key file is unreadable:" << path;
        return {};
    }
    key = randomKey();
    if (key.isEmpty() || !writeKeyFile(path, key)) {
        // Another process may have made it in the meantime.
        key = readKeyFile(path);
        if (key.isEmpty())
            qCWarning(lcPlatform).noquote() << "The token key file could not be written:" << path;
    }
    return key;
}

QCoro::Task<QByteArray> TokenKeySource::platformKey() {
    const KeychainRead stored = co_await readKeychain();
    // Decided by size, not by the answer, so an entry that was found but is damaged is passed over
    // and also not overwritten below.
    if (stored.key.size() == SealedTokenVault::keyLength)
        co_return stored.key;
    // A key file of an earlier run without a secret service stays the key, so its tokens still open.
    const QString path = keyFilePath();
    if (QFileInfo::exists(path))
        co_return fileKey(path);
    // A new entry is written only when the service says there is none. After Failed, for instance
    // with a locked keychain, a key may still be in there.
    if (stored.answer == KeyStoreModule::Answer::NotFound) {
        const QByteArray key = randomKey();
        // When the write fails this key is dropped, and fileKey() makes another for the file.
        if (!key.isEmpty() && co_await writeKeychain(key))
            co_return key;
    }
    co_return fileKey(path);
}
