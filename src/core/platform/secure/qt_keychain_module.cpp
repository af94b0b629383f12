// The module "valdrin_key_store": the secret service through QtKeychain, which the program maps only
// once it seals or opens a token.
#include "core/platform/secure/key_store_module.h"

#include <QObject>

#include <qt6keychain/keychain.h>

namespace {

// Runs each request as a job of its own and keeps no state between them, so several may be under
// way at once.
class QtKeychainModule final : public QObject, public KeyStoreModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ValdrinKeyStoreModule_iid)
    Q_INTERFACES(KeyStoreModule)
public:
    void read(const QString &service, const QString &entry,
              std::function<void(Answer, QByteArray)> done) override {
        auto *job = new QKeychain::ReadPasswordJob(service);
        // The job deletes itself after it has finished, so its result has to be read inside the
        // handler.
        job->setAutoDelete(true);
        job->setKey(entry);
        // Connected before start() so that the answer cannot be missed. The callback lives in the
        // connection and goes away with the job.
        QObject::connect(job, &QKeychain::Job::finished, job, [job, done = std::move(done)] {
            switch (job->error()) {
            case QKeychain::NoError:
                done(Answer::Found, job->binaryData());
                return;
            // Kept apart from Failed because callers act on the difference: a missing entry may be
            // created, while a failed read says nothing about whether one exists.
            case QKeychain::EntryNotFound:
                done(Answer::NotFound, {});
                return;
            default:
                done(Answer::Failed, {});
            }
        });
        job->start();
    }

    void write(const QString &service, const QString &entry, const QByteArray &secret,
               std::function<void(bool)> done) override {
        auto *job = new QKeychain::WritePasswordJob(service);
        job->setAutoDelete(true);
        job->setKey(entry);
        job->setBinaryData(secret);
        // Every error comes out as false; the caller does not learn the reason.
        QObject::connect(job, &QKeychain::Job::finished, job,
                         [job, done = std::move(done)] { done(job->error() == QKeychain::NoError); });
        job->start();
    }
};

} // namespace

#include "qt_keychain_module.moc"
