#pragma once

#include "core/services/table_list_reloader.h"
#include "core/services/table_list_source.h"
#include "features/tables/controller/table_list_model.h"
#include "features/tables/controller/table_overview_model.h"
#include "features/tables/models/restaurant_table_model.h"
#include "features/tables/models/table_branch_model.h"
#include "features/tables/models/table_staff_model.h"
#include "features/tables/repository/table_repository.h"
#include "kit/controller.h"
#include "kit/scheduler.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

// The table overview's list: the tables of the chosen branch with their branches and staff, loaded in
// full, refreshed every 5 seconds by a lighter per-branch call while the overview is on screen, with an
// alert when a customer's QR order newly waits on a table.
class TableController : public kit::Controller, public TableListSource, public TableListReloader {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by TableBinding")
    Q_PROPERTY(TableListModel *tables READ tableList CONSTANT)
    Q_PROPERTY(QVariant selectedBranchId READ selectedBranchIdValue NOTIFY selectedBranchIdChanged)
    Q_PROPERTY(QString statusFilter READ statusFilter NOTIFY statusFilterChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isPolling READ isPolling NOTIFY isPollingChanged)
    Q_PROPERTY(TableOverviewModel *shown READ shownTables CONSTANT)
    // Each as "id" and "name", in the list's order.
    Q_PROPERTY(QVariantList branches READ branchEntries NOTIFY branchesChanged)
    Q_PROPERTY(int totalCount READ totalCount NOTIFY countsChanged)
    Q_PROPERTY(int freeCount READ freeCount NOTIFY countsChanged)
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY countsChanged)
    Q_PROPERTY(int occupiedCount READ occupiedCount NOTIFY countsChanged)
    Q_PROPERTY(int billingCount READ billingCount NOTIFY countsChanged)
public:
    static constexpr std::chrono::milliseconds pollInterval{5000};

    explicit TableController(std::unique_ptr<TableRepository> repository = nullptr,
                             QObject *parent = nullptr);
    ~TableController() override;

    // The registered instance, or null when none exists: the other flows never create the list.
    static TableController *to();

    void onInit() override;
    void onClose() override;

    QCoro::Task<void> loadViewTable(bool showLoading);
    // The refresh button and the pull on the grid: a load with the loading flag, without waiting.
    Q_INVOKABLE void refresh();
    // Chooses the branch (none: no branch) and reloads with the loading flag, without waiting.
    void selectBranch(std::optional<qint64> branchId);
    // The drop-down's choice: a branch id, or nothing for every branch.
    Q_INVOKABLE void chooseBranch(const QVariant &branchId);
    // Returns at once while a poll runs.
    QCoro::Task<void> pollTables();
    // Starts a poll without waiting for it.
    Q_INVOKABLE void requestPoll();
    void startPolling();
    void stopPolling();
    // An overview came on screen or left it (hidden behind another tab or page, or gone); the list
    // polls while at least one is shown. Without a screen, the one screen of a caller that has none.
    Q_INVOKABLE void onScreenResume(QObject *screen = nullptr);
    Q_INVOKABLE void onScreenPause(QObject *screen = nullptr);
    Q_INVOKABLE void changeFilter(const QString &filter);
    Q_INVOKABLE void updateSearch(const QString &text);

    TableListModel *tableList() { return &m_tables; }
    const QList<RestaurantTableModel> &tableEntries() const { return m_tables.tables(); }
    // Puts `table` in place of the list's first entry with that id; nothing when there is none.
    void updateLocalTable(qint64 id, const RestaurantTableModel &table);
    const QList<TableBranchModel> &branches() const { return m_branches; }
    const QList<TableStaffModel> &staff() const { return m_staff; }
    std::optional<qint64> selectedBranchId() const { return m_selectedBranchId; }
    QString statusFilter() const { return m_statusFilter; }
    QString searchQuery() const { return m_searchQuery; }
    bool isLoading() const { return m_isLoading; }
    bool isPolling() const { return m_isPolling; }
    bool isScreenVisible() const { return !m_shownScreens.isEmpty(); }
    bool isPollTimerRunning() const;

    QList<RestaurantTableModel> filteredTables() const;
    bool passesFilters(const RestaurantTableModel &table) const;
    TableOverviewModel *shownTables() { return &m_shown; }
    QVariantList branchEntries() const;
    int totalCount() const { return int(tableEntries().size()); }
    int freeCount() const;
    int pendingCount() const;
    int occupiedCount() const;
    int billingCount() const;

    QList<RestaurantTableRef> tables() const override;
    // The dashboard's tables tab was chosen: a load with the loading flag, unless the list was asked
    // for within the poll interval.
    void reloadTableList() override;

    // Booking by QR code. Each parses the scanned text again; a successful book, release or accept
    // reloads the list before it answers.
    static std::optional<QString> parseQrToken(const QString &text);
    QCoro::Task<QrCheckReply> checkTableByQr(QString text);
    QCoro::Task<json_fields::Json> bookTableByQr(QString text, QString staffName, qint64 waiterId);
    QCoro::Task<json_fields::Json> releaseTableByQr(QString text);
    QCoro::Task<bool> acceptTableByQr(QString staffName, qint64 waiterId, QString target);

signals:
    void selectedBranchIdChanged();
    void statusFilterChanged();
    void searchQueryChanged();
    void isLoadingChanged();
    void isPollingChanged();
    void branchesChanged();
    void staffChanged();
    void countsChanged();

private:
    QVariant selectedBranchIdValue() const;
    void setLoading(bool on);
    void setPolling(bool on);
    void scheduleTick();
    void onTick();
    // Every request for the tables counts: the next poll comes a whole interval after the latest.
    void markAsked();
    bool askedWithinInterval() const;
    // The list a poll of `branchId` makes of the current one; see pollTables.
    QList<RestaurantTableModel> mergedPoll(QList<RestaurantTableModel> polled, qint64 branchId) const;
    void _checkForNewPendingOrders(const QList<RestaurantTableModel> &tables);
    void playAlertChime();
    int countOf(std::initializer_list<qint64> flags) const;

    // The overviews on screen now.
    QSet<const QObject *> m_shownScreens;
    std::optional<qint64> m_lastAskedMs;
    std::unique_ptr<TableRepository> m_repository;
    TableListModel m_tables;
    TableOverviewModel m_shown{this};
    QList<TableBranchModel> m_branches;
    QList<TableStaffModel> m_staff;
    std::optional<qint64> m_selectedBranchId;
    QString m_statusFilter = QStringLiteral("all");
    QString m_searchQuery;
    bool m_isLoading = false;
    bool m_isPolling = false;
    kit::Scheduler::TimerId m_pollTimer = kit::Scheduler::NoTimer;
    QSet<qint64> m_knownPendingIds;
};
