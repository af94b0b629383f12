#pragma once

#include <QString>

#include <stdexcept>

// A sign-in call that the back office refused, with the message to show. Its text is "Exception: "
// and the message, the form every caught error is shown in once that prefix is taken off.
class SignInError : public std::runtime_error {
public:
    explicit SignInError(const QString &message)
        : std::runtime_error(QStringLiteral("Exception: %1").arg(message).toStdString())
        , m_message(message) {}

    const QString &message() const { return m_message; }

private:
    QString m_message;
};
