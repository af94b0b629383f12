/*
 * Holds the dashboard's state: selected tab, plan, events, branches, the active event and branch,
 * and the POS name. Start-up restores it from the preferences in a fixed order, and a tab change
 * reloads the section behind the tab through the registry. A switch of branch or account first
 * sends unsent sales and stops if some remain; after that it stores the new choice and refreshes
 * the sections. Waiting work runs in coroutines, which check a Liveness before they touch members
 * again, since the controller can go away meanwhile.
 */
#include "features/home/controller/home_controller.h"

#include "core/database/database_helper.h"
#include "core/json_fields/json_fields.h"
#include "core/platform/error_text.h"
#include "core/services/branch_switch_sales.h"
#include "core/services/catalogue_reloader.h"
#include "core/services/connectivity_service.h"
#include "core/services/garment_cart_access.h"
#include "core/services/order_history_refresher.h"
#include "core/services/permission_service.h"
#include "core/services/table_list_reloader.h"
#include "core/utils/app_routes.h"
#include "core/utils/preferences/shared_pref.h"
#include "features/home/home_log.h"
#include "features/home/repository/home_repository.h"
#include "features/inventory/controller/inventory_controller.h"
#include "features/report/controller/event_report_controller.h"
#include "features/report/controller/report_controller.h"
#include "features/report/models/report_head_reader.h"
#include "kit/dialogs.h"
#include "kit/navigator.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "kit/scheduler.h"
#include "kit/task.h"
#include "kit/translator.h"
#include "kit/units.h"

#include <QCoreApplication>

#include <exception>
#include <stdexcept>

namespace {

const QUrl branchPickerPage(QStringLiteral("qrc:/Valdrin/Home/widgets/BranchSelectionDialog.qml"));
const QUrl eventPickerPage(QStringLiteral("qrc:/Valdrin/Home/widgets/EventSelectionDialog.qml"));

QString textOf(const char *key) {
    return kit::Translator::instance().text(QString::fromLatin1(key));
}

void showBottomNotice(const QString &title, const QString &message, QColor background) {
    kit::Notice notice;
    notice.title = title;
    notice.message = message;
    notice.background = background;
    notice.textColor = Qt::white;
    notice.position = kit::Notice::Position::Bottom;
    kit::Notices::instance().show(notice);
}

// Writes the JSON list that storedList() reads back at a later start-up, so toJson() and
// fromJson() of the model must agree.
QString branchListText(const QList<BranchModel> &branches) {
    json_fields::Json list = json_fields::Json::array();
    for (const BranchModel &branch : branches)
        list.push_back(branch.toJson());
    return QString::fromStdString(list.dump());
}

// The records of a stored JSON list; raises when the text is no list or an element no record.
template <typename Model> QList<Model> storedList(const QString &stored, const char *what) {
    const auto list = json_fields::parse(stored);
    // Text that does not parse and valid JSON that is no array, such as {"id":1}, both raise. The
    // callers catch this and log it, and the list they already hold stays.
    if (!list || !list->is_array())
        throw std::invalid_argument(std::string("the stored ") + what + " are not a JSON list");
    QList<Model> models;
    for (const json_fields::Json &entry : *list) {
        // One bad element rejects the whole list, so a caller never sets a partly read one.
        if (!entry.is_object())
            throw std::invalid_argument(std::string("an element of the stored ") + what +
                                        " is not a map: " + entry.dump());
        models.append(Model::fromJson(entry));
    }
    return models;
}

// Closes the newest open popup of `kind`; false when none is open.
bool closeNewest(kit::Dialogs::Kind kind) {
    auto &dialogs = kit::Dialogs::instance();
    const auto &open = dialogs.open();
    // Walks from the end, where the newest popup stands. The function returns right after close(),
    // because closing can alter the list being walked.
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        if (it->kind == kind) {
            dialogs.close(it->id);
            return true;
        }
    }
    return false;
}

} // namespace

// The quit call is queued, so the back-press handler that triggers it returns before the event
// loop ends.
HomeController::HomeController(QObject *parent)
    : kit::Controller(parent)
    , m_exitHandler([] {
        // The platform's back navigation out of the application: the event loop ends.
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                  Qt::QueuedConnection);
    }) {}

// Start-up runs as a coroutine, so the controller is already in use with its default values until
// the stored ones arrive one by one.
void HomeController::onInit() {
    kit::spawn(initData(), QStringLiteral("HomeController start-up stopped:"));
}

// The order matters. Permissions come first because they may move the selected tab. The active
// event and the event list come before fetchPosName(), which looks the one up in the other.
QCoro::Task<void> HomeController::initData() {
    // Tells after a wait whether this controller still exists. Once it is false, the coroutine has
    // to return without touching a member.
    const kit::Liveness alive(this);
    co_await initPermissions();
    if (!alive)
        co_return;
    const QString plan = co_await SharedPref::getPosPlanCategory();
    if (!alive)
        co_return;
    // An empty stored plan means none was saved and leaves the present value alone.
    if (!plan.isEmpty())
        setPlanCategory(plan);
    const QString eventId = co_await SharedPref::getActiveEventId();
    if (!alive)
        co_return;
    setActiveEventId(eventId);
    co_await loadLocalEvents();
    if (!alive)
        co_return;
    const QString branchId = co_await SharedPref::getActiveBranchId();
    if (!alive)
        co_return;
    const QString branchName = co_await SharedPref::getActiveBranchName();
    if (!alive)
        co_return;
    // Both values are set before the signals go out, so no listener sees the new id with the old
    // name.
    if (m_activeBranchId != branchId || m_activeBranchName != branchName) {
        m_activeBranchId = branchId;
        m_activeBranchName = branchName;
        emit activeBranchChanged();
        emit dashboardContextChanged();
    }
    // Needs the active id restored above. With the id still empty, the first listed branch would
    // be made active and written over the stored choice.
    co_await loadLocalBranches();
    if (!alive)
        co_return;
    const int stores = co_await SharedPref::getStoreCount();
    if (!alive)
        co_return;
    setStoreCount(stores);
    fetchPosName();
}

QCoro::Task<void> HomeController::initPermissions() {
    const kit::Liveness alive(this);
    try {
        auto &registry = kit::Registry::instance();
        PermissionService *permissions = PermissionService::to();
        // Creates the service if none is registered yet. The watch below starts before the load,
        // so changes that the load itself announces are passed on too.
        if (!permissions)
            permissions = registry.put(new PermissionService, true);
        watchPermissions();
        auto loading = permissions->loadAndSyncPermissions();
        co_await std::move(loading);
        if (!alive)
            co_return;
        // Looked up again, as the registered service may have been replaced or removed during the
        // wait.
        permissions = PermissionService::to();
        // The first tab the user may see, without a notice and without its reload.
        if (permissions && !permissions->isTabIndexAllowed(m_tabIndex))
            setSelectedTab(permissions->getFirstAllowedTabIndex());
    } catch (const std::exception &error) {
        // A failure ends only this step: it is logged and initData() goes on to the plan, events
        // and branches.
        if (!alive)
            co_return;
        qCWarning(lcHome).noquote() << QStringLiteral(
                                           "❌ Error initializing permissions in HomeController: ") +
                                           errorText(error);
    }
}

// Keeps a single subscription. The same service again changes nothing, so repeated calls do not
// double the signal.
void HomeController::watchPermissions() {
    PermissionService *permissions = PermissionService::to();
    if (!permissions || permissions == m_watchedPermissions)
        return;
    // Null for signal and slot cuts every connection from the old service to this object.
    if (m_watchedPermissions)
        disconnect(m_watchedPermissions, nullptr, this, nullptr);
    m_watchedPermissions = permissions;
    connect(permissions, &PermissionService::permissionsChanged, this, &HomeController::permissionsChanged);
    // A different service may give different answers, so what was read from the old one has to be
    // read again.
    emit permissionsChanged();
}

QCoro::Task<void> HomeController::loadLocalEvents() {
    const kit::Liveness alive(this);
    try {
        const QString stored = co_await SharedPref::getEvents();
        // Empty text means that nothing was stored. It is no JSON either, so passing it on would
        // log an error on a first start.
        if (!alive || stored.isEmpty())
            co_return;
        setEvents(storedList<EventModel>(stored, "events"));
    } catch (const std::exception &error) {
        if (!alive)
            co_return;
        qCWarning(lcHome).noquote() << QStringLiteral("❌ Load Local Events Error: ") + errorText(error);
    }
}

QCoro::Task<void> HomeController::loadLocalBranches() {
    const kit::Liveness alive(this);
    try {
        const QString stored = co_await SharedPref::getBranches();
        if (!alive)
            co_return;
        // With nothing stored, the list comes from the repository. fetchBranchesTask() also saves
        // it and checks the active branch, so nothing is left to do here.
        if (stored.isEmpty()) {
            co_await fetchBranchesTask();
            co_return;
        }
        const QList<BranchModel> branches = storedList<BranchModel>(stored, "branches");
        setBranches(branches);
        // The active branch has to be a listed one: with active id "7" and branches 3 and 5,
        // branch 3 becomes active. An empty list leaves the active branch as it is.
        if (!branches.isEmpty() && !isListed(m_activeBranchId))
            co_await setActiveBranch(branches.first());
    } catch (const std::exception &error) {
        if (!alive)
            co_return;
        qCWarning(lcHome).noquote() << QStringLiteral("❌ Load Local Branches Error: ") + errorText(error);
    }
}

void HomeController::fetchPosName() {
    kit::spawn(loadPosName(), QStringLiteral("Reading the POS name failed:"));
}

// The report head's name is the base, with a translated fallback handed to its reader. If an event
// is active and listed, its localized name takes that place; an active id that no listed event has
// keeps the head's name.
QCoro::Task<void> HomeController::loadPosName() {
    const kit::Liveness alive(this);
    ReportHeadModel fallback;
    fallback.name = textOf("report_fallback_name");
    const ReportHeadModel header = co_await ReportHeadReader::read(fallback);
    if (!alive)
        co_return;
    QString name = header.name;
    if (!m_activeEventId.isEmpty()) {
        for (const EventModel &event : std::as_const(m_events)) {
            if (event.id == m_activeEventId) {
                name = event.localizedName();
                break;
            }
        }
    }
    if (m_posName == name)
        co_return;
    m_posName = name;
    emit posNameChanged();
}

// Checks the range, then the permission, then selects and reloads. A refused index changes
// nothing. Choosing the tab already shown still reloads its section, since only setSelectedTab()
// ignores an equal index.
void HomeController::changeTabIndex(int index) {
    if (index < dashboard::firstTab || index > dashboard::lastTab) {
        qCInfo(lcHome).noquote() << "The dashboard has no tab" << index << "; it stays on" << m_tabIndex;
        return;
    }
    // Without a permission service no tab is refused here, whereas canSwitchEvents() and
    // canViewExpiredEvents() answer false in that case.
    if (const PermissionService *permissions = PermissionService::to();
        permissions && !permissions->isTabIndexAllowed(index)) {
        kit::Notice notice;
        notice.title = QStringLiteral("Access Denied");
        notice.message = QStringLiteral("You do not have permission to access this module.");
        notice.background = QColor(0xD3, 0x2F, 0x2F);
        notice.textColor = Qt::white;
        kit::Notices::instance().show(notice);
        return;
    }
    setSelectedTab(index);
    reloadSection(index);
}

// Moves the index and nothing else. Start-up and the account switch call it directly to avoid the
// notice and the reload of changeTabIndex().
void HomeController::setSelectedTab(int index) {
    if (m_tabIndex == index)
        return;
    m_tabIndex = index;
    emit tabIndexChanged();
}

// A tab without a case falls through to reloadInventoryTab(), which acts only on the indices it
// knows. A new tab therefore reloads nothing until it is added in one of the two.
void HomeController::reloadSection(int index) {
    switch (index) {
    case dashboard::OrderTab:
        reloadOrderTab();
        return;
    case dashboard::HistoryTab:
    case dashboard::ArchivedOrdersTab:
    case dashboard::DraftOrdersTab:
        reloadHistoryTab(index);
        return;
    case dashboard::SalesReportTab:
    case dashboard::EventReportTab:
        reloadReportTab(index);
        return;
    case dashboard::TablesTab:
        if (auto *tables = kit::Registry::instance().findImplementation<TableListReloader>())
            tables->reloadTableList();
        return;
    default:
        reloadInventoryTab(index);
    }
}

// The two product sources are independent: whichever is registered is reloaded in a task of its
// own, and neither waits for the other.
void HomeController::reloadOrderTab() {
    auto &registry = kit::Registry::instance();
    if (auto *catalogue = registry.findImplementation<CatalogueReloader>())
        kit::spawn(catalogue->reloadCatalogue(true),
                   QStringLiteral("Error loading products from local DB: "));
    if (auto *garments = registry.findImplementation<GarmentCartAccess>()) {
        // Set before loadProducts() is started, so that the load begins with category 0 and not
        // with the one chosen last.
        garments->setSelectedCategoryId(0);
        kit::spawn(garments->loadProducts(), QStringLiteral("GarmentController.loadProducts error: "));
    }
}

// The final branch stands for the draft tab, because reloadSection() passes no other index than
// these three.
void HomeController::reloadHistoryTab(int index) {
    auto *history = kit::Registry::instance().findImplementation<OrderHistoryRefresher>();
    if (!history)
        return;
    history->resetSearchAndFilters();
    if (index == dashboard::HistoryTab)
        kit::spawn(history->fetchHistoryTask(true), QStringLiteral("Error loading order history: "));
    else if (index == dashboard::ArchivedOrdersTab)
        kit::spawn(history->fetchArchivedHistoryTask(true),
                   QStringLiteral("Error loading archived orders: "));
    else
        kit::spawn(history->fetchDraftHistoryTask(true), QStringLiteral("Error loading draft orders: "));
}

// A report controller that is not registered is skipped, and the tab then opens without a reload.
void HomeController::reloadReportTab(int index) {
    auto &registry = kit::Registry::instance();
    if (index == dashboard::SalesReportTab && registry.isRegistered<ReportController>())
        registry.find<ReportController>()->fetchReports();
    else if (index == dashboard::EventReportTab && registry.isRegistered<EventReportController>())
        registry.find<EventReportController>()->fetchReports();
}

void HomeController::reloadInventoryTab(int index) {
    auto &registry = kit::Registry::instance();
    if (!registry.isRegistered<InventoryController>())
        return;
    InventoryController *inventory = registry.find<InventoryController>();
    // The category list shows what the inventory holds; the forms keep an item being edited.
    if (index == dashboard::ProductListTab)
        inventory->reloadInventory();
    else if (index == dashboard::ProductFormTab && !inventory->isEditingProduct())
        inventory->prepareProductForm();
    else if (index == dashboard::CategoryFormTab && !inventory->isEditingCategory())
        inventory->prepareCategoryForm();
    else if (index == dashboard::AddonsTab)
        kit::spawn(inventory->fetchAddonsList(), QStringLiteral("Error fetching addons:"));
}

QVariantList HomeController::events() const {
    QVariantList list;
    for (const EventModel &event : m_events)
        list.append(event.toMap());
    return list;
}

// activeEvents() and expiredEvents() divide the same list by isExpired, so an event is in exactly
// one of them and keeps its place in the order.
QVariantList HomeController::activeEvents() const {
    QVariantList list;
    for (const EventModel &event : m_events)
        if (!event.isExpired)
            list.append(event.toMap());
    return list;
}

QVariantList HomeController::expiredEvents() const {
    QVariantList list;
    for (const EventModel &event : m_events)
        if (event.isExpired)
            list.append(event.toMap());
    return list;
}

// Two signals, for two audiences: eventsChanged for this class's own events,
// dashboardContextChanged for those registered through observe(). An equal list sends neither.
void HomeController::setEvents(const QList<EventModel> &events) {
    if (m_events == events)
        return;
    m_events = events;
    emit eventsChanged();
    emit dashboardContextChanged();
}

// Changes the value in memory only. A caller that wants it to survive a restart has to store it as
// well, as switchAccountTask() does.
void HomeController::setActiveEventId(const QString &id) {
    if (m_activeEventId == id)
        return;
    m_activeEventId = id;
    emit activeEventIdChanged();
    emit dashboardContextChanged();
}

// Falls back to the fixed word "Event" when no listed event has the active id, for instance before
// the stored list is loaded.
QString HomeController::activeEventName() const {
    for (const EventModel &event : m_events)
        if (event.id == m_activeEventId)
            return event.localizedName();
    return QStringLiteral("Event");
}

void HomeController::setPlanCategory(const QString &category) {
    if (m_planCategory == category)
        return;
    m_planCategory = category;
    emit planCategoryChanged();
}

// A plan counts by containing the word in any case: "Garment Plus" does, "Retail" and an empty
// plan do not.
bool HomeController::isGarmentMode() const {
    return m_planCategory.toLower().contains(QLatin1String("garment"));
}

void HomeController::setStoreCount(int count) {
    if (m_storeCount == count)
        return;
    m_storeCount = count;
    emit storeCountChanged();
}

QVariantList HomeController::branchList() const {
    QVariantList list;
    for (const BranchModel &branch : m_branches)
        list.append(branch.toMap());
    return list;
}

// Announces the list without comparing it, so an equal one also makes the views read it again.
void HomeController::setBranches(const QList<BranchModel> &branches) {
    m_branches = branches;
    emit branchesChanged();
}

// The active id is kept as text and a branch id as a number, so they are compared as decimal text:
// 12 matches "12". An empty active id matches no branch.
bool HomeController::isListed(const QString &branchId) const {
    return std::any_of(m_branches.begin(), m_branches.end(),
                       [&](const BranchModel &branch) { return QString::number(branch.id) == branchId; });
}

void HomeController::setIsLoadingBranches(bool loading) {
    if (m_isLoadingBranches == loading)
        return;
    m_isLoadingBranches = loading;
    emit isLoadingBranchesChanged();
}

void HomeController::setShowExpiredEvents(bool shown) {
    if (m_showExpiredEvents == shown)
        return;
    m_showExpiredEvents = shown;
    emit showExpiredEventsChanged();
}

bool HomeController::canSwitchEvents() const {
    const PermissionService *permissions = PermissionService::to();
    return permissions && permissions->canSwitchEvents();
}

bool HomeController::canViewExpiredEvents() const {
    const PermissionService *permissions = PermissionService::to();
    return permissions && permissions->canViewExpiredEvents();
}

void HomeController::fetchBranches() {
    kit::spawn(fetchBranchesTask(), QStringLiteral("❌ Fetch Branches Error: "));
}

// Fetches the list, keeps it in memory, stores it and then makes sure that the active branch is in
// it. An empty answer leaves the present list, the stored one and the active branch untouched.
QCoro::Task<void> HomeController::fetchBranchesTask() {
    const kit::Liveness alive(this);
    setIsLoadingBranches(true);
    try {
        const QList<BranchModel> branches = co_await HomeRepository::fetchUserBranches();
        if (!alive)
            co_return;
        if (!branches.isEmpty()) {
            setBranches(branches);
            auto storing = SharedPref::setBranches(branchListText(branches));
            co_await std::move(storing);
            if (!alive)
                co_return;
            if (!isListed(m_activeBranchId))
                co_await setActiveBranch(branches.first());
        }
    } catch (const std::exception &error) {
        if (!alive)
            co_return;
        qCWarning(lcHome).noquote() << QStringLiteral("❌ Fetch Branches Error: ") + errorText(error);
    }
    // Reached after a success, an empty answer and a logged error alike, so the loading state ends
    // in each of these cases.
    if (alive)
        setIsLoadingBranches(false);
}

// Takes the branch by value: the coroutine outlives the call, and a reference into m_branches
// would dangle if the list were replaced during a wait.
QCoro::Task<void> HomeController::setActiveBranch(BranchModel branch) {
    const kit::Liveness alive(this);
    const QString id = QString::number(branch.id);
    // The name is compared too, so a branch that was renamed under the same id is announced.
    // Listeners hear of the change before the preferences hold it.
    if (m_activeBranchId != id || m_activeBranchName != branch.storeName) {
        m_activeBranchId = id;
        m_activeBranchName = branch.storeName;
        emit activeBranchChanged();
        emit dashboardContextChanged();
    }
    co_await SharedPref::setActiveBranchId(id);
    if (!alive)
        co_return;
    co_await SharedPref::setActiveBranchName(branch.storeName);
}

// Searches the listed branches because the switch needs the name as well as the id. An id that is
// not listed switches nothing.
void HomeController::switchBranch(qint64 branchId) {
    for (const BranchModel &branch : std::as_const(m_branches)) {
        if (branch.id == branchId) {
            kit::spawn(switchBranchTask(branch), QStringLiteral("Switch Branch Error: "));
            return;
        }
    }
    qCWarning(lcHome).noquote() << "No branch" << branchId << "is listed; nothing is switched";
}

// Sales are sent while the old branch is still the active one; only then is the new branch set and
// the sections refreshed, so that their loads start after the change.
QCoro::Task<void> HomeController::switchBranchTask(BranchModel branch) {
    const kit::Liveness alive(this);
    // Picking the branch that is already active just closes the picker, with no sending, notice or
    // reload.
    if (m_activeBranchId == QString::number(branch.id)) {
        closePickers();
        co_return;
    }
    const bool sent = co_await sendUnsentSales();
    // On false sendUnsentSales() has already shown its notice. The picker stays open and the old
    // branch stays active.
    if (!alive || !sent)
        co_return;
    co_await setActiveBranch(branch);
    if (!alive)
        co_return;
    showBottomNotice(textOf("success"), textOf("branch_switched_success"), QColor(0x4C, 0xAF, 0x50, 230));
    closePickers();
    refreshSectionsAfterSwitch();
}

void HomeController::switchAccount(const QString &type, const QString &id) {
    // A shop goes without an id, so one passed with it is dropped: "shop" with "5" gives none,
    // another type with "5" gives "5", and another type with an empty id gives none.
    const std::optional<QString> chosen =
        type == QLatin1String("shop") || id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    kit::spawn(switchAccountTask(type, chosen), QStringLiteral("❌ Switch Account Error: "));
}

// Nothing local changes until the unsent sales are gone and the repository has confirmed the
// switch. A refusal shows a notice and leaves the event, the tab and the open pages alone.
QCoro::Task<void> HomeController::switchAccountTask(QString type, std::optional<QString> id) {
    const kit::Liveness alive(this);
    const bool sent = co_await sendUnsentSales();
    if (!alive || !sent)
        co_return;
    const bool switched = co_await HomeRepository::switchAccount(type, id);
    if (!alive)
        co_return;
    if (!switched) {
        showBottomNotice(textOf("error"), textOf("failed_to_switch_account"), QColor(0xF4, 0x43, 0x36));
        co_return;
    }
    // A shop clears the active event in memory and in the preferences, so a restart does not
    // return to it. Another type without an id enters neither branch and keeps the active event.
    if (type == QLatin1String("shop")) {
        setActiveEventId(QString());
        co_await SharedPref::setActiveEventId(QString());
        if (!alive)
            co_return;
        co_await SharedPref::setActiveEventName(QString());
        if (!alive)
            co_return;
    } else if (id) {
        setActiveEventId(*id);
        // An event the stored list does not hold keeps its id, so a restart stays in that event.
        QString name;
        // The plain name is stored, not the localized one that the screens show.
        for (const EventModel &event : std::as_const(m_events)) {
            if (event.id == *id) {
                name = event.name;
                break;
            }
        }
        co_await SharedPref::setActiveEventId(*id);
        if (!alive)
            co_return;
        co_await SharedPref::setActiveEventName(name);
        if (!alive)
            co_return;
    }
    kit::Notice notice;
    notice.title = textOf("success");
    notice.message = textOf("account_switched_success");
    notice.position = kit::Notice::Position::Bottom;
    kit::Notices::instance().show(notice);
    // Has to come after the active event id is set, because the name depends on it.
    fetchPosName();
    const PermissionService *permissions = PermissionService::to();
    // Prefers the order tab and otherwise takes the first allowed one. This selects without a
    // reload, as the sections are refreshed at the end of the switch.
    setSelectedTab(!permissions || permissions->isTabIndexAllowed(dashboard::OrderTab)
                       ? dashboard::OrderTab
                       : permissions->getFirstAllowedTabIndex());
    // Takes away the pages above the dashboard, so that none opened under the former account stays
    // on top.
    kit::Navigator::instance().popUntil(AppRoutes::dashboard);
    closePickers();
    refreshSectionsAfterSwitch();
}

// Answers true only when the offline queue was read and found empty. Kept sales are sent first if
// possible: should one of three remain unsent, the queue still reports sales waiting, the notice
// appears and the answer is false.
QCoro::Task<bool> HomeController::sendUnsentSales() {
    const kit::Liveness alive(this);
    try {
        auto &registry = kit::Registry::instance();
        const ConnectivityService *connectivity = ConnectivityService::to();
        // A missing connectivity service counts as online, so sending is tried. Offline, sending
        // is skipped, and an empty queue still permits the switch.
        const bool online = !connectivity || connectivity->isOnline();
        if (auto *sales = online ? registry.findImplementation<BranchSwitchSales>() : nullptr) {
            auto sending = sales->sendKeptSales();
            co_await std::move(sending);
            if (!alive)
                co_return false;
        }
        auto checking = DatabaseHelper::instance().hasUnsentSales();
        const bool waiting = co_await std::move(checking);
        if (!alive)
            co_return false;
        if (!waiting)
            co_return true;
    } catch (const std::exception &error) {
        // A failed send or read does not return here but runs on to the notice and false: while it
        // is unknown whether sales are waiting, the switch is refused.
        if (!alive)
            co_return false;
        qCWarning(lcHome).noquote() << "Could not read the offline queues: " + errorText(error);
    }
    // A switch now would send these sales under the new branch or account, or drop them.
    showBottomNotice(textOf("error"), textOf("unsent_sales_pending"), QColor(0xF4, 0x43, 0x36));
    co_return false;
}

// Registered sections are refreshed without waiting for each other. History and reports are
// cleared before their fetch, so that rows of the former branch or account do not stay visible
// while it runs.
void HomeController::refreshSectionsAfterSwitch() {
    auto &registry = kit::Registry::instance();
    if (auto *sales = registry.findImplementation<BranchSwitchSales>())
        kit::spawn(sales->flushAndRefreshData(), QStringLiteral("Error flushing local data: "));
    if (auto *history = registry.findImplementation<OrderHistoryRefresher>()) {
        history->clearData();
        kit::spawn(history->refreshDataTask(), QStringLiteral("Error refreshing order history: "));
    }
    if (registry.isRegistered<ReportController>()) {
        ReportController *report = registry.find<ReportController>();
        report->clearData();
        report->fetchReports();
    }
    if (registry.isRegistered<EventReportController>()) {
        EventReportController *report = registry.find<EventReportController>();
        report->clearData();
        report->fetchReports();
    }
}

// A picker is a dialog or a bottom sheet depending on how it was opened, so the newest of each
// kind is closed. A kind with none open is left alone.
void HomeController::closePickers() {
    closeNewest(kit::Dialogs::Kind::Dialog);
    closeNewest(kit::Dialogs::Kind::BottomSheet);
}

QList<DashboardContext::EventEntry> HomeController::eventEntries() const {
    QList<EventEntry> entries;
    for (const EventModel &event : m_events)
        entries.append({event.id, event.localizedName()});
    return entries;
}

// The connection ends with the receiver, or earlier when the caller disconnects the returned
// handle.
QMetaObject::Connection HomeController::observe(QObject *receiver, std::function<void()> onChange) {
    return connect(this, &HomeController::dashboardContextChanged, receiver, std::move(onChange));
}

void HomeController::showBranchSelection() {
    // Dialog and bottom sheet load the same page, which learns from this property which of the two
    // it is in.
    const QVariantMap properties{{QStringLiteral("isTablet"), kit::Units::instance().tablet()}};
    if (kit::Units::instance().tablet())
        kit::Dialogs::instance().openDialog(branchPickerPage, properties);
    else
        kit::Dialogs::instance().openBottomSheet(branchPickerPage, properties);
}

void HomeController::showEventSelection() {
    showEventSelectionAs(kit::Units::instance().tablet());
}

// The caller chooses the form: showEventSelection() goes by the device, the drawer passes its own
// flag. The permission is checked here so that both ways are covered.
void HomeController::showEventSelectionAs(bool tablet) {
    if (!canSwitchEvents()) {
        qCInfo(lcHome).noquote() << "The user may not switch events; the event chip only shows the mode";
        return;
    }
    const QVariantMap properties{{QStringLiteral("isTablet"), tablet}};
    if (tablet)
        kit::Dialogs::instance().openDialog(eventPickerPage, properties);
    else
        kit::Dialogs::instance().openBottomSheet(eventPickerPage, properties);
}

void HomeController::showNavigationDrawer() {
    emit navigationDrawerRequested();
}

// handleMobileBackPress() relies on this flag, so whatever opens or closes the drawer has to
// report it here.
void HomeController::setPhoneDrawerOpen(bool open) {
    if (m_phoneDrawerOpen == open)
        return;
    m_phoneDrawerOpen = open;
    emit phoneDrawerOpenChanged();
}

// One press does one thing, in this order: close the drawer, close a popup, return to the order
// tab, show the exit hint, exit.
void HomeController::handleMobileBackPress() {
    if (m_phoneDrawerOpen) {
        // Only asks for the drawer to be closed. The flag stays set until
        // setPhoneDrawerOpen(false) is called.
        emit phoneDrawerCloseRequested();
        return;
    }
    // The test stops at the first success, so a press closes a single popup. A dialog goes before
    // a bottom sheet, even if the sheet was opened later.
    if (closeNewest(kit::Dialogs::Kind::Dialog) || closeNewest(kit::Dialogs::Kind::BottomSheet))
        return;
    if (m_tabIndex != dashboard::OrderTab) {
        changeTabIndex(dashboard::OrderTab);
        // Forgets an earlier press, so that leaving takes two new presses on the order tab.
        m_lastBackPressTime.reset();
        return;
    }
    const qint64 now = kit::Scheduler::current().nowMs();
    // A second press exactly exitWindowMs after the first still exits. After a longer gap it
    // counts as a first press and starts the window again.
    if (!m_lastBackPressTime || now - *m_lastBackPressTime > exitWindowMs) {
        m_lastBackPressTime = now;
        // Clears the notices on show first, so that the hint is not held up behind them.
        kit::Notices::instance().dismiss();
        kit::Notice notice;
        notice.message = textOf("press_back_again_to_exit");
        notice.background = QColor(0, 0, 0, 222);
        notice.position = kit::Notice::Position::Bottom;
        // The hint lasts as long as a second press would exit, so the two must use the same value.
        notice.durationMs = int(exitWindowMs);
        kit::Notices::instance().show(notice);
        return;
    }
    m_exitHandler();
}
