/*
 * Joins the dashboard's values and the signed-in user's into one State for the navigation drawers.
 * Changes on either side are merged into drawerStateChanged, after which an observer reads
 * drawerState() again. Requests from the drawers go the other way, on to the home controller, and
 * are dropped once that controller is gone.
 */
#include "features/home/controller/dashboard_drawer_source.h"

#include "core/services/signed_in_user.h"
#include "features/home/controller/home_controller.h"
#include "features/inventory/controller/inventory_controller.h"
#include "kit/registry.h"

namespace {

SignedInUser *signedInUser() {
    return kit::Registry::instance().findImplementation<SignedInUser>();
}

} // namespace

DashboardDrawerSource::DashboardDrawerSource(QObject *parent)
    : QObject(parent)
    , m_home(kit::Registry::instance().find<HomeController>()) {
    // garmentMode has no signal of its own here; it is derived from the plan category, so
    // planCategoryChanged covers it.
    for (auto changed : {&HomeController::tabIndexChanged, &HomeController::eventsChanged,
                         &HomeController::planCategoryChanged, &HomeController::activeBranchChanged,
                         &HomeController::posNameChanged, &HomeController::storeCountChanged})
        connect(m_home, changed, this, &DashboardDrawerSource::drawerStateChanged);
    if (SignedInUser *user = signedInUser())
        user->observeSignedInUser(this, [this] { emit drawerStateChanged(); });
}

NavigationDrawerSource::State DashboardDrawerSource::drawerState() const {
    State state;
    // A destroyed home controller leaves the default State, without the user's name and role.
    if (!m_home)
        return state;
    state.selectedTab = m_home->tabIndex();
    state.hasEvents = !m_home->eventList().isEmpty();
    state.garmentMode = m_home->isGarmentMode();
    state.activeBranchName = m_home->activeBranchName();
    state.posName = m_home->posName();
    state.storeCount = m_home->storeCount();
    if (const SignedInUser *user = signedInUser()) {
        state.userName = user->userName();
        state.userRole = user->userRole();
    }
    return state;
}

QMetaObject::Connection DashboardDrawerSource::observeDrawerState(QObject *receiver,
                                                                  std::function<void()> onChange) {
    return connect(this, &DashboardDrawerSource::drawerStateChanged, receiver, std::move(onChange));
}

void DashboardDrawerSource::openEventSelection(bool asDialog) {
    if (m_home)
        m_home->showEventSelectionAs(asDialog);
}

void DashboardDrawerSource::openDrawerSection(int tab) {
    auto &registry = kit::Registry::instance();
    // Prepares the form even while a product is being edited. The reload inside changeTabIndex()
    // does so only when none is, so going through that call alone would keep the edited item.
    if (tab == dashboard::ProductFormTab && registry.isRegistered<InventoryController>())
        registry.find<InventoryController>()->prepareProductForm();
    if (m_home)
        m_home->changeTabIndex(tab);
}
