#pragma once

#include "core/records/report_group_model.h"
#include "features/report/repository/report_filter.h"
#include "features/report/repository/report_repository_impl.h"
#include "kit/controller.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

class PermissionService;

// State and actions shared by the sales and the event report: a load for the current filters with the
// local cache as fallback, printing the back office's PDF and exporting its spreadsheet.
class ReportControllerBase : public kit::Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The reports' common part")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(QVariantList reportGroups READ reportGroupsForView NOTIFY reportGroupsChanged)
    Q_PROPERTY(QString selectedFilter READ selectedFilter NOTIFY selectedFilterChanged)
    Q_PROPERTY(QString selectedOrderType READ selectedOrderType NOTIFY selectedOrderTypeChanged)
    Q_PROPERTY(QDate startDate READ startDate NOTIFY datesChanged)
    Q_PROPERTY(QDate endDate READ endDate NOTIFY datesChanged)
    Q_PROPERTY(QDate fromDatetime READ fromDatetime NOTIFY datesChanged)
    Q_PROPERTY(QDate toDatetime READ toDatetime NOTIFY datesChanged)
    // The chosen days of a custom filter as the filter shows them ("01/Mar/2026 to 07/Mar/2026"),
    // "" for the other filters.
    Q_PROPERTY(QString chosenDaysText READ chosenDaysText NOTIFY chosenDaysTextChanged)
    Q_PROPERTY(bool isPrinting READ isPrinting NOTIFY isPrintingChanged)
    Q_PROPERTY(QStringList filterOptions READ filterOptions NOTIFY filterOptionsChanged)
public:
    static constexpr const char *offlineMessage = "Offline - No cached report data available.";

    explicit ReportControllerBase(QObject *parent = nullptr);

    void onInit() override;

    bool isLoading() const { return m_isLoading; }
    QString chosenDaysText() const;
    QString errorMessage() const { return m_errorMessage; }
    const QList<ReportGroupModel> &reportGroups() const { return m_reportGroups; }
    QVariantList reportGroupsForView() const { return m_groupsForView; }
    QString selectedFilter() const { return m_selectedFilter; }
    QString selectedOrderType() const { return m_selectedOrderType; }
    QDate startDate() const { return m_startDate; }
    QDate endDate() const { return m_endDate; }
    QDate fromDatetime() const { return m_fromDatetime; }
    QDate toDatetime() const { return m_toDatetime; }
    bool isPrinting() const { return m_isPrinting; }

    // The date filters the user may choose, "today" first.
    QStringList filterOptions() const;
    Q_INVOKABLE QString getDisplayFilterName(const QString &key) const;

    // Starts a load without waiting for it.
    Q_INVOKABLE void fetchReports();
    QCoro::Task<void> loadReports();

    Q_INVOKABLE void setFilter(const QString &key);
    Q_INVOKABLE void setRangeDates(const QDate &start, const QDate &end);
    Q_INVOKABLE void setCustomDatetime(const QDate &from, const QDate &to);
    Q_INVOKABLE void selectOrderType(const QString &value);
    Q_INVOKABLE void clearData();

    // Start without waiting; the tasks are the same steps for callers that wait.
    Q_INVOKABLE void printReport();
    Q_INVOKABLE void exportExcel();
    QCoro::Task<void> printReportTask();
    QCoro::Task<void> exportExcelTask();

    // The request texts: English months and Western digits in every interface language.
    std::optional<QString> _getDatesString() const;
    std::optional<QString> _getFromDatetimeString() const;
    std::optional<QString> _getToDatetimeString() const;

    // The key of the local cache entry of the current filters for the branch.
    virtual QString cacheKey(const QString &branchId) const = 0;

signals:
    void isLoadingChanged();
    void errorMessageChanged();
    void reportGroupsChanged();
    void selectedFilterChanged();
    void selectedOrderTypeChanged();
    void datesChanged();
    void chosenDaysTextChanged();
    void isPrintingChanged();
    void filterOptionsChanged();

protected:
    // The filters of both reports as the repository takes them; the event report adds its event.
    virtual ReportFilter currentFilter() const;
    virtual QStringList allowedFilters(const PermissionService &permissions) const = 0;
    // "report" or "event report", for the log.
    virtual QString reportNoun() const = 0;

    // Ends with "_": the parts after the branch that both reports share.
    QString sharedKeyTail() const;

private:
    void setLoading(bool loading);
    void setErrorMessage(const QString &message);
    void setReportGroups(QList<ReportGroupModel> groups);
    void setPrinting(bool printing);
    // The cached groups of `key`, else `failure` as the error; a cache that cannot be read changes nothing.
    QCoro::Task<void> fallBackToCache(quint64 generation, QString key, QString failure);

    bool m_isLoading = true;
    QString m_errorMessage;
    QList<ReportGroupModel> m_reportGroups;
    QVariantList m_groupsForView;
    QString m_selectedFilter = QStringLiteral("today");
    QString m_selectedOrderType = QStringLiteral("all");
    QDate m_startDate;
    QDate m_endDate;
    QDate m_fromDatetime;
    QDate m_toDatetime;
    bool m_isPrinting = false;
    // Only the latest load writes what the screen shows.
    quint64 m_loadGeneration = 0;
    // The filters of the load on its way (its cache key without the branch), none between loads.
    std::optional<QString> m_loadInFlight;
    ReportRepositoryImpl m_repository;
};
