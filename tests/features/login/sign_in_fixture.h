#pragma once

#include "core/localization/app_translations.h"
#include "core/platform/secure/token_vault.h"
#include "core/platform/storage/app_storage.h"
#include "core/services/api/api_client.h"
#include "core/utils/launch_address.h"
#include "core/utils/preferences/shared_pref.h"
#include "kit/dialogs.h"
#include "kit/translator.h"
#include "support/await_task.h"
#include "support/fake_back_office.h"
#include "support/fake_back_office_session.h"
#include "support/memory_token_vault.h"
#include "support/test_support.h"

#include <QString>

#include <memory>

// What the sign-in tests share: a fake back office the client is pointed at, empty stores, the
// real translation table, and the stored values read back as the flow left them.
namespace sign_in_fixture {

using Json = FakeBackOffice::Json;
using Reply = FakeBackOffice::Reply;
using testing_support::awaitTask;

// A fresh office, empty stores, English texts, no launch address.
inline std::unique_ptr<FakeBackOffice> start() {
    testing_support::installMemoryTokenVaultOnce();
    testing_support::resetKit();
    kit::Dialogs::instance().reset();
    AppStorage::preferences().clearExcept();
    AppStorage::box().clearExcept();
    LaunchAddress::set({});
    auto office = testing_support::startFakeBackOffice();
    kit::Translator::instance().install(AppTranslations::keys(QStringLiteral("KWD")),
                                        QStringLiteral("en_US"));
    return office;
}

inline QString pref(const QString &key) {
    return awaitTask(SharedPref::getSharedPreference(key));
}
inline bool hasPref(const char *key) {
    return AppStorage::preferences().contains(key);
}

// Runs `task` to its end in the background, leaving its result in `*result` (the caller keeps it alive).
template <typename T> QCoro::Task<void> into(std::optional<T> *result, QCoro::Task<T> task) {
    *result = co_await std::move(task);
}

inline Json bodyOf(const FakeBackOffice::Request &request) {
    return request.json().value_or(Json());
}

// A store sign-in reply with everything a store session keeps.
inline Json storeSession(const std::string &accessToken = "store-access") {
    return Json{
        {"status", 200},
        {"access_token", accessToken},
        {"refresh_token", "store-refresh"},
        {"tenant_slug", "cafe-one"},
        {"get_options",
         {{"site_name", "Cafe One"}, {"minimum_amount", 5}, {"currency", "SAR"}, {"admin_panel", "1"}}},
        {"user", {{"id", 7}, {"username", "sara"}, {"email", "sara@example.com"}, {"role", "cashier"}}},
        {"active_event_id", ""},
        {"events", Json::array()}};
}

} // namespace sign_in_fixture
