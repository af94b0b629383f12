#pragma once

// Prepares the SQLite library before any database is opened.
class DbPlatformService {
public:
    static void initialize();
};
