#pragma once

#include <QLoggingCategory>

// The garment catalogue's and cart mirror's log lines ("valdrin.garments").
Q_DECLARE_LOGGING_CATEGORY(lcGarments)
