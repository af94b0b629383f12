#include "features/home/controller/home_controller.h"

#include "core/platform/error_text.h"
#include "core/services/order_history_refresher.h"
#include "core/services/permission_service.h"
#include "core/services/table_list_reloader.h"
#include "core/utils/json_fields.h"
#include "core/utils/preferences/shared_pref.h"
#include "features/home/home_log.h"
#include "features/home/models/event_model.h"
#include "features/inventory/controller/inventory_controller.h"
#include "features/report/models/report_head_reader.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "kit/task.h"
#include "kit/translator.h"

#include <exception>

void HomeController::onInit() {
    kit::spawn(
        [](HomeController *home) -> QCoro::Task<void> {
            const kit::Liveness alive(home);
            co_await home->loadStoreValues();
            if (alive)
                home->fetchPosName();
        }(this),
        QStringLiteral("⚠️ HomeController:"));
}

void HomeController::fetchPosName() {
    kit::spawn(loadPosName(), QStringLiteral("Reading the POS name failed:"));
}

QCoro::Task<void> HomeController::loadPosName() {
    const kit::Liveness alive(this);
    ReportHeadModel fallback;
    fallback.name = kit::Translator::instance().text(QStringLiteral("report_fallback_name"));
    const ReportHeadModel header = co_await ReportHeadReader::read(fallback);
    if (!alive)
        co_return;
    QString name = header.name;
    if (!m_activeEventId.isEmpty()) {
        for (const QVariant &entry : std::as_const(m_events)) {
            const EventModel event = EventModel::fromMap(entry.toMap());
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

QCoro::Task<void> HomeController::loadStoreValues() {
    const kit::Liveness alive(this);
    try {
        const QString plan = co_await SharedPref::getPosPlanCategory();
        if (!alive)
            co_return;
        if (!plan.isEmpty())
            setPlanCategory(plan);
        const QString eventId = co_await SharedPref::getActiveEventId();
        if (!alive)
            co_return;
        setActiveEventId(eventId);
        const QString branch = co_await SharedPref::getActiveBranchName();
        if (!alive)
            co_return;
        setActiveBranchName(branch);
        const QString events = co_await SharedPref::getEvents();
        if (!alive)
            co_return;
        if (const auto list = json_fields::parse(events); list && list->is_array()) {
            QVariantList stored;
            for (const json_fields::Json &event : *list)
                if (event.is_object())
                    stored.append(EventModel::fromJson(event).toMap());
            setEvents(stored);
        }
    } catch (const std::exception &error) {
        qCWarning(lcHome).noquote() << "Reading the dashboard's store values failed:" << errorText(error);
    }
}

void HomeController::changeTabIndex(int index) {
    if (index < orderTab || index > tablesTab) {
        qCInfo(lcHome).noquote() << "The dashboard has no tab" << index << "yet; it stays on" << m_tabIndex;
        return;
    }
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
    if (m_tabIndex != index) {
        m_tabIndex = index;
        emit tabIndexChanged();
    }
    if (index >= productListTab && index <= addonsTab) {
        reloadInventoryTab(index);
        return;
    }
    if (index == tablesTab) {
        if (auto *tables = kit::Registry::instance().findImplementation<TableListReloader>())
            tables->reloadTableList();
        return;
    }
    if (index != historyTab && index != archivedOrdersTab && index != draftOrdersTab)
        return;
    auto *history = kit::Registry::instance().findImplementation<OrderHistoryRefresher>();
    if (!history)
        return;
    history->resetSearchAndFilters();
    if (index == historyTab)
        kit::spawn(history->fetchHistoryTask(true), QStringLiteral("Error loading order history: "));
    else if (index == archivedOrdersTab)
        kit::spawn(history->fetchArchivedHistoryTask(true),
                   QStringLiteral("Error loading archived orders: "));
    else
        kit::spawn(history->fetchDraftHistoryTask(true), QStringLiteral("Error loading draft orders: "));
}

void HomeController::reloadInventoryTab(int index) {
    auto &registry = kit::Registry::instance();
    if (!registry.isRegistered<InventoryController>())
        return;
    InventoryController *inventory = registry.find<InventoryController>();
    // The category list shows what the inventory holds; the forms keep an item being edited.
    if (index == productListTab)
        inventory->reloadInventory();
    else if (index == productFormTab && !inventory->isEditingProduct())
        inventory->prepareProductForm();
    else if (index == categoryFormTab && !inventory->isEditingCategory())
        inventory->prepareCategoryForm();
    else if (index == addonsTab)
        kit::spawn(inventory->fetchAddonsList(), QStringLiteral("Error fetching addons:"));
}

void HomeController::setPlanCategory(const QString &category) {
    if (m_planCategory == category)
        return;
    m_planCategory = category;
    emit planCategoryChanged();
}

void HomeController::setActiveEventId(const QString &id) {
    if (m_activeEventId == id)
        return;
    m_activeEventId = id;
    emit activeEventIdChanged();
    emit dashboardContextChanged();
}

void HomeController::setEvents(const QVariantList &events) {
    if (m_events == events)
        return;
    m_events = events;
    emit eventsChanged();
    emit dashboardContextChanged();
}

void HomeController::setActiveBranchName(const QString &name) {
    if (m_activeBranchName == name)
        return;
    m_activeBranchName = name;
    emit activeBranchNameChanged();
    emit dashboardContextChanged();
}

QString HomeController::activeEventName() const {
    for (const QVariant &entry : m_events) {
        const EventModel event = EventModel::fromMap(entry.toMap());
        if (event.id == m_activeEventId)
            return event.localizedName();
    }
    return QStringLiteral("Event");
}

QList<DashboardContext::EventEntry> HomeController::eventEntries() const {
    QList<EventEntry> entries;
    for (const QVariant &entry : m_events) {
        const EventModel event = EventModel::fromMap(entry.toMap());
        entries.append({event.id, event.localizedName()});
    }
    return entries;
}

QMetaObject::Connection HomeController::observe(QObject *receiver, std::function<void()> onChange) {
    return connect(this, &HomeController::dashboardContextChanged, receiver, std::move(onChange));
}

void HomeController::showBranchSelection() {
    qCInfo(lcHome).noquote() << "The branch picker is not part of this dashboard yet";
}

void HomeController::showEventSelection() {
    qCInfo(lcHome).noquote() << "The event picker is not part of this dashboard yet";
}

void HomeController::showNavigationDrawer() {
    emit navigationDrawerRequested();
}
