#pragma once

#include "core/utils/session_generation.h"
#include "core/utils/text_holder.h"
#include "features/login/model/master_user_model.h"
#include "features/login/model/store_model.h"
#include "kit/controller.h"

#include <QList>
#include <QMap>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

// The sign-in flow from a cleared session to the dashboard: the master account's sign-in, its store
// list, the store sign-in, single sign-on, and the ends of the account session. The sign-in and
// store selection screens read its state and call its operations; it is never made by a screen.
class LoginController : public kit::Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by LoginBinding")
    Q_PROPERTY(TextHolder *userIdController READ userIdController CONSTANT)
    Q_PROPERTY(TextHolder *passwordController READ passwordController CONSTANT)
    Q_PROPERTY(TextHolder *storeSearchController READ storeSearchController CONSTANT)
    Q_PROPERTY(bool isSigningIn READ isSigningIn NOTIFY isSigningInChanged)
    Q_PROPERTY(bool isLoadingStores READ isLoadingStores NOTIFY isLoadingStoresChanged)
    Q_PROPERTY(bool isConnectingStore READ isConnectingStore NOTIFY isConnectingStoreChanged)
    Q_PROPERTY(bool isSsoLoading READ isSsoLoading NOTIFY isSsoLoadingChanged)
    Q_PROPERTY(QString connectingSlug READ connectingSlug NOTIFY connectingSlugChanged)
    Q_PROPERTY(bool isPasswordVisible READ isPasswordVisible NOTIFY isPasswordVisibleChanged)
    Q_PROPERTY(QString masterToken READ masterToken NOTIFY masterTokenChanged)
    // Null when no account user is known, else {name, username}.
    Q_PROPERTY(QVariant masterUser READ masterUserForScreens NOTIFY masterUserChanged)
    // Lists of store maps (slug, name, pos_plan_category, role, status, plans).
    Q_PROPERTY(QVariantList stores READ storesForScreens NOTIFY storesChanged)
    Q_PROPERTY(QVariantList filteredStores READ filteredStoresForScreens NOTIFY filteredStoresChanged)
public:
    explicit LoginController(QObject *parent = nullptr);

    void onInit() override;
    void onClose() override;

    TextHolder *userIdController() { return &m_userId; }
    TextHolder *passwordController() { return &m_password; }
    TextHolder *storeSearchController() { return &m_storeSearch; }
    bool isSigningIn() const { return m_isSigningIn; }
    bool isLoadingStores() const { return m_isLoadingStores; }
    bool isConnectingStore() const { return m_isConnectingStore; }
    bool isSsoLoading() const { return m_isSsoLoading; }
    QString connectingSlug() const { return m_connectingSlug; }
    bool isPasswordVisible() const { return m_isPasswordVisible; }
    QString masterToken() const { return m_masterToken; }
    const std::optional<MasterUserModel> &masterUser() const { return m_masterUser; }
    const QList<StoreModel> &stores() const { return m_stores; }
    const QList<StoreModel> &filteredStores() const { return m_filteredStores; }

    // Runs once, just after the first turn of the event loop that follows the controller's creation.
    void onReady();

    QCoro::Task<void> login();
    Q_INVOKABLE void togglePasswordVisibility();
    QCoro::Task<void> loadStoresFromMasterToken();
    QCoro::Task<void> refreshStores();
    void filterStores(const QString &text);
    QCoro::Task<void> selectStore(StoreModel store);
    QCoro::Task<void> switchAccount();

    // The screens start these without waiting.
    Q_INVOKABLE void startLogin();
    Q_INVOKABLE void startLoadStores();
    Q_INVOKABLE void startRefreshStores();
    // The store at `index` of filteredStores.
    Q_INVOKABLE void startSelectStore(int index);
    Q_INVOKABLE void startSwitchAccount();

signals:
    void isSigningInChanged();
    void isLoadingStoresChanged();
    void isConnectingStoreChanged();
    void isSsoLoadingChanged();
    void connectingSlugChanged();
    void isPasswordVisibleChanged();
    void masterTokenChanged();
    void masterUserChanged();
    void storesChanged();
    void filteredStoresChanged();
    // The start of the flow (clearing, restoring, single sign-on) has ended.
    void initFlowFinished();

private:
    QVariant masterUserForScreens() const;
    QVariantList storesForScreens() const;
    QVariantList filteredStoresForScreens() const;

    void setSigningIn(bool value);
    void setLoadingStores(bool value);
    void setConnectingStore(bool value);
    void setSsoLoading(bool value);
    void setConnectingSlug(const QString &value);
    void setMasterToken(const QString &value);
    void setMasterUser(const std::optional<MasterUserModel> &value);
    void setStores(const QList<StoreModel> &stores);

    QCoro::Task<void> _initLoginFlow();
    static QMap<QString, QString> _extractSsoParameters(const QUrl &address);
    static QCoro::Task<void> _clearDbAndUserSessionOnLoginScreen();
    QCoro::Task<void> _performSsoLogin(QString slug, QString token);
    void _onSearchChanged();

    QCoro::Task<void> restoreMasterUser();
    // The store session's preparation after a store sign-in; false when the session ended meanwhile.
    static QCoro::Task<bool> fetchPermissions(int adminAccess, QString failureLog, SessionGeneration session);
    static QCoro::Task<bool> chooseBranch(QString slug, bool singleSignOn, SessionGeneration session);
    static QCoro::Task<bool> switchToActiveEvent(bool singleSignOn, SessionGeneration session);
    // What every store sign-in ends with: the rights, the branch, for a single sign-on (given its
    // token) the account's stores, then the active event. False when the session ended meanwhile.
    QCoro::Task<bool> finishStoreSignIn(int adminAccess, QString slug, std::optional<QString> ssoToken,
                                        SessionGeneration session);
    QCoro::Task<void> adoptStoresOfSsoAccount(QString token, SessionGeneration session);
    // Ends an expired account session: the account token goes, and the sign-in screen opens.
    QCoro::Task<void> endExpiredAccount(int noticeMs);
    void storeCountChanged(int count) const;
    void clearConnecting();

    TextHolder m_userId;
    TextHolder m_password;
    TextHolder m_storeSearch;
    bool m_isSigningIn = false;
    bool m_isLoadingStores = false;
    bool m_isConnectingStore = false;
    bool m_isSsoLoading = false;
    QString m_connectingSlug;
    bool m_isPasswordVisible = false;
    QString m_masterToken;
    std::optional<MasterUserModel> m_masterUser;
    QList<StoreModel> m_stores;
    QList<StoreModel> m_filteredStores;
    QMetaObject::Connection m_searchListener;
    bool m_initRunning = false;
};
