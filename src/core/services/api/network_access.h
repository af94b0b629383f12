#pragma once

class QNetworkAccessManager;

// The one network manager of the run. It outlives every controller: a coroutine awaiting a reply
// of a destroyed manager would never resume.
class NetworkAccess {
public:
    static QNetworkAccessManager &manager();
};
