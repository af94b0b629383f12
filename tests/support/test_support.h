#pragma once

#include <QString>
#include <QStringList>

// Helpers shared by every test program.
namespace testing_support {

// Clears the kit's global state between test functions.
void resetKit();

// Collects the warning and info lines logged while alive.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    QStringList lines() const;
    bool contains(const QString &text) const;
};

} // namespace testing_support
