/*
 * Signs in to the account, lists its stores, signs in to one store and saves that store's session.
 * Each call posts to the back office through ApiClient, turns a failure result into a SignInError
 * with a text to show, and logs and rethrows exceptions. Both store sign-ins end in
 * saveLoginSession, which first reads the whole reply into a StoreSession and then writes it to
 * the preferences step by step. A SessionGeneration taken before the request is checked between
 * the writes, so saving stops once the session has ended. Logout is the exception: its errors are
 * logged and dropped.
 */
#include "features/login/repository/login_repository.h"

#include "core/json_fields/json_fields.h"
#include "core/platform/app_settings.h"
#include "core/platform/error_text.h"
#include "core/services/api/api_answer.h"
#include "core/services/api/api_client.h"
#include "core/services/api/api_url.h"
#include "core/services/api/log_mask.h"
#include "core/services/currency_service.h"
#include "core/services/permission_service.h"
#include "core/utils/preferences/shared_pref.h"
#include "core/utils/session_generation.h"
#include "features/login/login_log.h"
#include "features/login/repository/sign_in_error.h"
#include "kit/registry.h"
#include "kit/translator.h"

#include <functional>
#include <stdexcept>
#include <vector>

using json_fields::member;
using json_fields::textForm;

namespace {

using Json = LoginRepository::Json;

// A reply that must be a JSON object; anything else is an error of the call.
Json objectOf(const QString &body) {
    Json parsed = json_fields::parseReply(body.toStdString());
    if (!parsed.is_object())
        throw std::runtime_error("the reply is not a JSON object");
    return parsed;
}

// The prefixes hold characters outside Latin-1, so they have to be decoded as UTF-8 or they would
// be garbled in the log.
void logFailure(const char *prefix, const ApiFailure &failure) {
    qCWarning(lcLogin).noquote() << QString::fromUtf8(prefix) + QString::number(failure.statusCode) +
                                        QStringLiteral(" - ") + LogMask::bodyText(failure.message);
}

// Text of a present value, "" for absent or null: a number or any other scalar is stored as its text.
QString storedText(const Json &object, const char *key) {
    const Json &value = member(object, key);
    return value.is_null() ? QString() : textForm(value);
}

// Flag reading of admin access: 1, 1.0, true, "1" and " TRUE " mean yes.
int parseFlag(const Json &value) {
    if (value.is_null())
        return 0;
    // Comparing as double lets 1 and 1.0 both count; another number, such as 2, is a no.
    if (value.is_number())
        return value.get<double>() == 1.0 ? 1 : 0;
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    // What is left is judged by its text: only "1" and "true" in any case pass, so "yes" gives 0.
    const QString text = textForm(value).trimmed();
    return text == QLatin1String("1") || text.toLower() == QLatin1String("true") ? 1 : 0;
}

// An absent value stays apart from an empty one. The staff search in extractAdminAccess relies on
// this: an entry without an e-mail has no value there and so cannot equal a login name.
std::optional<QString> lowerText(const Json &object, const char *key) {
    const Json &value = member(object, key);
    if (value.is_null())
        return std::nullopt;
    return textForm(value).toLower();
}

// The store options of a sign-in reply, in the order they are written.
using OptionSetter = QCoro::Task<void> (*)(QString);
// Pairs a key of the reply with the preference setter that stores its text. The setter takes its
// QString by value, so the coroutine owns its argument while it is suspended.
struct Option {
    const char *key;
    OptionSetter setter;
};
// The position in this table ties a value to its setter: valuesOf fills a list in this order and
// addWrites reads it back by index. Both must be given the same table; a new option needs just one
// new row.
const Option storeOptions[] = {
    {"site_name", &SharedPref::setSiteName},
    {"site_logo", &SharedPref::setSiteLogo},
    {"invoice_address", &SharedPref::setInvoiceAddress},
    {"invoice_phone", &SharedPref::setInvoicePhone},
    {"invoice_note", &SharedPref::setInvoiceNote},
    {"minimum_amount", &SharedPref::setMinimumAmount},
    {"admin_logo", &SharedPref::setAdminLogo},
    {"favicon", &SharedPref::setFavicon},
    {"pos_logo", &SharedPref::setPosLogo},
    {"invoice_logo", &SharedPref::setInvoiceLogo},
    {"banner_image", &SharedPref::setBannerImage},
    {"is_notification", &SharedPref::setIsNotification},
    {"site_info_phone", &SharedPref::setSiteInfoPhone},
    {"site_info_mail", &SharedPref::setSiteInfoMail},
    {"invoice_logo_show", &SharedPref::setInvoiceLogoShow},
    {"invoice_logo_show_website", &SharedPref::setInvoiceLogoShowWebsite},
    {"base_website_url", &SharedPref::setBaseWebsiteUrl},
    {"base_menus_url", &SharedPref::setBaseMenusUrl},
    {"base_pos_url", &SharedPref::setBasePosUrl},
    {"plan_pos", &SharedPref::setPlanPos},
    {"plan_arabic", &SharedPref::setPlanArabic},
    {"plan_tableqr", &SharedPref::setPlanTableQr},
    {"plan_events", &SharedPref::setPlanEvents},
};

// The user fields of a sign-in reply: source key, and where it goes.
const Option userFields[] = {
    {"username", &SharedPref::setUserName},
    {"email", &SharedPref::setUserEmail},
    {"role", &SharedPref::setUserRole},
    {"id", &SharedPref::setUserId},
    {"phone", &SharedPref::setUserPhone},
    {"company_role", &SharedPref::setCompanyRole},
    {"created", &SharedPref::setUserCreated},
    {"modified", &SharedPref::setUserModified},
    {"current_event_id", &SharedPref::setCurrentEventId},
};

// What a refused sign-in call shows: the back office's message, or, when it did not answer at all,
// where it was looked for and what to check. The client's own error text is only logged.
QString shownFailure(const ApiFailure &failure, const QString &fallback) {
    if (api_answer::ofStatus(failure.statusCode) == ApiAnswer::unknown)
        return kit::Translator::instance().text(
            QStringLiteral("back_office_unreachable"),
            {{QStringLiteral("address"), AppSettings::backOfficeBaseUrl()}});
    // An answer did arrive here, so its own message is preferred and `fallback` is used when it
    // has none.
    return LoginRepository::failureMessage(failure.message, fallback);
}

// Absent and null both pass; a list, text or number under the key does not.
bool mapOrAbsent(const Json &reply, const char *key) {
    const Json &value = member(reply, key);
    return value.is_null() || value.is_object();
}

// A store sign-in reply as the session keeps it, read once.
struct StoreSession {
    // Without a value no tenant is written, and the stored one stays as it was.
    std::optional<QString> tenant;
    QString accessToken;
    QString refreshToken;
    // By storeOptions, when the reply has "get_options"; by userFields, when it has "user".
    std::optional<QList<QString>> options;
    // No value means that the user preferences are left alone, which differs from a list of empty
    // texts, which overwrites them.
    std::optional<QList<QString>> userValues;
    QString currency;
    QString planCategory;
    int adminAccess = 0;
    QString activeEventId;
    QString activeEventName;
    // The events as JSON text; without a value the stored events are not touched.
    std::optional<QString> events;
};

template <std::size_t count>
std::optional<QList<QString>> valuesOf(const Json &reply, const char *object, const Option (&fields)[count]) {
    // Presence of the key decides. Without "user" the result is empty and nothing is written for
    // it later; with a "user" map that lacks "phone", the list holds "" at that position, and this
    // replaces the stored phone. The list has exactly one value for each row of the table.
    if (!reply.contains(object))
        return std::nullopt;
    QList<QString> values;
    for (const Option &field : fields)
        values.append(storedText(member(reply, object), field.key));
    return values;
}

// None without an access token; raises when "get_options" or "user" is there but not a map. When
// the reply names no tenant, `slug` (the store chosen) is the tenant.
std::optional<StoreSession> readStoreSession(const Json &reply, const QString &username,
                                             const QString &slug) {
    const Json &accessToken = member(reply, "access_token");
    // The access token is the one value a store session cannot do without, so this test comes
    // before the checks that raise.
    if (accessToken.is_null())
        return std::nullopt;
    if (!mapOrAbsent(reply, "get_options"))
        throw std::invalid_argument("\"get_options\" of the sign-in reply is not a map");
    if (!mapOrAbsent(reply, "user"))
        throw std::invalid_argument("\"user\" of the sign-in reply is not a map");

    StoreSession record;
    const Json &tenant = member(reply, "tenant_slug");
    if (!tenant.is_null())
        record.tenant = textForm(tenant);
    else if (!slug.isEmpty())
        record.tenant = slug;
    record.accessToken = textForm(accessToken);
    // The refresh token falls back in steps: "refresh_token", then "bearer_token", then the access
    // token itself. A reply with only "access_token": "a1" therefore stores "a1" for both.
    record.refreshToken = record.accessToken;
    if (!member(reply, "refresh_token").is_null())
        record.refreshToken = textForm(member(reply, "refresh_token"));
    else if (!member(reply, "bearer_token").is_null())
        record.refreshToken = textForm(member(reply, "bearer_token"));
    record.options = valuesOf(reply, "get_options", storeOptions);
    record.userValues = valuesOf(reply, "user", userFields);
    record.currency = CurrencyService::extractCurrency(reply);
    record.planCategory = QStringLiteral("restaurant");
    // The first source with a category that is not null wins: the reply itself, then
    // "get_options", then "user". If the reply has none but "get_options" says "cafe", a category
    // under "user" is not looked at; with none in the three, "restaurant" stays. The pointers
    // refer into `reply`, which outlives the loop.
    for (const Json *source : {&reply, &member(reply, "get_options"), &member(reply, "user")}) {
        const Json &value = member(*source, "pos_plan_category");
        if (!value.is_null()) {
            record.planCategory = textForm(value);
            break;
        }
    }
    // `username` serves only to find the signed-in user in the reply's staff list; it is not
    // stored from here.
    record.adminAccess = LoginRepository::extractAdminAccess(reply, username);
    record.activeEventId = storedText(reply, "active_event_id");
    record.activeEventName = storedText(reply, "active_event_name");
    if (reply.contains("events"))
        record.events = QString::fromStdString(member(reply, "events").dump());
    return record;
}

// Logs as well as answers, so a caller that gets true can simply return.
bool sessionEnded(const SessionGeneration &session) {
    if (session.isCurrent())
        return false;
    qCWarning(lcLogin).noquote()
        << "The session ended during the store sign-in; nothing more of it is saved.";
    return true;
}

using Write = std::function<QCoro::Task<void>()>;

// Adds one pending write for each row of the table, or nothing when the reply had no such map.
// Nothing is stored yet; the writes run when writeWhileCurrent calls them.
template <std::size_t count>
void addWrites(std::vector<Write> &writes, const Option (&fields)[count],
               const std::optional<QList<QString>> &values) {
    if (!values)
        return;
    // Setter and value are captured by copy, so a pending write does not depend on the table row
    // or on the record. The lambda is a plain function that returns the setter's task, not a
    // coroutine itself, so its captures are needed only until the setter has been called.
    for (std::size_t index = 0; index < count; ++index)
        writes.push_back(
            [setter = fields[index].setter, value = values->at(qsizetype(index))] { return setter(value); });
}

// The tenant, the tokens and the store options, in the order they are written.
std::vector<Write> credentialWrites(const StoreSession &record) {
    std::vector<Write> writes;
    if (record.tenant)
        writes.push_back([tenant = *record.tenant] { return SharedPref::setTenantSlug(tenant); });
    // The tokens are written whether or not the reply had store options, since readStoreSession
    // yields no record without an access token.
    writes.push_back([token = record.accessToken] {
        return SharedPref::setSharedPreference(SharedPref::authTokenKey, token);
    });
    // The same refresh token goes under both preference keys, so the two have to be kept in step
    // when either is written.
    for (const QString &key : {SharedPref::refreshTokenKey, SharedPref::refreshTokenSnakeKey})
        writes.push_back(
            [key, token = record.refreshToken] { return SharedPref::setSharedPreference(key, token); });
    addWrites(writes, storeOptions, record.options);
    return writes;
}

QCoro::Task<void> tellPermissionsOfAdminAccess(int adminAccess) {
    // The service is optional: when none is registered this does nothing, and the stored
    // preference, written separately, is then the only place that holds the value.
    if (auto *permissions = kit::Registry::instance().find<PermissionService>())
        co_await permissions->setAdminAccess(adminAccess);
}

// The admin access, the user and the active event, in the order they are written.
std::vector<Write> accessAndUserWrites(const StoreSession &record) {
    std::vector<Write> writes;
    // The preference is written before the permission service is told, and both get the same
    // value.
    writes.push_back([access = record.adminAccess] { return SharedPref::setAdminAccess(access); });
    writes.push_back([access = record.adminAccess] { return tellPermissionsOfAdminAccess(access); });
    addWrites(writes, userFields, record.userValues);
    // The active event is written even when the reply names none; the empty text then replaces the
    // event of an earlier session.
    writes.push_back([id = record.activeEventId] { return SharedPref::setActiveEventId(id); });
    writes.push_back([name = record.activeEventName] { return SharedPref::setActiveEventName(name); });
    if (record.events)
        writes.push_back([events = *record.events] { return SharedPref::setEvents(events); });
    return writes;
}

// Each write in turn while `session` lasts; false once it has ended, the rest left out.
QCoro::Task<bool> writeWhileCurrent(std::vector<Write> writes, SessionGeneration session) {
    // The session can end during any of these awaits, so it is checked after each write and not
    // just once at the end. There is no check before the first write: the caller must have made
    // one just before, as saveLoginSession does. An empty list gives true. The list is taken by
    // value, which keeps the writes alive in this coroutine across its suspensions.
    for (const Write &write : writes) {
        auto writing = write();
        co_await std::move(writing);
        if (sessionEnded(session))
            co_return false;
    }
    co_return true;
}

} // namespace

QString LoginRepository::bearerForm(const QString &token) {
    // The blank after the scheme is part of the test: "BEARER x" is returned unchanged, while
    // "bearerx" becomes "Bearer bearerx".
    return token.startsWith(QLatin1String("bearer "), Qt::CaseInsensitive)
               ? token
               : QStringLiteral("Bearer ") + token;
}

QString LoginRepository::failureMessage(const QString &body, const QString &fallback) {
    // A body that parses is judged only by its "message"; without one the fallback is shown, not
    // the raw JSON.
    if (auto parsed = json_fields::parse(body)) {
        const Json &message = member(*parsed, "message");
        return message.is_null() ? fallback : textForm(message);
    }
    // A body that is not JSON is shown as it is, for example "Service busy". One that starts with
    // "{" is taken for broken JSON and replaced by the fallback, as an empty body is.
    return !body.isEmpty() && !body.startsWith(QLatin1Char('{')) ? body : fallback;
}

// The parameters are taken by value because the coroutine goes on after its caller's arguments may
// be gone. A successful call returns the parsed result whatever its `status` says; that flag is
// not checked here, so the caller has to look at it.
QCoro::Task<MasterLoginResult> LoginRepository::masterLogin(QString userId, QString password) {
    const QString url = ApiUrl::of(QStringLiteral("/api/v1/login"));
    const QString user = userId.trimmed();
    try {
        qCInfo(lcLogin).noquote()
            << QStringLiteral("🔐 Calling Master Login API: %1 for user: %2").arg(url, user);
        ApiClient::Options options;
        // The user name is sent trimmed, but the password exactly as typed, since blanks can
        // belong to it.
        options.body = Json{{"login_user", user.toStdString()}, {"login_password", password.toStdString()}};
        const ApiResult result = co_await ApiClient::request(APIType::post, url, std::move(options));
        if (const auto *failure = result.failure()) {
            logFailure("❌ Master Login failed: ", *failure);
            throw SignInError(shownFailure(*failure, QStringLiteral("Invalid username or password.")));
        }
        qCInfo(lcLogin).noquote()
            << QStringLiteral("✅ Master Login API Success: %1").arg(result.statusCode());
        // A body that is not a JSON object raises here and so ends in the catch below, instead of
        // becoming a result with empty fields.
        co_return MasterLoginResult::fromJson(objectOf(result.success()->body));
    } catch (const std::exception &error) {
        qCWarning(lcLogin).noquote() << QStringLiteral("❌ Master Login Error: ") + errorText(error);
        // The bare rethrow keeps the exception's own type, so a caller can still tell a
        // SignInError from other errors.
        throw;
    }
}

QCoro::Task<QList<StoreModel>> LoginRepository::fetchUserStores(QString masterToken) {
    const QString url = ApiUrl::of(QStringLiteral("/api/v1/me"));
    try {
        qCInfo(lcLogin).noquote() << QStringLiteral("🏬 Fetching User Stores via ") + url;
        ApiClient::Options options;
        options.body = Json::object();
        // Either form of the token will do here: bearerForm adds the scheme only when it is
        // missing.
        options.headers.append({QStringLiteral("Authorization"), bearerForm(masterToken)});
        const ApiResult result = co_await ApiClient::request(APIType::post, url, std::move(options));
        if (const auto *failure = result.failure()) {
            logFailure("❌ Fetch User Stores failed: ", *failure);
            QString message = QStringLiteral("Failed to fetch stores.");
            // Stricter than failureMessage: when the back office did answer, only the "message" of
            // a JSON object replaces the general text. A plain-text body such as "Service busy" is
            // logged but not shown.
            if (api_answer::ofStatus(failure->statusCode) == ApiAnswer::unknown) {
                message = shownFailure(*failure, message);
            } else if (auto parsed = json_fields::parse(failure->message); parsed && parsed->is_object()) {
                const Json &text = member(*parsed, "message");
                if (!text.is_null())
                    message = textForm(text);
            }
            throw SignInError(message);
        }
        qCInfo(lcLogin).noquote()
            << QStringLiteral("✅ Fetch User Stores Success: %1").arg(result.statusCode());
        const Json reply = json_fields::parseReply(result.success()->body.toStdString());
        QList<StoreModel> stores;
        const Json &tenants = member(member(reply, "data"), "tenants");
        // When "tenants" is not a list, the result is an empty list and not an error; entries that
        // are not objects are skipped.
        if (tenants.is_array()) {
            for (const Json &entry : tenants) {
                if (entry.is_object())
                    stores.append(StoreModel::fromJson(entry));
            }
        }
        co_return stores;
    } catch (const std::exception &error) {
        qCWarning(lcLogin).noquote() << QStringLiteral("❌ Fetch User Stores Error: ") + errorText(error);
        throw;
    }
}

// Trades the account token for a session in the chosen store. No value comes back when the reply
// is not an object, when it has no access token, or when the session ended before all was saved; a
// refused call raises SignInError.
QCoro::Task<std::optional<UserModel>> LoginRepository::loginByMaster(QString masterToken, QString slug,
                                                                     QString username) {
    const QString url = ApiUrl::of(QStringLiteral("/pos/api/mobile/login-by-master"));
    const QString store = slug.trimmed();
    // Taken before the request on purpose: if the session ends while the reply is awaited, the
    // first check in saveLoginSession sees it and nothing is written. Taken after the request, it
    // would miss that.
    const SessionGeneration session;
    try {
        qCInfo(lcLogin).noquote()
            << QStringLiteral("🚀 Calling Login by Master for slug: \"%1\" at %2").arg(store, url);
        ApiClient::Options options;
        options.body = Json{{"slug", store.toStdString()}};
        options.headers.append({QStringLiteral("Authorization"), bearerForm(masterToken)});
        const ApiResult result = co_await ApiClient::request(APIType::post, url, std::move(options));
        if (const auto *failure = result.failure()) {
            logFailure("❌ Login by Master failed: ", *failure);
            throw SignInError(shownFailure(*failure, QStringLiteral("Failed to connect to store.")));
        }
        qCInfo(lcLogin).noquote() << QStringLiteral("✅ Login by Master Success: %1").arg(result.statusCode());
        const Json reply = json_fields::parseReply(result.success()->body.toStdString());
        if (!reply.is_object())
            co_return std::nullopt;
        // Awaited inside the try block, so an error from reading or saving, such as a "user" that
        // is not a map, is logged here too before it goes on to the caller.
        co_return co_await saveLoginSession(reply, username, store, session);
    } catch (const std::exception &error) {
        qCWarning(lcLogin).noquote() << QStringLiteral("❌ Login by Master Error: ") + errorText(error);
        throw;
    }
}

// Differs from loginByMaster in its proof of identity: the single sign-on token goes along in both
// the body and a header of its own, and there is no Authorization header. Results and errors
// follow the same pattern.
QCoro::Task<std::optional<UserModel>> LoginRepository::loginBySso(QString slug, QString ssoToken) {
    const QString url = ApiUrl::of(QStringLiteral("/pos/api/mobile/sso-login"));
    const QString store = slug.trimmed();
    const QString token = ssoToken.trimmed();
    const SessionGeneration session;
    try {
        qCInfo(lcLogin).noquote()
            << QStringLiteral("🚀 Calling Login by SSO for slug: \"%1\" at %2").arg(store, url);
        ApiClient::Options options;
        options.body = Json{{"slug", store.toStdString()}, {"sso_token", token.toStdString()}};
        options.headers.append({QStringLiteral("sso_token"), token});
        const ApiResult result = co_await ApiClient::request(APIType::post, url, std::move(options));
        if (const auto *failure = result.failure()) {
            logFailure("❌ Login by SSO failed: ", *failure);
            throw SignInError(shownFailure(*failure, QStringLiteral("Failed to authenticate via SSO.")));
        }
        qCInfo(lcLogin).noquote() << QStringLiteral("✅ Login by SSO Success: %1").arg(result.statusCode());
        const Json reply = json_fields::parseReply(result.success()->body.toStdString());
        if (!reply.is_object())
            co_return std::nullopt;
        // No login name is known on this path, so the empty text switches off matching by login
        // name in the staff list; the id and user name in the reply's "user" still count.
        co_return co_await saveLoginSession(reply, QString(), store, session);
    } catch (const std::exception &error) {
        qCWarning(lcLogin).noquote() << QStringLiteral("❌ Login by SSO Error: ") + errorText(error);
        throw;
    }
}

// Saves in a fixed order: tenant, tokens and store options, then currency, plan category, admin
// access, user and events, and last the report headers. The session is checked between the steps.
// What was already written stays when the session ends midway; only the remainder is left out.
QCoro::Task<std::optional<UserModel>>
LoginRepository::saveLoginSession(Json reply, QString username, QString slug, SessionGeneration session) {
    // Read, and checked, before the first write, so a reply that cannot be saved leaves no
    // half-written session.
    const std::optional<StoreSession> record = readStoreSession(reply, username, slug);
    if (!record)
        co_return std::nullopt;
    const auto ended = [&session] { return sessionEnded(session); };

    // Covers the time spent waiting for the reply, and gives writeWhileCurrent the check it
    // expects before its first write.
    if (ended())
        co_return std::nullopt;
    auto credentials = writeWhileCurrent(credentialWrites(*record), session);
    if (!co_await std::move(credentials))
        co_return std::nullopt;

    // The extracted currency is wrapped as a JSON text because applyCurrency takes JSON. The value
    // it returns is what gets logged.
    auto applying = CurrencyService::applyCurrency(Json(record->currency.toStdString()));
    const QString currency = co_await std::move(applying);
    if (ended())
        co_return std::nullopt;
    qCInfo(lcLogin).noquote() << QStringLiteral("💱 Store currency resolved: ") + currency;

    co_await SharedPref::setPosPlanCategory(record->planCategory);
    if (ended())
        co_return std::nullopt;
    qCInfo(lcLogin).noquote() << QStringLiteral("🏷️ POS Plan Category received: ") +
                                     record->planCategory;

    qCInfo(lcLogin).noquote() << QStringLiteral("🔑 Admin access extracted: %1").arg(record->adminAccess);
    // The check just after the plan category was stored stands in for the one needed before these
    // writes.
    auto access = writeWhileCurrent(accessAndUserWrites(*record), session);
    if (!co_await std::move(access))
        co_return std::nullopt;

    // The report headers are an extra: the session is already stored, so an exception here is
    // logged and the sign-in still succeeds. A failure result without an exception just leaves the
    // cached headers as they were.
    try {
        const QString url = ApiUrl::of(QStringLiteral("/pos/api/mobile/getDatasHead"));
        qCInfo(lcLogin).noquote() << QStringLiteral("📥 Fetching Report Headers from ") + url;
        const ApiResult head = co_await ApiClient::request(APIType::get, url);
        // Checked before the headers are stored, so an answer that arrives after the session has
        // ended is not saved.
        if (ended())
            co_return std::nullopt;
        if (const auto *success = head.success()) {
            co_await SharedPref::setReportHeadData(success->body);
            if (ended())
                co_return std::nullopt;
            qCInfo(lcLogin).noquote() << "✅ Report Headers Cached Successfully.";
        }
    } catch (const std::exception &error) {
        qCWarning(lcLogin).noquote() << QStringLiteral("⚠️ Failed to fetch Report Headers: ") +
                                            errorText(error);
    }

    co_return UserModel{record->adminAccess};
}

// Looks for the admin flag from the most general place to the most specific: "get_options", the
// reply itself, "user", and finally the user's entry in "staff". The first place that qualifies
// gives the answer, even when that answer is 0, and nothing found gives 0.
int LoginRepository::extractAdminAccess(const Json &reply, const QString &username) {
    const Json &options = member(reply, "get_options");
    // A "get_options" map settles the matter alone: {"get_options": {}, "admin_panel": 1} gives 0,
    // because the map lacks the flag and the top level is not consulted.
    if (options.is_object())
        return parseFlag(member(options, "admin_panel"));
    // The contains test has to come first: on a const JSON object, operator[] must not be given a
    // missing key. Presence is enough to decide, so "admin_panel": null gives 0 without a look at
    // "admin_access".
    if (reply.is_object() && reply.contains("admin_panel"))
        return parseFlag(reply["admin_panel"]);
    if (reply.is_object() && reply.contains("admin_access"))
        return parseFlag(reply["admin_access"]);
    const Json &user = member(reply, "user");
    if (user.is_object() && user.contains("admin_panel"))
        return parseFlag(user["admin_panel"]);
    if (user.is_object() && user.contains("admin_access"))
        return parseFlag(user["admin_access"]);

    const Json &staff = member(reply, "staff");
    if (!staff.is_array())
        return 0;
    // Lower case on both sides makes names, e-mails and staff codes match whatever their case.
    const QString loginName = username.trimmed().toLower();
    std::optional<QString> userId;
    // Ids are compared as text, so the number 7 in "user" matches "7" in a staff entry.
    if (!member(user, "id").is_null())
        userId = textForm(user["id"]);
    const std::optional<QString> userName = lowerText(user, "username");

    for (const Json &entry : staff) {
        if (!entry.is_object())
            continue;
        std::optional<QString> entryId;
        if (!member(entry, "id").is_null())
            entryId = textForm(entry["id"]);
        const auto entryName = lowerText(entry, "username");
        const auto entryEmail = lowerText(entry, "email");
        const auto entryCode = lowerText(entry, "emp_code");
        // The typed login may be a user name, an e-mail, a staff code or an id, so it is tried
        // against all four. For " Sara " the name is "sara", and an entry with "emp_code": "SARA"
        // matches. The test for an empty name keeps a sign-in without one from matching entries
        // whose fields are blank.
        const bool byLogin = !loginName.isEmpty() && (entryName == loginName || entryEmail == loginName ||
                                                      entryCode == loginName || entryId == loginName);
        const bool byId = userId && entryId == userId;
        const bool byName = userName && entryName == userName;
        if (!byLogin && !byId && !byName)
            continue;
        // A matching entry without either flag does not end the search; a later entry that also
        // matches can still decide.
        if (entry.contains("admin_panel"))
            return parseFlag(entry["admin_panel"]);
        if (entry.contains("admin_access"))
            return parseFlag(entry["admin_access"]);
    }
    // An entry that is not the signed-in user's says nothing about this user, even when it is alone.
    return 0;
}

// Tells the back office of the sign-out and clears nothing stored here. The result is not
// examined, and an exception is logged and held back, so a caller awaiting this goes on even when
// the call fails.
QCoro::Task<void> LoginRepository::logout() {
    try {
        co_await ApiClient::request(APIType::post, ApiUrl::of(QStringLiteral("/pos/api/mobile/logout")));
    } catch (const std::exception &error) {
        qCWarning(lcLogin).noquote() << QStringLiteral("❌ Logout Error: ") + errorText(error);
    }
}
