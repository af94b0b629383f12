#pragma once

#include <QByteArray>
#include <QString>
#include <QtPlugin>

#include <functional>

// The desktop's secret service, asked without waiting: each answer comes to its callback later, on
// the thread that asked.
class KeyStoreModule {
public:
    enum class Answer { Found, NotFound, Failed };

    virtual ~KeyStoreModule() = default;
    virtual void read(const QString &service, const QString &entry,
                      std::function<void(Answer, QByteArray)> done) = 0;
    // `done` gets whether the secret was stored.
    virtual void write(const QString &service, const QString &entry, const QByteArray &secret,
                       std::function<void(bool)> done) = 0;
};

// The module "valdrin_key_store" over QtKeychain (see PlatformModules).
#define ValdrinKeyStoreModule_iid "com.valdrin.pos.KeyStoreModule/1"
Q_DECLARE_INTERFACE(KeyStoreModule, ValdrinKeyStoreModule_iid)
