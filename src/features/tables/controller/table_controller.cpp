/*
 * Keeps the list of tables current and answers what the screens ask of it: filters, counts,
 * branches and QR actions. A full load brings tables, branches and staff, while the timed poll
 * brings one branch's tables and is merged into the list; both then look for new pending orders
 * and ring once for them. Polling runs while at least one screen is registered as shown, and each
 * list request restarts the running timer, so the interval counts from the last request. The QR
 * actions reload the list after they succeed, before they return their result.
 */
#include "features/tables/controller/table_controller.h"

#include "core/platform/alert/alert_sink.h"
#include "core/platform/error_text.h"
#include "features/tables/controller/qr_table_booking.h"
#include "features/tables/repository/table_repository_impl.h"
#include "features/tables/tables_log.h"
#include "kit/registry.h"
#include "kit/task.h"

#include <QHash>
#include <QVariantMap>

#include <algorithm>

TableController::TableController(std::unique_ptr<TableRepository> repository, QObject *parent)
    : kit::Controller(parent)
    , m_repository(repository ? std::move(repository) : std::make_unique<TableRepositoryImpl>()) {
    // The counts are computed from the table list on demand, so a change of the list is enough to
    // make them stale.
    connect(&m_tables, &TableListModel::tablesChanged, this, &TableController::countsChanged);
    // Each setter stores its value before it emits, because refilter runs from these signals and
    // needs the new filter in place.
    for (auto changed : {&TableController::statusFilterChanged, &TableController::searchQueryChanged,
                         &TableController::selectedBranchIdChanged})
        connect(this, changed, &m_shown, &TableOverviewModel::refilter);
}

TableController::~TableController() {
    stopPolling();
}

TableController *TableController::to() {
    auto &registry = kit::Registry::instance();
    return registry.hasInstance<TableController>() ? registry.find<TableController>() : nullptr;
}

void TableController::onInit() {
    kit::spawn(loadViewTable(true), QStringLiteral("❌ Error loading viewtable: "));
}

void TableController::onClose() {
    stopPolling();
}

// Loads the whole view for the chosen branch, or without a branch when none is chosen. Background
// reloads pass showLoading as false, so the loading state does not flicker on screen.
QCoro::Task<void> TableController::loadViewTable(bool showLoading) {
    const kit::Liveness alive(this);
    if (showLoading)
        setLoading(true);
    try {
        // Marked when asking, not when the reply arrives, so a second caller during the wait
        // already sees a recent request.
        markAsked();
        auto request = m_repository->fetchViewTable(m_selectedBranchId);
        const auto reply = co_await std::move(request);
        if (!alive)
            co_return;
        // Without a reply, as after an exception, the list already shown stays.
        if (reply) {
            m_tables.replace(reply->tables);
            // An empty branch or staff list keeps the one known before, so the choices do not
            // vanish with a reply that leaves them out.
            if (!reply->branches.isEmpty()) {
                m_branches = reply->branches;
                emit branchesChanged();
            }
            if (!reply->staff.isEmpty()) {
                m_staff = reply->staff;
                emit staffChanged();
            }
            _checkForNewPendingOrders(reply->tables);
        }
    } catch (const std::exception &error) {
        qCWarning(lcTables).noquote() << "❌ Error loading viewtable: " + errorText(error);
    }
    if (alive && showLoading)
        setLoading(false);
}

void TableController::refresh() {
    kit::spawn(loadViewTable(true), QStringLiteral("❌ Error loading viewtable: "));
}

// Reloads even when the branch is unchanged; only the signal depends on a change.
void TableController::selectBranch(std::optional<qint64> branchId) {
    if (m_selectedBranchId != branchId) {
        m_selectedBranchId = branchId;
        emit selectedBranchIdChanged();
    }
    kit::spawn(loadViewTable(true), QStringLiteral("❌ Error loading viewtable: "));
}

// Refreshes the tables of one branch in the background. A poll that starts while another is
// running is dropped rather than queued, so a slow server does not collect requests.
QCoro::Task<void> TableController::pollTables() {
    if (m_isPolling)
        co_return;
    const kit::Liveness alive(this);
    setPolling(true);
    try {
        // Polls the chosen branch, else the first known one. With none chosen and branches 3 and 5
        // known, it asks for 3; with no branch known, the 0 leads to a full load, which can bring
        // the branches for the next poll.
        const qint64 branchId = m_selectedBranchId      ? *m_selectedBranchId
                                : !m_branches.isEmpty() ? m_branches.first().id
                                                        : 0;
        if (branchId < 1) {
            auto load = loadViewTable(false);
            co_await std::move(load);
        } else {
            markAsked();
            auto request = m_repository->fetchAjaxTables(branchId);
            QList<RestaurantTableModel> polled = co_await std::move(request);
            // An empty answer is ignored, so it does not wipe the list.
            if (alive && !polled.isEmpty()) {
                m_tables.replace(mergedPoll(std::move(polled), branchId));
                // Checks the merged list, not the polled tables alone: the known pending ids are
                // replaced each time, so other branches' pending tables would be forgotten and
                // ring again at the next full load.
                _checkForNewPendingOrders(m_tables.tables());
            }
        }
    } catch (const std::exception &error) {
        qCWarning(lcTables).noquote() << "⚠️ Polling error: " + errorText(error);
    }
    if (alive)
        setPolling(false);
}

void TableController::requestPoll() {
    kit::spawn(pollTables(), QStringLiteral("⚠️ Polling error: "));
}

// Joins a poll of one branch with the current list. With A1, B1, A2 listed and branch A polled as
// A1, A2, the polled block lands at A1, B1 is kept and the old A2 is skipped: A1, A2, B1.
QList<RestaurantTableModel> TableController::mergedPoll(QList<RestaurantTableModel> polled,
                                                        qint64 branchId) const {
    const QList<RestaurantTableModel> &current = m_tables.tables();
    // The pointers refer to entries of the current list, which is not modified in this method.
    QHash<qint64, const RestaurantTableModel *> currentById;
    for (const RestaurantTableModel &table : current)
        currentById.insert(table.id, &table);
    // The back office's poll often leaves the waiter out; the one already known stays.
    QSet<qint64> polledIds;
    for (RestaurantTableModel &table : polled) {
        polledIds.insert(table.id);
        const auto known = currentById.constFind(table.id);
        if (known != currentById.cend() && table.staffName.value_or(QString()).isEmpty() &&
            !(*known)->staffName.value_or(QString()).isEmpty())
            table = table.copyWith({.staffName = (*known)->staffName});
    }
    // With a branch chosen, the poll is the whole list, so a table missing from it disappears.
    if (m_selectedBranchId)
        return polled;
    // With no branch chosen the list holds every branch's tables, and the poll speaks for one branch
    // only: its tables take the place of that branch's, the others stay.
    QList<RestaurantTableModel> merged;
    merged.reserve(current.size() + polled.size());
    bool placed = false;
    for (const RestaurantTableModel &table : current) {
        // The id also counts, for a listed table whose branch id is absent or differs; otherwise
        // it would appear twice.
        const bool ofPolledBranch = polledIds.contains(table.id) || table.branchId == branchId;
        if (!ofPolledBranch) {
            merged.append(table);
        } else if (!placed) {
            merged.append(polled);
            placed = true;
        }
    }
    // The list was empty or held nothing of this branch, so the polled tables go to the end.
    if (!placed)
        merged.append(polled);
    return merged;
}

// Rings once when some table is pending that was not pending at the last check. With 4 known,
// pending 4 and 7 rings once, however many are new; the same two next time stay silent.
void TableController::_checkForNewPendingOrders(const QList<RestaurantTableModel> &tables) {
    QSet<qint64> pending;
    bool anyNew = false;
    for (const RestaurantTableModel &table : tables) {
        if (table.tableFlage != RestaurantTableModel::pendingQrOrder)
            continue;
        pending.insert(table.id);
        anyNew = anyNew || !m_knownPendingIds.contains(table.id);
    }
    // Replaced rather than added to, so a table that leaves the pending state and comes back rings
    // again.
    m_knownPendingIds = std::move(pending);
    if (anyNew)
        playAlertChime();
}

void TableController::playAlertChime() {
    // A chime that cannot be played is only logged, so that it does not end the load or poll that
    // called for it.
    try {
        AlertSink::current().ringAlert();
    } catch (const std::exception &error) {
        qCWarning(lcTables).noquote() << "⚠️ Could not play alert chime: " + errorText(error);
    }
}

// Cancels the old timer first, which leaves a single one running, and starts a full interval from
// now.
void TableController::startPolling() {
    stopPolling();
    scheduleTick();
}

void TableController::stopPolling() {
    if (m_pollTimer != kit::Scheduler::NoTimer)
        kit::Scheduler::current().cancel(m_pollTimer);
    m_pollTimer = kit::Scheduler::NoTimer;
}

bool TableController::isPollTimerRunning() const {
    return m_pollTimer != kit::Scheduler::NoTimer && kit::Scheduler::current().isPending(m_pollTimer);
}

void TableController::scheduleTick() {
    m_pollTimer = kit::Scheduler::current().schedule(pollInterval, this, [this] { onTick(); });
}

// The timer fires once, so the next tick is set first, also when the screen is hidden and no poll
// is made. The poll's markAsked then finds a running timer and moves that tick instead of adding
// another.
void TableController::onTick() {
    scheduleTick();
    if (isScreenVisible())
        requestPoll();
}

void TableController::markAsked() {
    m_lastAskedMs = kit::Scheduler::current().nowMs();
    // Pushes the next poll a full interval away. With an interval T, a refresh at T/2 moves the
    // next tick from T to 1.5 T. A stopped timer stays stopped.
    if (isPollTimerRunning())
        startPolling();
}

bool TableController::askedWithinInterval() const {
    // Nothing has been asked for yet, so the caller must load.
    if (!m_lastAskedMs)
        return false;
    // A clock that went back (another scheduler) says nothing of the last request.
    const qint64 since = kit::Scheduler::current().nowMs() - *m_lastAskedMs;
    return since >= 0 && since < pollInterval.count();
}

// Registers a screen as shown. Repeated calls for the same screen count once, so a single pause is
// enough to undo them.
void TableController::onScreenResume(QObject *screen) {
    if (m_shownScreens.contains(screen))
        return;
    const bool first = m_shownScreens.isEmpty();
    m_shownScreens.insert(screen);
    // A screen destroyed without a pause would otherwise stay in the set and keep polling alive.
    if (screen)
        connect(screen, &QObject::destroyed, this, [this, screen] { onScreenPause(screen); });
    // Polling already runs for the screen shown earlier.
    if (!first)
        return;
    startPolling();
    // The list read a moment ago (by this controller's first load, or by the tab that showed it) is
    // the one shown.
    if (!askedWithinInterval())
        kit::spawn(loadViewTable(false), QStringLiteral("❌ Error loading viewtable: "));
}

// Does nothing for a screen that is not registered, so pausing twice does no harm.
void TableController::onScreenPause(QObject *screen) {
    if (!m_shownScreens.remove(screen))
        return;
    // Removes the destroyed connection; without this, each resume of the same screen would add
    // another.
    if (screen)
        disconnect(screen, nullptr, this, nullptr);
    // Another screen may still be showing the list, so only the last one to leave stops the timer.
    if (m_shownScreens.isEmpty())
        stopPolling();
}

// Skips the reload when the list was asked for within one poll interval.
void TableController::reloadTableList() {
    if (!askedWithinInterval())
        refresh();
}

void TableController::changeFilter(const QString &filter) {
    if (m_statusFilter == filter)
        return;
    m_statusFilter = filter;
    emit statusFilterChanged();
}

void TableController::updateSearch(const QString &text) {
    // Stored trimmed and in lower case, because passesFilters lowers only the table's fields: " T1
    // " becomes "t1" and finds table "T12".
    const QString query = text.trimmed().toLower();
    if (m_searchQuery == query)
        return;
    m_searchQuery = query;
    emit searchQueryChanged();
}

void TableController::updateLocalTable(qint64 id, const RestaurantTableModel &table) {
    m_tables.replaceEntry(id, table);
}

QList<RestaurantTableModel> TableController::filteredTables() const {
    QList<RestaurantTableModel> shown;
    for (const RestaurantTableModel &table : tableEntries())
        if (passesFilters(table))
            shown.append(table);
    return shown;
}

// A table must pass the branch, the status and the search, in that order. An unrecognised status
// filter lets every status through.
bool TableController::passesFilters(const RestaurantTableModel &table) const {
    const auto passesStatus = [this](qint64 flag) {
        if (m_statusFilter == QLatin1String("free"))
            return flag == RestaurantTableModel::free;
        if (m_statusFilter == QLatin1String("pending"))
            return flag == RestaurantTableModel::pendingQrOrder;
        if (m_statusFilter == QLatin1String("occupied"))
            return flag == RestaurantTableModel::booked || flag == RestaurantTableModel::activeBill;
        if (m_statusFilter == QLatin1String("billing"))
            return flag == RestaurantTableModel::billing;
        return true;
    };
    // An absent staff name or order id does not match.
    const auto contains = [this](const std::optional<QString> &field) {
        return field && field->toLower().contains(m_searchQuery);
    };
    // Hides a table only when its branch is known to differ. A table without a branch id passes,
    // and a chosen id of 0 or less does not filter.
    if (m_selectedBranchId && *m_selectedBranchId > 0 && table.branchId &&
        *table.branchId != *m_selectedBranchId)
        return false;
    if (!passesStatus(table.tableFlage))
        return false;
    return m_searchQuery.isEmpty() || table.tableNumber.toLower().contains(m_searchQuery) ||
           contains(table.staffName) || contains(table.orderId);
}

QVariantList TableController::branchEntries() const {
    QVariantList entries;
    for (const TableBranchModel &branch : m_branches)
        entries.append(QVariantMap{{QStringLiteral("id"), branch.id}, {QStringLiteral("name"), branch.name}});
    return entries;
}

// An invalid or null value from the screen means no branch is chosen; selectedBranchIdValue gives
// the invalid value back for that state.
void TableController::chooseBranch(const QVariant &branchId) {
    selectBranch(branchId.isValid() && !branchId.isNull() ? std::optional(branchId.toLongLong())
                                                          : std::nullopt);
}

// Counts over the table list itself, so the figures do not change with the status filter or the
// search text.
int TableController::countOf(std::initializer_list<qint64> flags) const {
    return int(
        std::count_if(tableEntries().cbegin(), tableEntries().cend(), [flags](const RestaurantTableModel &t) {
            return std::find(flags.begin(), flags.end(), t.tableFlage) != flags.end();
        }));
}

int TableController::freeCount() const {
    return countOf({RestaurantTableModel::free});
}

int TableController::pendingCount() const {
    return countOf({RestaurantTableModel::pendingQrOrder});
}

int TableController::occupiedCount() const {
    // Booked tables and active bills count together, the same pair that the "occupied" filter
    // shows.
    return countOf({RestaurantTableModel::booked, RestaurantTableModel::activeBill});
}

int TableController::billingCount() const {
    return countOf({RestaurantTableModel::billing});
}

QList<RestaurantTableRef> TableController::tables() const {
    QList<RestaurantTableRef> refs;
    refs.reserve(tableEntries().size());
    for (const RestaurantTableModel &table : tableEntries())
        refs.append(table.ref());
    return refs;
}

std::optional<QString> TableController::parseQrToken(const QString &text) {
    return qr_booking::parseQrToken(text);
}

// A blank text gives an empty reply without asking the server.
QCoro::Task<QrCheckReply> TableController::checkTableByQr(QString text) {
    const auto token = parseQrToken(text);
    if (!token)
        co_return QrCheckReply{};
    auto request = m_repository->checkTableByQr(*token);
    co_return co_await std::move(request);
}

// Books a table and returns the server's whole reply, since the caller also needs its message and
// ids. Exceptions are not caught here and reach the caller.
QCoro::Task<json_fields::Json> TableController::bookTableByQr(QString text, QString staffName,
                                                              qint64 waiterId) {
    const kit::Liveness alive(this);
    auto request = m_repository->bookTable(parseQrToken(text).value_or(QString()), staffName, waiterId);
    json_fields::Json result = co_await std::move(request);
    if (alive && qr_booking::succeeded(result)) {
        // Awaited before returning, so the caller finds the booked state in the list if the reload
        // succeeded; a failed reload leaves the result unchanged.
        auto reload = loadViewTable(false);
        co_await std::move(reload);
    }
    co_return result;
}

QCoro::Task<json_fields::Json> TableController::releaseTableByQr(QString text) {
    const kit::Liveness alive(this);
    auto request = m_repository->releaseTable(parseQrToken(text).value_or(QString()));
    json_fields::Json result = co_await std::move(request);
    // A refused release changed nothing worth reloading.
    if (alive && qr_booking::succeeded(result)) {
        auto reload = loadViewTable(false);
        co_await std::move(reload);
    }
    co_return result;
}

// Accepts for a waiter the order or table that the target names, and reloads the list after a
// success.
QCoro::Task<bool> TableController::acceptTableByQr(QString staffName, qint64 waiterId, QString target) {
    const kit::Liveness alive(this);
    auto request = m_repository->acceptOrder(staffName, target, waiterId);
    const TableActionResult result = co_await std::move(request);
    if (!alive || !result.done)
        co_return false;
    auto reload = loadViewTable(false);
    co_await std::move(reload);
    co_return true;
}

QVariant TableController::selectedBranchIdValue() const {
    return m_selectedBranchId ? QVariant(*m_selectedBranchId) : QVariant();
}

void TableController::setLoading(bool on) {
    if (m_isLoading == on)
        return;
    m_isLoading = on;
    emit isLoadingChanged();
}

void TableController::setPolling(bool on) {
    if (m_isPolling == on)
        return;
    m_isPolling = on;
    emit isPollingChanged();
}
