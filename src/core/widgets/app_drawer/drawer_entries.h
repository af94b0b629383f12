#pragma once

#include "core/services/navigation_drawer_source.h"

#include <QList>
#include <QString>

#include <functional>

class PermissionService;

// Which entries the navigation drawers list, in which order, under which rights and store values. Both
// drawers draw these lists; they differ only in look and in the phone drawer's extra actions.
class DrawerEntries {
public:
    struct Rights {
        // The view right on a module id; an empty rights map allows every module.
        std::function<bool(int)> hasModule = [](int) { return true; };
        bool admin = false;
        bool manageProduct = false;
        bool addProduct = false;
        bool manageCategory = false;
        bool switchEvents = false;

        static Rights of(const PermissionService &permissions);
    };

    struct Section {
        int tab = 0;
        QString labelKey;
        // The phone drawer's icon, not selected and selected, and the wide drawer's.
        QString icon;
        QString activeIcon;
        QString wideIcon;
        bool selected = false;
    };

    // The section entries in drawer order; the one of the selected tab is marked.
    static QList<Section> sections(const NavigationDrawerSource::State &state, const Rights &rights);

    static bool showsSwitchEvents(const Rights &rights) { return rights.switchEvents; }
    static bool showsSwitchStore(const NavigationDrawerSource::State &state) { return state.storeCount > 1; }
    // The translated "switch_branch", with the active branch's name in parentheses when there is one.
    static QString switchBranchLabel(const QString &activeBranchName);
    // The key of the language entry: "arabic" while the interface is English (or has no language).
    static QString languageLabelKey(const QString &languageCode);
    // The avatar's letter: the name's first, in capitals, or "U" for an empty name.
    static QString avatarLetter(const QString &userName);
};
