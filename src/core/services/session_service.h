#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>

// The one place a session ends. Each ending clears what its rules say (the session store always keeps
// the offline sales that have not reached the back office, with their tenant) and then moves the route
// stack; the screens' and the request watch's entry points call these.
class SessionService {
public:
    // The full sign-out: the back-office sign-out, the rights, every preference but the tenant slug,
    // "IsLoggedIn" false, and the sign-in screen alone with a fresh sign-in controller.
    static QCoro::Task<void> signOut();
    // Leaves the store but keeps the account signed in, and opens its store list again.
    static QCoro::Task<void> leaveStore();
    // A watched call was refused (401 or 403): the stores are cleared, the interface goes back to
    // English and, one turn later, the sign-in screen becomes the only route. Rights and currency stay
    // for the sign-in screen to clear.
    static QCoro::Task<void> expireStoreSession();
    // The account token was refused: it goes, and the sign-in screen opens. `beforeLeaving` runs after
    // the token is gone; when it answers false (its screen went meanwhile) nothing navigates.
    static QCoro::Task<void> expireAccountSession(std::function<bool()> beforeLeaving = {});
    // What the sign-in screen clears before a sign-in: the tables, the rights (a failure is logged after
    // `permissionClearError` and the clearing goes on), the session store and the currency. Any other
    // failure raises.
    static QCoro::Task<void> clearForSignIn(QString permissionClearError);

    // The sign-in feature's back-office sign-out from the store. Core cannot link that feature, so the
    // application hands it over at start-up; without it the local clean-up still runs.
    static void setStoreSignOut(std::function<QCoro::Task<void>()> signOut);
};
