#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <functional>

// The user signed in at the till, as the navigation drawer shows them. The cart engine holds them and
// registers itself as this interface.
class SignedInUser {
public:
    virtual ~SignedInUser() = default;
    virtual QString userName() const = 0;
    virtual QString userRole() const = 0;
    // `onChange` runs after the name or the role changes, for as long as `receiver` lives.
    virtual QList<QMetaObject::Connection> observeSignedInUser(QObject *receiver,
                                                               std::function<void()> onChange) = 0;
};
