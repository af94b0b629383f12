#pragma once

#include "core/services/navigation_drawer_source.h"

#include <QObject>
#include <QPointer>

class HomeController;

// The dashboard's side of the navigation drawers: the dashboard's tab and store values with the
// signed-in user's name and role, and the section an entry opens.
class DashboardDrawerSource : public QObject, public NavigationDrawerSource {
    Q_OBJECT
public:
    explicit DashboardDrawerSource(QObject *parent = nullptr);

    State drawerState() const override;
    QMetaObject::Connection observeDrawerState(QObject *receiver, std::function<void()> onChange) override;
    void openDrawerSection(int tab) override;
    void openEventSelection(bool asDialog) override;

signals:
    void drawerStateChanged();

private:
    QPointer<HomeController> m_home;
};
