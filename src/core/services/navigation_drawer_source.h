#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>

#include <functional>

// What the navigation drawers read of the dashboard and the signed-in user, and the section a drawer
// entry opens. The dashboard lives in a feature that core cannot see; it registers its side under this
// interface, and a drawer without it shows only its account entries.
class NavigationDrawerSource {
public:
    struct State {
        int selectedTab = 0;
        bool hasEvents = false;
        bool garmentMode = false;
        QString activeBranchName;
        QString posName;
        int storeCount = 0;
        QString userName;
        QString userRole;
    };

    virtual ~NavigationDrawerSource() = default;

    virtual State drawerState() const = 0;
    // `onChange` runs after any value of the state changes, for as long as `receiver` lives.
    virtual QMetaObject::Connection observeDrawerState(QObject *receiver, std::function<void()> onChange) = 0;
    // Shows the section of `tab` as its drawer entry does: the product form opens empty.
    virtual void openDrawerSection(int tab) = 0;
    // The event picker as a dialog (the wide drawer) or a bottom sheet (the phone drawer).
    virtual void openEventSelection(bool asDialog) = 0;
};
