/*
 * Drives sign-in from typed credentials or launch-address parameters, through the choice of a
 * store, to the dashboard. A token and slug in the address lead straight into a store; otherwise
 * the stored account is restored. A typed sign-in yields a master token and a store list, and
 * choosing a store uses that token to open a store session. Both ways into a store end in
 * finishStoreSignIn. The flows are coroutines over shared members, so after waits they check that
 * the controller still exists and, where it matters, that the session is still the one they began
 * with.
 */
#include "features/login/controller/login_controller.h"

#include "core/json_fields/json_fields.h"
#include "core/platform/error_text.h"
#include "core/services/permission_service.h"
#include "core/services/session_service.h"
#include "core/services/store_count_listener.h"
#include "core/utils/app_routes.h"
#include "core/utils/launch_address.h"
#include "core/utils/preferences/shared_pref.h"
#include "features/home/repository/home_repository.h"
#include "features/login/login_log.h"
#include "features/login/repository/login_repository.h"
#include "kit/navigator.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "kit/task.h"
#include "kit/translator.h"

#include <QTimer>
#include <QUrlQuery>

#include <qcoro/qcorosignal.h>

#include <algorithm>

namespace {

using Json = nlohmann::ordered_json;

// A caught error as the user sees it: its text without the first "Exception: ".
QString shownText(const QString &error) {
    // The mark is cut wherever it first occurs, not only at the start, and 11 is its length:
    // "Exception: No network" becomes "No network". A text without it comes back unchanged.
    QString text = error;
    const qsizetype at = text.indexOf(QLatin1String("Exception: "));
    if (at >= 0)
        text.remove(at, 11);
    return text;
}

QString textOf(const QString &key) {
    return kit::Translator::instance().text(key);
}

// The key's text, or the literal when the table has nothing (or only the key itself) for it.
QString trOr(const QString &key, const QString &fallback) {
    const QString text = textOf(key);
    return text.isEmpty() || text == key ? fallback : text;
}

// At the top of the window: at the bottom it covered the Login button.
void showError(const QString &title, const QString &message, int durationMs = 3000) {
    kit::Notice notice;
    notice.title = title;
    notice.message = message;
    notice.background = QColor(244, 67, 54, 204);
    notice.textColor = Qt::white;
    notice.position = kit::Notice::Position::Top;
    notice.durationMs = durationMs;
    kit::Notices::instance().show(notice);
}

bool containsAny(const QString &text, std::initializer_list<const char *> words) {
    // Only the text is lowered, so the words must be given in lower case. They match anywhere
    // inside it: "expired" is found in "Token Expired", and "401" in any text with those digits in
    // a row.
    const QString lower = text.toLower();
    return std::any_of(words.begin(), words.end(),
                       [&](const char *word) { return lower.contains(QLatin1String(word)); });
}

const QString expiredLiteral = QStringLiteral("Your master session has expired. Please login again.");

} // namespace

LoginController::LoginController(QObject *parent)
    : kit::Controller(parent) {}

void LoginController::onInit() {
    // Dropping the old connection first keeps a second onInit from filtering twice for one change
    // of the search text.
    disconnect(m_searchListener);
    m_searchListener =
        connect(&m_storeSearch, &TextHolder::textChanged, this, &LoginController::_onSearchChanged);
    // Runs on a later turn of the event loop, after onInit has returned; with this as its context,
    // the call is dropped if the controller is destroyed first.
    QTimer::singleShot(0, this, &LoginController::onReady);
    // A QCoro task runs at once up to its first real wait, so m_initRunning is already set when
    // onInit returns and a quick press of Login finds it.
    kit::spawn(_initLoginFlow(), QStringLiteral("Error during login init: "));
}

void LoginController::onReady() {
    // Loads only when the store page is showing and the list is empty; stores that login() has
    // already put there are not fetched again.
    if (kit::Navigator::instance().currentRoute() == AppRoutes::storeSelection && m_stores.isEmpty())
        startLoadStores();
}

void LoginController::onClose() {
    disconnect(m_searchListener);
}

QVariant LoginController::masterUserForScreens() const {
    return m_masterUser ? QVariant(m_masterUser->toVariantMap()) : QVariant();
}

QVariantList LoginController::storesForScreens() const {
    QVariantList list;
    for (const auto &store : m_stores)
        list.append(store.toVariantMap());
    return list;
}

QVariantList LoginController::filteredStoresForScreens() const {
    QVariantList list;
    for (const auto &store : m_filteredStores)
        list.append(store.toVariantMap());
    return list;
}

// The setters from here to setMasterUser emit only when the value really changes, so repeating a
// value wakes no binding.
void LoginController::setSigningIn(bool value) {
    if (value != m_isSigningIn) {
        m_isSigningIn = value;
        emit isSigningInChanged();
    }
}

void LoginController::setLoadingStores(bool value) {
    if (value != m_isLoadingStores) {
        m_isLoadingStores = value;
        emit isLoadingStoresChanged();
    }
}

void LoginController::setConnectingStore(bool value) {
    if (value != m_isConnectingStore) {
        m_isConnectingStore = value;
        emit isConnectingStoreChanged();
    }
}

void LoginController::setSsoLoading(bool value) {
    if (value != m_isSsoLoading) {
        m_isSsoLoading = value;
        emit isSsoLoadingChanged();
    }
}

void LoginController::setConnectingSlug(const QString &value) {
    if (value != m_connectingSlug) {
        m_connectingSlug = value;
        emit connectingSlugChanged();
    }
}

void LoginController::setMasterToken(const QString &value) {
    if (value != m_masterToken) {
        m_masterToken = value;
        emit masterTokenChanged();
    }
}

void LoginController::setMasterUser(const std::optional<MasterUserModel> &value) {
    if (value != m_masterUser) {
        m_masterUser = value;
        emit masterUserChanged();
    }
}

// Announces the list even when it is the same, and leaves m_filteredStores alone: a caller whose
// list is on screen must refresh the filtered one too, as login() and loadStoresFromMasterToken()
// do.
void LoginController::setStores(const QList<StoreModel> &stores) {
    m_stores = stores;
    emit storesChanged();
}

void LoginController::clearConnecting() {
    setConnectingStore(false);
    setConnectingSlug(QString());
}

void LoginController::storeCountChanged(int count) const {
    // Found by its interface, so sign-in needs no dashboard type. Having no listener is an
    // ordinary case: the callers have already written the count to the preferences.
    auto *dashboard = kit::Registry::instance().findImplementation<StoreCountListener>();
    if (!dashboard) {
        qCInfo(lcLogin).noquote() << "No store count listener is registered; the dashboard is not open.";
        return;
    }
    dashboard->setStoreCount(count);
}

void LoginController::startLogin() {
    kit::spawn(login(), QStringLiteral("❌ Master Login Controller Error: "));
}

void LoginController::startLoadStores() {
    kit::spawn(loadStoresFromMasterToken(), QStringLiteral("❌ Store Page - Error fetching stores: "));
}

void LoginController::startRefreshStores() {
    kit::spawn(refreshStores(), QStringLiteral("❌ Store Page - Error fetching stores: "));
}

// The index counts in the filtered list, as the screen shows it, not in m_stores. One outside the
// list is ignored, which covers a press that arrives after the list has shrunk. The store is
// copied into the coroutine, so later changes of the list do not affect it.
void LoginController::startSelectStore(int index) {
    if (index >= 0 && index < m_filteredStores.size())
        kit::spawn(selectStore(m_filteredStores.at(index)), QStringLiteral("❌ Store Selection Error: "));
}

void LoginController::startSwitchAccount() {
    kit::spawn(switchAccount(), QStringLiteral("Switch account error: "));
}

// Picks one of three starts: single sign-on from the address, the store list for a remembered
// account, or a cleared session for a fresh sign-in.
QCoro::Task<void> LoginController::_initLoginFlow() {
    kit::Liveness alive(this);
    m_initRunning = true;
    try {
        // Read before the first wait, so the choice further down rests on where the controller was
        // started, even if the user has moved on since.
        const QString route = kit::Navigator::instance().currentRoute();
        qCInfo(lcLogin).noquote() << QStringLiteral("🔍 LoginController _initLoginFlow at route: ") + route;
        const auto parameters = _extractSsoParameters(LaunchAddress::url());
        const QString token = parameters.contains(QStringLiteral("sso_token"))
                                  ? parameters.value(QStringLiteral("sso_token"))
                                  : parameters.value(QStringLiteral("token"));
        QString slug;
        // The first name present wins, in this order: with tenant=a and store=b the slug is "a".
        for (const char *key : {"slug", "tenant", "tenant_slug", "store"}) {
            if (parameters.contains(QLatin1String(key))) {
                slug = parameters.value(QLatin1String(key));
                break;
            }
        }
        if (!token.trimmed().isEmpty() && !slug.trimmed().isEmpty()) {
            qCInfo(lcLogin).noquote()
                << QStringLiteral("🔑 SSO Login requested via URL parameters for slug: \"%1\"")
                       .arg(slug.trimmed());
            co_await _performSsoLogin(slug.trimmed(), token.trimmed());
        } else {
            const QString stored = co_await SharedPref::getMasterToken();
            if (!alive)
                co_return;
            if (!stored.isEmpty())
                setMasterToken(stored);
            co_await restoreMasterUser();
            if (!alive)
                co_return;
            // On the store page the account is still in use, so its stores are loaded; on other
            // routes the previous store session is cleared for a fresh sign-in.
            if (route == AppRoutes::storeSelection)
                co_await loadStoresFromMasterToken();
            else
                co_await _clearDbAndUserSessionOnLoginScreen();
        }
    } catch (const std::exception &error) {
        qCWarning(lcLogin).noquote() << QStringLiteral("Error during login init: ") + errorText(error);
    }
    if (!alive)
        co_return;
    // Reached after a caught failure too, so a login() waiting on the signal is let go either way.
    // The flag drops before the signal, so whoever resumes sees the flow as over.
    m_initRunning = false;
    emit initFlowFinished();
}

// Later inserts replace earlier ones, so the part after "?" in the fragment overrides the query:
// "?slug=a#/login?slug=b&token=t" gives slug "b" and token "t".
QMap<QString, QString> LoginController::_extractSsoParameters(const QUrl &address) {
    QMap<QString, QString> parameters;
    try {
        for (const auto &[name, value] : QUrlQuery(address).queryItems(QUrl::FullyDecoded))
            parameters.insert(name, value);
        // Kept encoded until QUrlQuery has split it, so an escaped "&" inside a value does not cut
        // that value in two.
        const QString fragment = address.fragment(QUrl::FullyEncoded);
        const qsizetype question = fragment.indexOf(QLatin1Char('?'));
        if (question >= 0) {
            for (const auto &[name, value] :
                 QUrlQuery(fragment.mid(question + 1)).queryItems(QUrl::FullyDecoded))
                parameters.insert(name, value);
        }
    } catch (const std::exception &error) {
        qCWarning(lcLogin).noquote() << QStringLiteral("Error extracting SSO parameters from URL: ") +
                                            errorText(error);
    }
    return parameters;
}

// Text that is missing, does not parse or is not a JSON object leaves the current user unchanged.
// It returns normally when the controller is gone, so a caller must check its own liveness
// afterwards.
QCoro::Task<void> LoginController::restoreMasterUser() {
    kit::Liveness alive(this);
    const QString info = co_await SharedPref::getMasterUserInfo();
    if (!alive || info.isEmpty())
        co_return;
    if (auto parsed = json_fields::parse(info); parsed && parsed->is_object())
        setMasterUser(MasterUserModel::fromJson(*parsed));
}

// Errors end here in the log, so callers carry on with their own steps. It touches no member after
// a wait and so needs no liveness check; callers that go on to use members need their own.
QCoro::Task<void> LoginController::_clearDbAndUserSessionOnLoginScreen() {
    qCInfo(lcLogin).noquote() << "🧹 Clearing all DB tables and user session on Login Screen...";
    try {
        co_await SessionService::clearForSignIn(QStringLiteral("Permission clear error on login screen: "));
        co_await SharedPref::setSharedPreferenceBool(SharedPref::isLoggedInKey, false);
        co_await SharedPref::setSharedPreference(SharedPref::authTokenKey, QString());
        qCInfo(lcLogin).noquote() << "✅ Finished clearing all DB and user session on Login Screen.";
    } catch (const std::exception &error) {
        qCWarning(lcLogin).noquote() << QStringLiteral("❌ Error clearing DB on login screen: ") +
                                            errorText(error);
    }
}

// The order is fixed: wait for the start flow, authenticate, store the token and user, fetch the
// stores, then open the store page. Once the signing-in flag is set, an exit with a live
// controller has to clear it, or the screen would stay busy.
QCoro::Task<void> LoginController::login() {
    // The ID is trimmed but the password is not, since blanks may belong to it. Both are copied
    // before the first wait, so later typing does not change this attempt.
    const QString userId = m_userId.text().trimmed();
    const QString password = m_password.text();
    if (userId.isEmpty() || password.isEmpty()) {
        showError(textOf(QStringLiteral("error")), textOf(QStringLiteral("please_enter_user_id_password")));
        co_return;
    }
    kit::Liveness alive(this);
    setSigningIn(true);
    qCInfo(lcLogin).noquote() << QStringLiteral("🔐 Authenticating Master Account: ") + userId;
    // The screen's own clearing goes first, so it never wipes what this sign-in stores.
    if (m_initRunning) {
        // Awaited only while the flag is set: the signal marks the end of a start flow, and a wait
        // begun after it has gone by would not end.
        co_await qCoro(this, &LoginController::initFlowFinished);
        if (!alive)
            co_return;
    }
    // Taken after that wait, so whatever the start flow did to the session is not held against
    // this sign-in.
    const SessionGeneration session;
    std::optional<QString> failure;
    try {
        // A session that ended meanwhile (or a controller that went with it) ends this sign-in quietly.
        const auto stale = [&] {
            if (alive && session.isCurrent())
                return false;
            if (alive)
                setSigningIn(false);
            return true;
        };
        const MasterLoginResult result = co_await LoginRepository::masterLogin(userId, password);
        if (stale())
            co_return;
        // A positive status without a token counts as a refusal too, because the steps that follow
        // depend on the token.
        if (result.status && !result.masterToken.isEmpty()) {
            setMasterToken(result.masterToken);
            setMasterUser(result.user);
            co_await SharedPref::setMasterToken(result.masterToken);
            if (stale())
                co_return;
            if (result.user) {
                co_await SharedPref::setMasterUserInfo(QString::fromStdString(result.user->toJson().dump()));
                if (stale())
                    co_return;
            }

            QList<StoreModel> stores;
            // A failure here is not fatal, because the login reply may carry stores of its own.
            // The same fallback covers a fetch that succeeds with an empty list: 0 fetched and 3
            // in the reply shows 3.
            try {
                stores = co_await LoginRepository::fetchUserStores(m_masterToken);
            } catch (const std::exception &error) {
                qCWarning(lcLogin).noquote()
                    << QStringLiteral("⚠️ /api/v1/me error, falling back to login response stores: ") +
                           errorText(error);
            }
            if (stale())
                co_return;
            if (stores.isEmpty() && !result.stores.isEmpty())
                stores = result.stores;
            setStores(stores);
            // Both lists start out whole. If clearing the search text raises textChanged,
            // filterStores runs with an empty query and arrives at this same list.
            m_filteredStores = stores;
            emit filteredStoresChanged();
            m_storeSearch.clear();

            co_await SharedPref::setStoreCount(int(stores.size()));
            if (stale())
                co_return;
            storeCountChanged(int(stores.size()));
            qCInfo(lcLogin).noquote()
                << QStringLiteral("🏬 Found %1 store(s) for user: %2").arg(stores.size()).arg(userId);
            setSigningIn(false);
            kit::Navigator::instance().push(AppRoutes::storeSelection);
            co_return;
        }
        showError(textOf(QStringLiteral("error")),
                  result.message.isEmpty() ? textOf(QStringLiteral("invalid_credentials")) : result.message);
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (!alive)
        co_return;
    if (failure) {
        qCWarning(lcLogin).noquote() << QStringLiteral("❌ Master Login Controller Error: ") + *failure;
        showError(textOf(QStringLiteral("error")), shownText(*failure));
    }
    setSigningIn(false);
}

void LoginController::togglePasswordVisibility() {
    m_isPasswordVisible = !m_isPasswordVisible;
    emit isPasswordVisibleChanged();
}

// Uses the token in memory, then the stored one; with neither it sends the user back to sign-in.
QCoro::Task<void> LoginController::loadStoresFromMasterToken() {
    kit::Liveness alive(this);
    QString token = m_masterToken;
    if (token.isEmpty()) {
        token = co_await SharedPref::getMasterToken();
        if (!alive)
            co_return;
    }
    if (token.isEmpty()) {
        qCWarning(lcLogin).noquote() << "⚠️ No master token found in storage, redirecting to Login View";
        kit::Navigator::instance().replaceAll(AppRoutes::loginView);
        co_return;
    }
    setMasterToken(token);
    if (!m_masterUser) {
        co_await restoreMasterUser();
        if (!alive)
            co_return;
    }
    setLoadingStores(true);
    qCInfo(lcLogin).noquote() << "🏬 Fetching stores using master token on store page...";
    const SessionGeneration session;
    // C++ does not allow co_await in a catch handler, so the error text is carried out of it;
    // endExpiredAccount below has to be awaited.
    std::optional<QString> failure;
    try {
        const QList<StoreModel> stores = co_await LoginRepository::fetchUserStores(token);
        // An answer for an ended session is dropped. There is no early return, because the loading
        // flag below still has to be cleared.
        if (alive && session.isCurrent()) {
            setStores(stores);
            // Filters with the text now in the search box, so a refresh keeps the user's search.
            filterStores(m_storeSearch.text());
            co_await SharedPref::setStoreCount(int(stores.size()));
            if (alive && session.isCurrent()) {
                storeCountChanged(int(stores.size()));
                qCInfo(lcLogin).noquote()
                    << QStringLiteral("✅ Loaded %1 stores on Store Selection page").arg(stores.size());
            }
        }
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (!alive)
        co_return;
    setLoadingStores(false);
    if (!failure || !session.isCurrent())
        co_return;
    qCWarning(lcLogin).noquote() << QStringLiteral("❌ Store Page - Error fetching stores: ") + *failure;
    // The words tell a rejected account from other trouble: "HTTP 401" ends the account session,
    // while "Connection refused" only shows a notice and keeps the token.
    if (containsAny(*failure, {"401", "419", "unauthenticated", "expired", "invalid token"}))
        co_await endExpiredAccount(4000);
    else
        showError(textOf(QStringLiteral("error")), shownText(*failure));
}

QCoro::Task<void> LoginController::endExpiredAccount(int noticeMs) {
    kit::Liveness alive(this);
    showError(textOf(QStringLiteral("session_expired")),
              trOr(QStringLiteral("session_expired_login_again"), expiredLiteral), noticeMs);
    // Built before the await (the GCC 12 rule, docs/ARCHITECTURE.md).
    std::function<bool()> forgetToken = [this, alive] {
        // This may run after the controller has gone. The captured copy of alive guards the member
        // access, and false reports that no token was cleared here.
        if (!alive)
            return false;
        setMasterToken(QString());
        return true;
    };
    auto ending = SessionService::expireAccountSession(std::move(forgetToken));
    co_await std::move(ending);
}

QCoro::Task<void> LoginController::refreshStores() {
    co_await loadStoresFromMasterToken();
}

// Looks for the query as a lower-case substring of the slug, name, plan category or any plan, and
// keeps the order of m_stores. " Pro " becomes "pro" and finds a store with the plan "Retail Pro";
// a blank query shows the full list, and a missing plan category simply does not match.
void LoginController::filterStores(const QString &text) {
    const QString query = text.trimmed().toLower();
    if (query.isEmpty()) {
        m_filteredStores = m_stores;
    } else {
        m_filteredStores.clear();
        for (const auto &store : std::as_const(m_stores)) {
            const bool matches =
                store.slug.toLower().contains(query) || store.name.toLower().contains(query) ||
                (store.pos_plan_category && store.pos_plan_category->toLower().contains(query)) ||
                std::any_of(store.plans.begin(), store.plans.end(),
                            [&](const QString &plan) { return plan.toLower().contains(query); });
            if (matches)
                m_filteredStores.append(store);
        }
    }
    emit filteredStoresChanged();
}

void LoginController::_onSearchChanged() {
    filterStores(m_storeSearch.text());
}

// The answer says whether the session is still the one that started, not whether permissions came:
// a failed fetch is logged and still gives true while the session holds.
QCoro::Task<bool> LoginController::fetchPermissions(int adminAccess, QString failureLog,
                                                    SessionGeneration session) {
    auto &registry = kit::Registry::instance();
    try {
        auto *permissions = registry.find<PermissionService>();
        if (permissions) {
            co_await permissions->setAdminAccess(adminAccess);
            if (!session.isCurrent())
                co_return false;
        } else {
            permissions = registry.put(new PermissionService, true);
        }
        co_await permissions->fetchRemotePermissions();
    } catch (const std::exception &error) {
        qCWarning(lcLogin).noquote() << failureLog + errorText(error);
    }
    co_return session.isCurrent();
}

// Keeps the stored active branch if the new list has it, otherwise takes the first: with branches
// 3 and 7, a stored "7" keeps 7, while "9" or an empty id selects 3. A failure is logged and does
// not stop the sign-in.
QCoro::Task<bool> LoginController::chooseBranch(QString slug, bool singleSignOn, SessionGeneration session) {
    qCInfo(lcLogin).noquote() << (singleSignOn
                                      ? QStringLiteral("🌿 Fetching user branches for SSO store: %1...")
                                      : QStringLiteral("🌿 Fetching user branches for store: %1..."))
                                     .arg(slug);
    try {
        const QList<BranchModel> branches = co_await HomeRepository::fetchUserBranches();
        if (!session.isCurrent())
            co_return false;
        if (branches.isEmpty()) {
            // The id and name are emptied along with the list, so no branch of a previous store
            // stays active.
            co_await SharedPref::setBranches(QStringLiteral("[]"));
            co_await SharedPref::setActiveBranchId(QString());
            co_await SharedPref::setActiveBranchName(QString());
            co_return session.isCurrent();
        }
        Json list = Json::array();
        for (const auto &branch : branches)
            list.push_back(branch.toJson());
        co_await SharedPref::setBranches(QString::fromStdString(list.dump()));
        const QString activeId = co_await SharedPref::getActiveBranchId();
        if (!session.isCurrent())
            co_return false;
        const auto kept = std::find_if(branches.begin(), branches.end(), [&](const BranchModel &branch) {
            return QString::number(branch.id) == activeId;
        });
        if (kept != branches.end()) {
            // The stored id is already right; only the name is written again, as it may have
            // changed since.
            co_await SharedPref::setActiveBranchName(kept->storeName);
            qCInfo(lcLogin).noquote()
                << QStringLiteral("🌿 Active branch restored: %1 (ID: %2)").arg(kept->storeName).arg(kept->id);
        } else {
            const BranchModel &first = branches.first();
            co_await SharedPref::setActiveBranchId(QString::number(first.id));
            co_await SharedPref::setActiveBranchName(first.storeName);
            qCInfo(lcLogin).noquote() << QStringLiteral("🌿 Default active branch selected: %1 (ID: %2)")
                                             .arg(first.storeName)
                                             .arg(first.id);
        }
    } catch (const std::exception &error) {
        qCWarning(lcLogin).noquote()
            << (singleSignOn ? QStringLiteral("⚠️ Branch fetch error on SSO store selection: ")
                             : QStringLiteral("⚠️ Branch fetch error on store selection: ")) +
                   errorText(error);
    }
    co_return session.isCurrent();
}

QCoro::Task<bool> LoginController::switchToActiveEvent(bool singleSignOn, SessionGeneration session) {
    try {
        const QString eventId = co_await SharedPref::getActiveEventId();
        const QString eventsText = co_await SharedPref::getEvents();
        if (!session.isCurrent())
            co_return false;
        const auto events =
            eventsText.isEmpty() ? std::optional<Json>(Json::array()) : json_fields::parse(eventsText);
        // Having nothing to switch to is no failure: without an id, or with an events list that is
        // unreadable, not an array or empty, the account stays as it is. A plain true is enough
        // because the session was checked just above, with no wait between.
        if (eventId.isEmpty() || !events || !events->is_array() || events->empty())
            co_return true;
        qCInfo(lcLogin).noquote()
            << (singleSignOn ? QStringLiteral("Triggering automatic post-SSO account switch to event ")
                             : QStringLiteral("Triggering automatic post-login account switch to event ")) +
                   eventId;
        co_await HomeRepository::switchAccount(QStringLiteral("event"), eventId);
    } catch (const std::exception &error) {
        qCWarning(lcLogin).noquote() << QStringLiteral("Automatic account switch failed: ") +
                                            errorText(error);
    }
    co_return session.isCurrent();
}

// The shared end of both ways into a store: permissions, branch, the account's stores for single
// sign-on, then the event switch. A step is skipped once the session has ended. False means the
// caller must not open the dashboard.
QCoro::Task<bool> LoginController::finishStoreSignIn(int adminAccess, QString slug,
                                                     std::optional<QString> ssoToken,
                                                     SessionGeneration session) {
    const kit::Liveness alive(this);
    const bool singleSignOn = ssoToken.has_value();
    const QString permissionFailure = singleSignOn ? QStringLiteral("Permission fetch error on SSO login: ")
                                                   : QStringLiteral("Permission fetch error on login: ");
    bool current = session.isCurrent();
    if (current)
        current = co_await fetchPermissions(adminAccess, permissionFailure, session);
    if (current)
        current = co_await chooseBranch(slug, singleSignOn, session);
    // The next step writes members, so the controller must still be there.
    if (!alive)
        co_return false;
    if (current && singleSignOn) {
        co_await adoptStoresOfSsoAccount(*ssoToken, session);
        if (!alive)
            co_return false;
        current = session.isCurrent();
    }
    if (current)
        current = co_await switchToActiveEvent(singleSignOn, session);
    co_return current;
}

// An extra, not a condition: an empty or failed fetch keeps the present list and stored count, and
// the sign-in goes on.
QCoro::Task<void> LoginController::adoptStoresOfSsoAccount(QString token, SessionGeneration session) {
    const kit::Liveness alive(this);
    try {
        const QList<StoreModel> stores = co_await LoginRepository::fetchUserStores(token);
        if (!alive || stores.isEmpty() || !session.isCurrent())
            co_return;
        setStores(stores);
        co_await SharedPref::setStoreCount(int(stores.size()));
        if (!alive)
            co_return;
        storeCountChanged(int(stores.size()));
    } catch (const std::exception &error) {
        qCWarning(lcLogin).noquote() << QStringLiteral(
                                            "⚠️ Could not fetch stores via SSO token (non-fatal): ") +
                                            errorText(error);
    }
}

QCoro::Task<void> LoginController::selectStore(StoreModel store) {
    kit::Liveness alive(this);
    QString token = m_masterToken;
    if (token.isEmpty()) {
        token = co_await SharedPref::getMasterToken();
        if (!alive)
            co_return;
    }
    if (token.isEmpty()) {
        showError(textOf(QStringLiteral("session_expired")),
                  textOf(QStringLiteral("session_expired_login_again")));
        kit::Navigator::instance().replaceAll(AppRoutes::loginView);
        co_return;
    }
    setConnectingStore(true);
    setConnectingSlug(store.slug);
    qCInfo(lcLogin).noquote() << QStringLiteral("🚀 Connecting to Store: %1 (%2)").arg(store.name, store.slug);
    // The known user's name is preferred; the typed ID serves when there is no user, or one
    // without a username.
    const QString username =
        m_masterUser && m_masterUser->username ? *m_masterUser->username : m_userId.text().trimmed();
    // Counted before the store login, so a list replaced during its waits does not change the
    // number stored.
    const int storeCount = int(m_stores.size());

    const SessionGeneration session;
    std::optional<QString> failure;
    try {
        const auto user = co_await LoginRepository::loginByMaster(token, store.slug, username);
        // A session that ended meanwhile (or a controller that went with it) ends this sign-in quietly.
        if (!alive || !session.isCurrent()) {
            if (alive)
                clearConnecting();
            co_return;
        }
        if (!user) {
            showError(textOf(QStringLiteral("error")), textOf(QStringLiteral("failed_to_connect_store")));
        } else {
            co_await SharedPref::setSharedPreferenceBool(SharedPref::isLoggedInKey, true);
            co_await SharedPref::setStoreCount(storeCount);
            // The task gets a statement of its own, as in endExpiredAccount, so the temporaries of
            // the call are gone before the wait.
            auto finishing = finishStoreSignIn(user->adminAccess, store.slug, std::nullopt, session);
            const bool current = co_await std::move(finishing);
            if (!alive)
                co_return;
            // Cleared before the session is judged, so the connecting marks do not stay on when it
            // has ended; only a current session opens the dashboard.
            clearConnecting();
            if (!current)
                co_return;
            qCInfo(lcLogin).noquote() << "🎉 Connected to store successfully! Navigating to Dashboard...";
            kit::Navigator::instance().replaceAll(AppRoutes::dashboard);
            co_return;
        }
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (!alive)
        co_return;
    clearConnecting();
    if (!failure || !session.isCurrent())
        co_return;
    qCWarning(lcLogin).noquote() << QStringLiteral("❌ Store Selection Error: ") + *failure;
    // A rejected token ends the account session; other errors leave the user on the store list to
    // try again.
    if (containsAny(*failure, {"401", "419", "unauthenticated", "expired"}))
        co_await endExpiredAccount(3000);
    else
        showError(textOf(QStringLiteral("error")), shownText(*failure));
}

// Awaited by the start flow, so a typed login() waits for it to end. The old session is wiped
// first, then the slug and token are traded for a store session.
QCoro::Task<void> LoginController::_performSsoLogin(QString slug, QString token) {
    kit::Liveness alive(this);
    setSsoLoading(true);
    setSigningIn(true);
    setConnectingSlug(slug);
    qCInfo(lcLogin).noquote() << QStringLiteral("🔐 Performing SSO Login for slug: \"%1\"...").arg(slug);
    // Resets the three marks set above together. It writes members through this, so it may be
    // called only while alive holds.
    const auto finish = [this] {
        setSsoLoading(false);
        setSigningIn(false);
        setConnectingSlug(QString());
    };
    std::optional<QString> failure;
    try {
        co_await SessionService::clearForSignIn(QStringLiteral("Permission clear error during SSO: "));
        if (!alive)
            co_return;
        // Taken after this flow's own wipe: only a later end of the session stops it.
        const SessionGeneration session;
        const auto user = co_await LoginRepository::loginBySso(slug, token);
        if (!alive || !session.isCurrent()) {
            if (alive)
                finish();
            co_return;
        }
        if (!user) {
            showError(textOf(QStringLiteral("error")),
                      trOr(QStringLiteral("failed_to_connect_store"),
                           QStringLiteral("Failed to connect to store via SSO.")));
            // The wipe comes before finish, so the screen stays busy until it is over.
            co_await _clearDbAndUserSessionOnLoginScreen();
            if (alive)
                finish();
            co_return;
        }
        co_await SharedPref::setSharedPreferenceBool(SharedPref::isLoggedInKey, true);
        // From here on the single sign-on token serves as the master token, so a later start can
        // load the store list with it.
        co_await SharedPref::setMasterToken(token);
        if (!alive)
            co_return;
        setMasterToken(token);
        auto finishing = finishStoreSignIn(user->adminAccess, slug, token, session);
        const bool current = co_await std::move(finishing);
        if (!alive)
            co_return;
        finish();
        if (!current)
            co_return;
        qCInfo(lcLogin).noquote() << "🎉 SSO Login successful! Navigating to Dashboard...";
        kit::Navigator::instance().replaceAll(AppRoutes::dashboard);
        co_return;
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (!alive)
        co_return;
    // Every path through the try block ends in a return, so getting here means the catch has run
    // and failure holds a text.
    qCWarning(lcLogin).noquote() << QStringLiteral("❌ SSO Login Error: ") + *failure;
    showError(textOf(QStringLiteral("error")), shownText(*failure), 4000);
    // Also takes back the logged-in flag, which may already have been set when the error came.
    co_await _clearDbAndUserSessionOnLoginScreen();
    if (alive)
        finish();
}

// Memory is emptied before the stored data, so the screens drop the account at once. A storage
// error is only logged, and the user still reaches sign-in.
QCoro::Task<void> LoginController::switchAccount() {
    kit::Liveness alive(this);
    setMasterToken(QString());
    setMasterUser(std::nullopt);
    setStores({});
    m_filteredStores.clear();
    emit filteredStoresChanged();
    m_storeSearch.clear();
    m_password.clear();
    try {
        co_await SharedPref::removeMasterToken();
        co_await SharedPref::clearAll();
    } catch (const std::exception &error) {
        qCWarning(lcLogin).noquote() << QStringLiteral("Switch account error: ") + errorText(error);
    }
    // Removed meanwhile means whoever removed it has already taken the user elsewhere.
    if (!alive)
        co_return;
    // Removal comes before navigation, so the sign-in page gets a new controller instead of this
    // one. It may destroy this object, so nothing after it may use a member.
    kit::Registry::instance().remove<LoginController>();
    kit::Navigator::instance().replaceAll(AppRoutes::loginView);
}
