/*
 * Decides which sections a drawer lists and what its account labels say. A constant table holds
 * one row per section with its tab, label key, icons and visibility rule; sections walks it in
 * order, asks isShown about each row and copies the passing ones into Section values. Rights::of
 * gathers what the rules need from the permission service. Nothing is cached between calls.
 */
#include "core/widgets/app_drawer/drawer_entries.h"

#include "core/services/permission_service.h"
#include "kit/translator.h"

namespace {

// The rule that decides a row's visibility; a new value needs its own case in isShown, or its rows
// stay hidden.
enum class Shown { Module, AdminProduct, AdminAddProduct, AdminCategory, EventReports, Drafts, Tables };

struct SectionRow {
    // The dashboard's tab number, not the position in the list: tab 6 comes fourth.
    int tab;
    const char *labelKey;
    const char *icon;
    const char *activeIcon;
    const char *wideIcon;
    Shown shown;
    // Read only by the Module, EventReports and Tables rules; the other rows carry 0 as a filler.
    int module;
};

// The drawer's order; the category form (tab 9) is reached from the category list only.
constexpr SectionRow sectionRows[] = {
    {0, "order", "cart", "cartFilled", "grid", Shown::Module, PermissionService::PosOrder},
    {1, "history", "restore", "restore", "restore", Shown::Module, PermissionService::OrderHistory},
    {2, "report", "analytics", "analyticsFilled", "barChart", Shown::Module, PermissionService::Report},
    {6, "product_listing", "inventory", "inventoryFilled", "inventory", Shown::AdminProduct, 0},
    {7, "add_product", "addBox", "addBoxFilled", "addBox", Shown::AdminAddProduct, 0},
    {8, "category_listing", "category", "categoryFilled", "category", Shown::AdminCategory, 0},
    {10, "addons", "puzzle", "puzzleFilled", "puzzle", Shown::AdminProduct, 0},
    {4, "event_reports", "barChart", "barChartFilled", "barChart", Shown::EventReports,
     PermissionService::EventReport},
    {3, "archived", "archive", "archiveFilled", "archive", Shown::Module,
     PermissionService::ArchivedOrderHistory},
    {5, "draft_orders", "clipboard", "clipboardFilled", "clipboard", Shown::Drafts, 0},
    {11, "tables", "table", "tableFilled", "table", Shown::Tables, PermissionService::Table},
};

bool isShown(const SectionRow &row, const NavigationDrawerSource::State &state,
             const DrawerEntries::Rights &rights) {
    switch (row.shown) {
    case Shown::Module:
        return rights.hasModule(row.module);
    case Shown::AdminProduct:
        return rights.admin && rights.manageProduct;
    case Shown::AdminAddProduct:
        // An admin who manages products but may not add them sees tabs 6 and 10 without tab 7.
        return rights.admin && rights.manageProduct && rights.addProduct;
    case Shown::AdminCategory:
        return rights.admin && rights.manageCategory;
    case Shown::EventReports:
        return state.hasEvents && rights.hasModule(row.module);
    case Shown::Drafts:
        // Either module is enough, so this rule names both itself and ignores row.module.
        return rights.hasModule(PermissionService::PosOrder) ||
               rights.hasModule(PermissionService::OrderHistory);
    case Shown::Tables:
        return rights.hasModule(row.module) && !state.garmentMode;
    }
    // Reached only by a value outside the enum; such a row is hidden.
    return false;
}

} // namespace

DrawerEntries::Rights DrawerEntries::Rights::of(const PermissionService &permissions) {
    Rights rights;
    // Captured by reference, so the service must outlive these Rights. hasModule asks it at each
    // call, while the fields below are values taken now and do not follow later changes.
    rights.hasModule = [&permissions](int module) { return permissions.hasPermission(module); };
    rights.admin = permissions.adminAccess() == 1;
    rights.manageProduct = permissions.canManageProduct();
    rights.addProduct = permissions.canAddProduct();
    rights.manageCategory = permissions.canManageCategory();
    rights.switchEvents = permissions.canSwitchEvents();
    return rights;
}

QList<DrawerEntries::Section> DrawerEntries::sections(const NavigationDrawerSource::State &state,
                                                      const Rights &rights) {
    QList<Section> shown;
    for (const SectionRow &row : sectionRows) {
        if (!isShown(row, state, rights))
            continue;
        Section section;
        section.tab = row.tab;
        section.labelKey = QString::fromLatin1(row.labelKey);
        section.icon = QString::fromLatin1(row.icon);
        section.activeIcon = QString::fromLatin1(row.activeIcon);
        section.wideIcon = QString::fromLatin1(row.wideIcon);
        // No entry is selected when the current tab is hidden or has no row, as with the category
        // form's tab 9.
        section.selected = row.tab == state.selectedTab;
        shown.append(section);
    }
    return shown;
}

QString DrawerEntries::switchBranchLabel(const QString &activeBranchName) {
    const QString label = kit::Translator::instance().text(QStringLiteral("switch_branch"));
    // With the branch "Main" the label ends in " (Main)"; without a branch there are no brackets.
    return activeBranchName.isEmpty() ? label : label + QStringLiteral(" (") + activeBranchName + u')';
}

// Names the language to switch to, not the current one: "ar" gives "english", while "en" or an
// empty code gives "arabic".
QString DrawerEntries::languageLabelKey(const QString &languageCode) {
    return languageCode.isEmpty() || languageCode == QLatin1String("en") ? QStringLiteral("arabic")
                                                                         : QStringLiteral("english");
}

QString DrawerEntries::avatarLetter(const QString &userName) {
    return userName.isEmpty() ? QStringLiteral("U") : userName.left(1).toUpper();
}
