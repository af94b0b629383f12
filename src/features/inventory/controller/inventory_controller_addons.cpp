/*
 * Loads, filters, saves and deletes addons. Plain functions take a request from the screen and
 * start a coroutine with kit::spawn; the coroutine awaits the repository and then updates the
 * addon list, the addon form or a notice. The filters live in the controller and reloadAddons
 * reads them back from there, so a new filter has to be stored before it is called. The controller
 * can be destroyed during a request, so a coroutine tests its kit::Liveness after an await before
 * it touches a member again.
 */
#include "core/platform/error_text.h"
#include "core/services/currency_service.h"
#include "features/inventory/controller/addon_form_rules.h"
#include "features/inventory/controller/inventory_controller.h"
#include "features/inventory/controller/inventory_notice.h"
#include "features/inventory/inventory_log.h"
#include "kit/task.h"

#include <chrono>
#include <exception>

namespace {

// The quiet time after the last change of the search text before it becomes the filter.
constexpr std::chrono::milliseconds addonSearchPause{400};

// Only an empty text means "no search": "" gives nullopt, while "abc" and even a single space are
// passed on as they are.
std::optional<QString> searchOf(const QString &text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

// A standard exception is logged and ends here, so a caller awaiting this returns normally and the
// list keeps its former rows. `askAnyway` goes to the repository as given; the reloads that follow
// a write with an unknown result set it to true.
QCoro::Task<void> InventoryController::fetchAddonsList(std::optional<QString> search,
                                                       std::optional<qint64> status, bool askAnyway) {
    kit::Liveness alive(this);
    assign(m_isLoadingAddons, true, &InventoryController::busyChanged);
    try {
        auto loading = m_repository.fetchAddons(search, status, askAnyway);
        QList<AddonModel> addons = co_await std::move(loading);
        if (!alive)
            co_return;
        m_addons->setItems(std::move(addons));
    } catch (const std::exception &error) {
        if (!alive)
            co_return;
        qCWarning(lcInventory).noquote() << QStringLiteral("Error fetching addons: ") + errorText(error);
    }
    // Reached after a load and after a logged failure alike, so a failed request ends the busy
    // state too. The early returns skip it because the controller no longer exists there.
    assign(m_isLoadingAddons, false, &InventoryController::busyChanged);
}

void InventoryController::reloadAddons() {
    kit::spawn(fetchAddonsList(searchOf(addonSearchQuery()), addonStatusFilter()),
               QStringLiteral("Error fetching addons:"));
}

// Each change drops the pending timer and starts the pause again, so "a", "ab", "abc" typed
// quickly lead to one request for "abc".
void InventoryController::onAddonSearchChanged(const QString &text) {
    auto &scheduler = kit::Scheduler::current();
    if (m_addonSearchTimer != kit::Scheduler::NoTimer)
        scheduler.cancel(m_addonSearchTimer);
    // `text` is copied into the lambda, which runs after this call has returned. The status is
    // read only when the timer fires, so one chosen during the pause is kept.
    m_addonSearchTimer = scheduler.schedule(addonSearchPause, this, [this, text] {
        // The timer has fired, so its id is forgotten; the next change would otherwise cancel a
        // timer that is no longer pending.
        m_addonSearchTimer = kit::Scheduler::NoTimer;
        setAddonFilters(text, addonStatusFilter());
        reloadAddons();
    });
}

// Reloads at once, without the pause of a search. A search still waiting is left alone and picks
// up the status stored here when it fires.
void InventoryController::onAddonStatusFilterChanged(std::optional<qint64> status) {
    setAddonFilters(addonSearchQuery(), status);
    reloadAddons();
}

void InventoryController::chooseAddonStatusFilter(const QVariant &status) {
    bool isNumber = false;
    const qint64 number = status.toLongLong(&isNumber);
    // Null and anything that is not a whole number remove the filter: "2" filters by 2, "all"
    // gives nullopt. Null is tested on its own, so it cannot end up as a filter on 0.
    onAddonStatusFilterChanged(status.isNull() || !isNumber ? std::nullopt : std::optional<qint64>(number));
}

void InventoryController::clearAddonFilters() {
    // A search still in its pause would bring the cleared text back.
    if (m_addonSearchTimer != kit::Scheduler::NoTimer)
        kit::Scheduler::current().cancel(m_addonSearchTimer);
    m_addonSearchTimer = kit::Scheduler::NoTimer;
    // Only the search text is emptied here. The next call keeps that empty text, removes the
    // status and reloads, so clearing both filters costs one request.
    setAddonFilters(QString(), addonStatusFilter());
    onAddonStatusFilterChanged(std::nullopt);
}

// An id that is not in the loaded list is ignored. The coroutine owns its copy of the addon, so
// the list may change while the request runs.
void InventoryController::deleteAddonWithId(qint64 id) {
    if (std::optional<AddonModel> addon = m_addons->withId(id))
        kit::spawn(deleteAddon(std::move(*addon)), QStringLiteral("Error deleting addon:"));
}

// The row leaves the list only when the delete is confirmed. After an unknown result the list is
// read again to show whether the addon is gone; after a refusal or an error it stays as it is and
// a notice appears.
QCoro::Task<void> InventoryController::deleteAddon(AddonModel addon) {
    kit::Liveness alive(this);
    setLoading(true);
    try {
        auto deleting = m_repository.deleteAddon(addon.id);
        const WriteOutcome outcome = co_await std::move(deleting);
        if (!alive)
            co_return;
        if (outcome == WriteOutcome::done) {
            m_addons->removeWhere([id = addon.id](const AddonModel &entry) { return entry.id == id; });
        } else if (outcome == WriteOutcome::unknown) {
            inventory_notice::showResultNotKnown();
            auto reloading = fetchAddonsList(searchOf(addonSearchQuery()), addonStatusFilter(), true);
            co_await std::move(reloading);
            if (!alive)
                co_return;
        } else {
            inventory_notice::showFailure(QStringLiteral("Error"), QStringLiteral("Failed to delete addon"));
        }
    } catch (const std::exception &error) {
        if (!alive)
            co_return;
        const QString text = errorText(error);
        qCWarning(lcInventory).noquote() << QStringLiteral("Error deleting addon: ") + text;
        inventory_notice::showFailure(QStringLiteral("Error"),
                                      QStringLiteral("Error deleting addon: ") + text);
    }
    setLoading(false);
}

void InventoryController::prepareAddonForm(std::optional<AddonModel> addon) {
    m_addonScreen->fill(std::move(addon));
    // Asked of the form, because `addon` has been moved into it. The form shows what was already
    // known at once, and the request adds the details later; a new addon has nothing to fetch.
    if (const std::optional<AddonModel> &editing = m_addonScreen->editing())
        kit::spawn(_fetchSingleAddonDetails(editing->id),
                   QStringLiteral("Error fetching single addon details:"));
}

void InventoryController::prepareAddonFormWithId(qint64 id) {
    if (std::optional<AddonModel> addon = m_addons->withId(id))
        prepareAddonForm(std::move(addon));
}

QCoro::Task<void> InventoryController::_fetchSingleAddonDetails(qint64 id) {
    kit::Liveness alive(this);
    try {
        auto fetching = m_repository.getAddon(id);
        const std::optional<AddonModel> fetched = co_await std::move(fetching);
        if (!alive || !fetched)
            co_return;
        // The form may have been filled for another addon during the request, so the id tells it
        // which addon these details belong to.
        m_addonScreen->complete(id, *fetched);
    } catch (const std::exception &error) {
        qCWarning(lcInventory).noquote()
            << QStringLiteral("Error fetching single addon details: ") + errorText(error);
    }
}

void InventoryController::submitAddonForm() {
    submitForm(&InventoryController::saveAddon, &InventoryController::addonSaveFinished,
               QStringLiteral("Error saving addon:"));
}

// Yields true for a confirmed save and also for an unknown result, in both cases after the list
// was read again. A failed check, a refusal or an exception yields false.
QCoro::Task<bool> InventoryController::saveAddon() {
    kit::Liveness alive(this);
    const addon_form::Values values = m_addonScreen->values();
    // The checks come before setSaving(true), so a failed one has no saving state to undo.
    if (const auto failure = addon_form::firstFailedCheck(values, CurrencyService::current())) {
        inventory_notice::show(failure->title, failure->message,
                               failure->plain ? std::nullopt : std::optional<QColor>(Qt::red));
        co_return false;
    }
    setSaving(true);
    try {
        const addon_form::Json body = addon_form::saveBody(values);
        auto saving = m_repository.saveAddon(body);
        const WriteOutcome outcome = co_await std::move(saving);
        if (!alive)
            co_return false;
        if (outcome == WriteOutcome::unknown)
            inventory_notice::showResultNotKnown();
        if (outcome == WriteOutcome::failed) {
            inventory_notice::showFailure(QStringLiteral("Error"), QStringLiteral("Failed to save addon"));
            setSaving(false);
            co_return false;
        }
        // fetchAddonsList handles its own errors, so a reload that fails does not turn a finished
        // save into a failed one.
        auto reloading = fetchAddonsList(searchOf(addonSearchQuery()), addonStatusFilter(),
                                         outcome == WriteOutcome::unknown);
        co_await std::move(reloading);
        if (!alive)
            co_return false;
    } catch (const std::exception &error) {
        if (!alive)
            co_return false;
        const QString text = errorText(error);
        qCWarning(lcInventory).noquote() << QStringLiteral("Error saving addon: ") + text;
        inventory_notice::showFailure(QStringLiteral("Error"), QStringLiteral("Error saving addon: ") + text);
        setSaving(false);
        co_return false;
    }
    setSaving(false);
    co_return true;
}

QString InventoryController::currencyCode() {
    return CurrencyService::current();
}

void InventoryController::translateAddonTitleNow() {
    kit::spawn(translateAddonTitle(true), QStringLiteral("Translation:"));
}

void InventoryController::translateAddonDescNow() {
    kit::spawn(translateAddonDesc(true), QStringLiteral("Translation:"));
}
