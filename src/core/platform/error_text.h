#pragma once

#include <QString>

#include <exception>

// The text of a caught error, for log lines and notices.
inline QString errorText(const std::exception &error) {
    return QString::fromUtf8(error.what());
}

inline QString errorText(const std::exception_ptr &error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &caught) {
        return errorText(caught);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}
