#include "core/services/api/network_access.h"

#include <QNetworkAccessManager>

QNetworkAccessManager &NetworkAccess::manager() {
    static auto *manager = [] {
        auto *created = new QNetworkAccessManager;
        // Redirects are answered, not followed: the back office's redirects are errors to us.
        created->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        return created;
    }();
    return *manager;
}
