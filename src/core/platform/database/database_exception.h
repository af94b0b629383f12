#pragma once

#include <stdexcept>
#include <string>

// A failed statement or open of the local database; the message names the SQL, never its values.
class DatabaseException : public std::runtime_error {
public:
    DatabaseException(const std::string &message, int code = 0)
        : std::runtime_error(message)
        , m_code(code) {}
    int code() const { return m_code; }

private:
    int m_code;
};
