/*
 * Requests the user's rights with one GET and turns the outcome into a response or none. Refused
 * calls, unreadable replies and standard exceptions are logged as warnings and end as none, so the
 * caller checks the optional instead of catching.
 */
#include "core/services/permissions/permission_repository.h"

#include "core/json_fields/json_fields.h"
#include "core/platform/error_text.h"
#include "core/services/api/api_client.h"
#include "core/services/api/api_url.h"
#include "core/services/api/log_mask.h"
#include "core/services/services_log.h"

QCoro::Task<std::optional<UserPermissionResponse>> PermissionRepository::fetchUserPermissions() const {
    const QString url = ApiUrl::of(QStringLiteral("/pos/api/mobile/mypermission"));
    try {
        qCInfo(lcServices).noquote() << QStringLiteral("🔐 Fetching User Permissions from %1...").arg(url);
        const ApiResult result = co_await ApiClient::request(APIType::get, url);
        // A refused call comes back as a value, not an exception; returning here ensures that
        // success() is read only when there was no failure.
        if (const ApiFailure *failure = result.failure()) {
            qCWarning(lcServices).noquote()
                << QStringLiteral("❌ Failed to fetch permissions: ") + failure->message;
            co_return std::nullopt;
        }
        const auto decoded = json_fields::parse(result.success()->body);
        // Valid JSON of another kind, such as [], is rejected like broken text. The throw lands in
        // the catch below, which logs it and returns none.
        if (!decoded || !decoded->is_object())
            throw std::runtime_error("the permission reply is not a JSON object");
        qCDebug(lcServices).noquote()
            << QStringLiteral("✅ Permissions response received: ") + LogMask::jsonText(*decoded);
        co_return UserPermissionResponse::fromJson(*decoded);
    } catch (const std::exception &error) {
        qCWarning(lcServices).noquote()
            << QStringLiteral("❌ Error in PermissionRepository.fetchUserPermissions: ") + errorText(error);
        co_return std::nullopt;
    }
}
