#pragma once

#include <QString>

// One printer installed on this machine, as the system's spooler lists it.
struct PrintQueueInfo {
    QString name;
    bool isDefault = false;
    bool operator==(const PrintQueueInfo &) const = default;
};
