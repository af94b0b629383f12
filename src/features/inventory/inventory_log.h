#pragma once

#include <QLoggingCategory>

// The inventory's log lines ("valdrin.inventory"); a line is built only while its level is on.
Q_DECLARE_LOGGING_CATEGORY(lcInventory)
