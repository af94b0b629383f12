#pragma once

#include "core/services/permissions/user_permission_response.h"

#include <qcoro/qcorotask.h>

#include <optional>

// Fetches the signed-in user's rights from the back office.
class PermissionRepository {
public:
    // None on any failure, with one log line.
    QCoro::Task<std::optional<UserPermissionResponse>> fetchUserPermissions() const;
};
