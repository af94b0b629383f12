#pragma once

#include "support/fake_back_office.h"
#include "support/fake_connectivity_source.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <memory>

class QQmlEngine;
class FakeDashboard;

// What the QML screen tests drive outside the screens, as "testHelper": the network, rights,
// language, dialogs, the window's size and the screenshot folder. `prepare` leaves the process as a
// screen finds it once signed in to a store, against a fresh fake back office.
class ScreenTestHelper : public QObject {
    Q_OBJECT
public:
    ScreenTestHelper();
    ~ScreenTestHelper() override;

    // The engine imports the program's modules and knows this helper as "testHelper" and the
    // dashboard as "testDashboard"; tokens stay in memory, the preferences start empty, the texts
    // are English, `today` is the date pickers' day and branch 5 is active.
    void prepare(QQmlEngine *engine, const QDate &today);
    // Ends what prepare started.
    void finish();

    FakeBackOffice &office() const { return *m_office; }
    FakeDashboard &dashboard() const { return *m_dashboard; }

    Q_INVOKABLE void setOnline(bool online);
    Q_INVOKABLE void setLanguage(const QString &locale);
    // The rights of the modules given, and none of any other; without the service when asked.
    Q_INVOKABLE void grantOnly(const QVariantList &modules, bool withService);
    Q_INVOKABLE void closeDialogs();
    Q_INVOKABLE int openDialogs() const;
    Q_INVOKABLE QString screenshotPath(const QString &name) const;
    Q_INVOKABLE void setWindowSize(qreal width, qreal height);

private:
    // Made by prepare: the helper itself is made before the application.
    std::unique_ptr<FakeBackOffice> m_office;
    std::unique_ptr<FakeConnectivitySource> m_network;
    FakeDashboard *m_dashboard = nullptr;
};
