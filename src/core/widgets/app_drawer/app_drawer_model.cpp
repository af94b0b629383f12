/*
 * Rebuilds the drawer's contents as a whole when the drawer source, the permissions or the
 * language report a change. refresh takes one state and one set of rights, lets DrawerEntries
 * decide on rows and labels, stores the results and emits a single signal for all properties. Taps
 * go the other way: they are handed to the registered dashboard interfaces, and without one they
 * only leave a log line.
 */
#include "core/widgets/app_drawer/app_drawer_model.h"

#include "core/services/dashboard_context.h"
#include "core/services/navigation_drawer_source.h"
#include "core/services/permission_service.h"
#include "core/widgets/app_drawer/drawer_entries.h"
#include "core/widgets/widgets_log.h"
#include "kit/registry.h"
#include "kit/translator.h"

#include <QVariantMap>

namespace {

// Looked up on each call, so no pointer is held between calls; callers handle null.
NavigationDrawerSource *drawerSource() {
    return kit::Registry::instance().findImplementation<NavigationDrawerSource>();
}

DashboardContext *dashboard() {
    return kit::Registry::instance().findImplementation<DashboardContext>();
}

} // namespace

AppDrawerModel::AppDrawerModel(QObject *parent)
    : QObject(parent) {
    if (auto *source = drawerSource())
        m_subscription = source->observeDrawerState(this, [this] { refresh(); });
    if (auto *permissions = PermissionService::to())
        connect(permissions, &PermissionService::permissionsChanged, this, &AppDrawerModel::refresh);
    connect(&kit::Translator::instance(), &kit::Translator::languageChanged, this, &AppDrawerModel::refresh);
    // Fills the fields at once, without waiting for a first signal.
    refresh();
}

AppDrawerModel::~AppDrawerModel() {
    // Ends the observation begun in the constructor, through the handle kept from it.
    disconnect(m_subscription);
}

void AppDrawerModel::refresh() {
    const NavigationDrawerSource *source = drawerSource();
    // Without a source the default state stands in, and the section list below stays empty.
    const NavigationDrawerSource::State state =
        source ? source->drawerState() : NavigationDrawerSource::State{};
    const PermissionService *permissions = PermissionService::to();
    // Rights::of keeps a reference to the service inside hasModule, so the rights are used within
    // this call and not stored.
    const DrawerEntries::Rights rights =
        permissions ? DrawerEntries::Rights::of(*permissions) : DrawerEntries::Rights{};
    const auto &translator = kit::Translator::instance();

    m_avatarLetter = DrawerEntries::avatarLetter(state.userName);
    m_userName = state.userName;
    m_userRole = state.userRole.toUpper();
    m_posName = state.posName;
    m_activeBranchName = state.activeBranchName;
    // Emptied first, or each refresh would append the rows once more.
    m_sections.clear();
    if (source) {
        for (const DrawerEntries::Section &section : DrawerEntries::sections(state, rights)) {
            // Labels are stored already translated, which is why a language change has to run
            // refresh again.
            m_sections.append(QVariantMap{
                {QStringLiteral("tab"), section.tab},
                {QStringLiteral("label"), translator.text(section.labelKey)},
                {QStringLiteral("icon"), section.icon},
                {QStringLiteral("activeIcon"), section.activeIcon},
                {QStringLiteral("wideIcon"), section.wideIcon},
                {QStringLiteral("selected"), section.selected},
            });
        }
    }
    m_showsSwitchEvents = DrawerEntries::showsSwitchEvents(rights);
    m_showsSwitchStore = DrawerEntries::showsSwitchStore(state);
    m_switchBranchLabel = DrawerEntries::switchBranchLabel(state.activeBranchName);
    m_languageLabel = translator.text(DrawerEntries::languageLabelKey(translator.languageCode()));
    // Emitted last, so a binding that reads several properties sees them all from the same
    // refresh.
    emit changed();
}

void AppDrawerModel::openSection(int tab) {
    if (auto *source = drawerSource())
        source->openDrawerSection(tab);
    else
        qCInfo(lcWidgets).noquote() << "No dashboard is registered; the drawer cannot open tab" << tab;
}

void AppDrawerModel::switchBranch() {
    if (auto *context = dashboard())
        context->showBranchSelection();
    else
        qCInfo(lcWidgets).noquote() << "No dashboard is registered; the drawer has no branch picker to open.";
}

void AppDrawerModel::switchEvents(bool asDialog) {
    if (auto *source = drawerSource())
        source->openEventSelection(asDialog);
    else
        qCInfo(lcWidgets).noquote() << "No dashboard is registered; the drawer has no event picker to open.";
}
