/*
 * Loads, caches, prints and exports the report described by the chosen filter, days and order
 * type. A setter stores the choice, signals it and, once the choice is complete, calls
 * fetchReports, which drops a repeat of the load in flight and otherwise spawns loadReports. That
 * asks the server when online and turns to the local cache when offline or after an error. Loads
 * may overlap, so each takes a generation number, and only the newest may change the shown groups
 * or end the loading state. Printing and exporting send the same filter but refuse to start while
 * no groups are shown.
 */
#include "features/report/controller/report_controller_base.h"

#include "core/database/database_helper.h"
#include "core/platform/downloader/file_downloader.h"
#include "core/platform/error_text.h"
#include "core/printing/server_invoice_printer.h"
#include "core/services/connectivity_service.h"
#include "core/services/permission_service.h"
#include "core/utils/export_notice.h"
#include "core/utils/preferences/shared_pref.h"
#include "features/report/report_log.h"
#include "kit/dialogs.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "kit/task.h"
#include "kit/translator.h"

#include <QDateTime>
#include <QLocale>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include <stdexcept>
#include <utility>

using kit::translated;

namespace {

// Offered only while no PermissionService is registered; otherwise the subclass picks the list
// from the permissions.
const QStringList defaultFilters = {QStringLiteral("today"), QStringLiteral("yesterday"),
                                    QStringLiteral("weekly"), QStringLiteral("monthly"),
                                    QStringLiteral("range")};

// The locale is fixed to English so that month names and digits in a request or cache key do not
// change with the interface language: 5 March 2024 under "dd/MMM/yyyy" is "05/Mar/2024".
QString requestDay(const QDate &day, const QString &pattern) {
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(day, pattern);
}

// What the user reads of a failure: its own words, without the name of the language's error type.
QString failureText(const std::exception &error) {
    return errorText(error);
}

// Local time to the second, without characters that a file name could not hold, such as
// "20240305_140907".
QString localStamp() {
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(QDateTime::currentDateTime(), QStringLiteral("yyyyMMdd_HHmmss"));
}

void showNotice(const QString &titleKey, const QString &message, const QColor &background) {
    kit::Notice notice;
    notice.title = kit::Translator::instance().text(titleKey);
    notice.message = message;
    notice.background = background;
    notice.textColor = Qt::white;
    notice.position = kit::Notice::Position::Bottom;
    kit::Notices::instance().show(notice);
}

const QColor warningColour(255, 152, 0);
const QColor errorColour(244, 67, 54);

// A line the back office names as the sum of its group, in English or Arabic.
bool readsAsTotal(const QString &name) {
    // Lower-casing lets "TOTAL" match, and a substring is enough, so "Subtotal" counts as well.
    // The Arabic word is tested both with and without its hamza.
    const QString text = name.trimmed().toLower();
    return text.contains(QLatin1String("total")) || text.contains(QStringLiteral("إجمالي")) ||
           text.contains(QStringLiteral("اجمالي")) || text.contains(QStringLiteral("مجموع"));
}

// Turns the groups into plain maps that QML can read. In a group of "Cash", "Card", "Total" only
// the third line gets isTotal; a "Total" in first place would not.
QVariantList viewOf(const QList<ReportGroupModel> &groups) {
    QVariantList list;
    for (const ReportGroupModel &group : groups) {
        QVariantList lines;
        for (qsizetype i = 0; i < group.data.size(); ++i) {
            const ReportItemModel &item = group.data[i];
            QVariantMap line;
            line.insert(QStringLiteral("name"), item.name);
            line.insert(QStringLiteral("quantity"), item.quantity);
            line.insert(QStringLiteral("amount"), item.amount);
            // Only a closing sum is set apart: a group of sources ends with just another source.
            line.insert(QStringLiteral("isTotal"), i == group.data.size() - 1 && readsAsTotal(item.name));
            lines.append(line);
        }
        QVariantMap entry;
        entry.insert(QStringLiteral("name"), group.name);
        entry.insert(QStringLiteral("data"), lines);
        list.append(entry);
    }
    return list;
}

// Opened while the back office prepares a document; a tap outside does not close it.
int openBusyIndicator() {
    QVariantMap properties;
    properties.insert(QStringLiteral("blocking"), true);
    return kit::Dialogs::instance().openDialog(
        QUrl(QStringLiteral("qrc:/Valdrin/Core/widgets/BusyDialog.qml")), properties);
}

// Closes the indicator it was given, once; a dialog opened since stays open.
void closeBusyIndicator(int &id) {
    if (id == 0)
        return;
    kit::Dialogs::instance().close(id);
    // Zero marks the indicator as closed. The tasks close it once when the download ends and again
    // after their catch block, and the second call must do nothing.
    id = 0;
}

} // namespace

// The chosen-days text is worked out from the days, the filter and the translated word between the
// days, so a change in any of the three has to announce it.
ReportControllerBase::ReportControllerBase(QObject *parent)
    : kit::Controller(parent) {
    connect(this, &ReportControllerBase::datesChanged, this, &ReportControllerBase::chosenDaysTextChanged);
    connect(this, &ReportControllerBase::selectedFilterChanged, this,
            &ReportControllerBase::chosenDaysTextChanged);
    connect(&kit::Translator::instance(), &kit::Translator::languageChanged, this,
            &ReportControllerBase::chosenDaysTextChanged);
    // Permissions that load after the screens were built change the offered filters.
    if (auto *permissions = kit::Registry::instance().find<PermissionService>())
        connect(permissions, &PermissionService::permissionsChanged, this,
                &ReportControllerBase::filterOptionsChanged);
}

void ReportControllerBase::onInit() {
    fetchReports();
}

QStringList ReportControllerBase::filterOptions() const {
    auto *permissions = kit::Registry::instance().find<PermissionService>();
    return permissions ? allowedFilters(*permissions) : defaultFilters;
}

// A key without a translation of its own is shown with a capital first letter and the rest in
// lower case, so "LAST_year" reads "Last_year".
QString ReportControllerBase::getDisplayFilterName(const QString &key) const {
    if (key == QLatin1String("today") || key == QLatin1String("yesterday") ||
        key == QLatin1String("weekly") || key == QLatin1String("monthly"))
        return translated(key);
    if (key == QLatin1String("range"))
        return translated(QStringLiteral("custom_range"));
    if (key == QLatin1String("custom_datetime"))
        return translated(QStringLiteral("custom_date_time"));
    if (key.isEmpty())
        return key;
    return key.left(1).toUpper() + key.mid(1).toLower();
}

// Has a value only under the "range" filter with a valid start. A missing end repeats the start,
// giving "05/Mar/2024 to 05/Mar/2024". The " to " stays untranslated because the text goes into
// the request and the cache key.
std::optional<QString> ReportControllerBase::_getDatesString() const {
    if (m_selectedFilter != QLatin1String("range") || !m_startDate.isValid())
        return std::nullopt;
    const QDate last = m_endDate.isValid() ? m_endDate : m_startDate;
    const QString pattern = QStringLiteral("dd/MMM/yyyy");
    return requestDay(m_startDate, pattern) + QStringLiteral(" to ") + requestDay(last, pattern);
}

// The readable counterpart of the request strings: it covers both filters with chosen days and
// translates the word between them. It is empty under the other filters or while the first day is
// invalid.
QString ReportControllerBase::chosenDaysText() const {
    QDate first;
    QDate last;
    if (m_selectedFilter == QLatin1String("range")) {
        first = m_startDate;
        last = m_endDate;
    } else if (m_selectedFilter == QLatin1String("custom_datetime")) {
        first = m_fromDatetime;
        last = m_toDatetime;
    }
    if (!first.isValid())
        return {};
    const QString pattern = QStringLiteral("dd/MMM/yyyy");
    return requestDay(first, pattern) + u' ' + translated(QStringLiteral("to")) + u' ' +
           requestDay(last.isValid() ? last : first, pattern);
}

std::optional<QString> ReportControllerBase::_getFromDatetimeString() const {
    if (m_selectedFilter != QLatin1String("custom_datetime") || !m_fromDatetime.isValid())
        return std::nullopt;
    return requestDay(m_fromDatetime, QStringLiteral("yyyy/MM/dd")) + QStringLiteral(" 12:00");
}

// An open end falls back to the first day, so a valid first day is enough for both ends of the
// request to be filled.
std::optional<QString> ReportControllerBase::_getToDatetimeString() const {
    if (m_selectedFilter != QLatin1String("custom_datetime"))
        return std::nullopt;
    const QDate last = m_toDatetime.isValid() ? m_toDatetime : m_fromDatetime;
    if (!last.isValid())
        return std::nullopt;
    return requestDay(last, QStringLiteral("yyyy/MM/dd")) + QStringLiteral(" 12:00");
}

// Five slots in a fixed order, with empty ones kept so that values cannot shift into each other's
// place: "today" with order type "all" gives "today_all___". A new filter field must also enter
// the key, or different reports would share a cache entry and count as the same load in flight.
QString ReportControllerBase::sharedKeyTail() const {
    const QStringList parts = {m_selectedFilter, m_selectedOrderType, _getDatesString().value_or(QString()),
                               _getFromDatetimeString().value_or(QString()),
                               _getToDatetimeString().value_or(QString())};
    return parts.join(u'_');
}

// Shared by loading, printing and exporting, so a document covers the current choice. Order type
// "all" is sent as no order type; a subclass adds its own fields to the result.
ReportFilter ReportControllerBase::currentFilter() const {
    ReportFilter filter;
    filter.range = _getDatesString();
    filter.filterBy = m_selectedFilter;
    filter.customFrom = _getFromDatetimeString();
    if (m_selectedOrderType != QLatin1String("all"))
        filter.orderFrom = m_selectedOrderType;
    filter.customTo = _getToDatetimeString();
    return filter;
}

void ReportControllerBase::fetchReports() {
    // Opening a report asks for it three times (its first look-up, the page's first frame, the
    // dashboard's tab): while the same report is on its way, the later asks are answered by it.
    const QString asked = cacheKey(QString());
    // The branch is left empty in this key because it is only read later, inside the load. The
    // marker therefore cannot tell branches apart, which is why clearData resets it.
    if (m_loadInFlight == asked)
        return;
    m_loadInFlight = asked;
    kit::spawn(loadReports(), QStringLiteral("Loading the %1:").arg(reportNoun()));
}

QCoro::Task<void> ReportControllerBase::loadReports() {
    // The controller may be destroyed while the coroutine is suspended, so this is checked after
    // each co_await before a member is touched again.
    const kit::Liveness alive(this);
    // Numbers the load so that it can later tell whether a newer one has started.
    const quint64 generation = ++m_loadGeneration;
    // However the load ends, a later ask sends again.
    struct InFlightEnd {
        // The destructor below also runs when the coroutine ends after its controller is gone; the
        // pointer is null by then.
        QPointer<ReportControllerBase> owner;
        quint64 generation;
        ~InFlightEnd() {
            // Only the newest load may clear the marker. If load 1 for "today" ends while load 2
            // for "weekly" runs, 1 differs from 2 and the marker for "weekly" stays.
            if (owner && owner->m_loadGeneration == generation)
                owner->m_loadInFlight.reset();
        }
    };
    const InFlightEnd inFlightEnd{this, generation};
    setLoading(true);
    setErrorMessage(QString());
    const ReportFilter filter = currentFilter();
    auto branchRead = SharedPref::getActiveBranchId();
    const QString branchId = co_await std::move(branchRead);
    if (!alive)
        co_return;
    const QString key = cacheKey(branchId);
    auto check = ConnectivityService::isConnected();
    const bool online = co_await std::move(check);
    if (!alive)
        co_return;

    if (online) {
        // C++ allows no co_await inside a catch block, so the error text is kept here and the
        // fallback runs after the block.
        std::optional<QString> failure;
        try {
            auto request = m_repository.fetchReports(filter);
            QList<ReportGroupModel> groups = co_await std::move(request);
            if (!alive)
                co_return;
            // An answer overtaken by a newer load is not shown, though it is still saved. The
            // groups are copied here because the save below moves the list away.
            if (generation == m_loadGeneration)
                setReportGroups(groups);
            auto save = DatabaseHelper::instance().saveReportCache(key, std::move(groups));
            co_await std::move(save);
        } catch (const std::exception &error) {
            failure = failureText(error);
        }
        if (!alive)
            co_return;
        if (failure) {
            qCWarning(lcReport).noquote()
                << QStringLiteral("Server fetch failed for %1s: ").arg(reportNoun()) + *failure +
                       QStringLiteral(", falling back to local cache");
            auto fallback = fallBackToCache(generation, key, *failure);
            co_await std::move(fallback);
            if (!alive)
                co_return;
        }
    } else {
        qCInfo(lcReport).noquote()
            << QStringLiteral("Offline: Loading %1 from local cache (").arg(reportNoun()) + key +
                   QStringLiteral(")");
        auto fallback = fallBackToCache(generation, key, QString::fromLatin1(offlineMessage));
        co_await std::move(fallback);
        if (!alive)
            co_return;
    }
    // An older load leaves the flag alone, so the loading state lasts until the newest one is
    // done.
    if (generation == m_loadGeneration)
        setLoading(false);
}

// The key and the failure text are taken by value because the coroutine suspends, and a reference
// could outlive the caller's string.
QCoro::Task<void> ReportControllerBase::fallBackToCache(quint64 generation, QString key, QString failure) {
    const kit::Liveness alive(this);
    std::optional<QList<ReportGroupModel>> cached;
    try {
        auto read = DatabaseHelper::instance().getCachedReport(key);
        cached = co_await std::move(read);
    } catch (const std::exception &error) {
        qCWarning(lcReport).noquote()
            << QStringLiteral("Reading the cached %1 failed: ").arg(reportNoun()) + errorText(error);
        co_return;
    }
    if (!alive || generation != m_loadGeneration)
        co_return;
    // An empty cached list counts as no cache. When groups are found the failure text is not set,
    // so the user sees the stored report without an error.
    if (cached && !cached->isEmpty()) {
        setReportGroups(std::move(*cached));
        co_return;
    }
    // Clears the old groups first, so that figures of an earlier choice do not stay on screen
    // beside the error.
    setReportGroups(QList<ReportGroupModel>());
    setErrorMessage(failure);
}

void ReportControllerBase::setFilter(const QString &key) {
    if (key != m_selectedFilter) {
        m_selectedFilter = key;
        emit selectedFilterChanged();
    }
    // These two filters need days first; setRangeDates and setCustomDatetime fetch once they are
    // given. Other filters fetch at once, even when chosen again.
    if (key != QLatin1String("range") && key != QLatin1String("custom_datetime"))
        fetchReports();
}

// The days and the filter must both be stored before the fetch, which builds its key and request
// from them. The filter is switched here as well, so a caller need not call setFilter first.
void ReportControllerBase::setRangeDates(const QDate &start, const QDate &end) {
    m_startDate = start;
    m_endDate = end;
    emit datesChanged();
    if (m_selectedFilter != QLatin1String("range")) {
        m_selectedFilter = QStringLiteral("range");
        emit selectedFilterChanged();
    }
    fetchReports();
}

// Follows the same order as setRangeDates but keeps its days in separate fields, so switching
// between the two filters loses neither pair.
void ReportControllerBase::setCustomDatetime(const QDate &from, const QDate &to) {
    m_fromDatetime = from;
    m_toDatetime = to;
    emit datesChanged();
    if (m_selectedFilter != QLatin1String("custom_datetime")) {
        m_selectedFilter = QStringLiteral("custom_datetime");
        emit selectedFilterChanged();
    }
    fetchReports();
}

void ReportControllerBase::selectOrderType(const QString &value) {
    if (value != m_selectedOrderType) {
        m_selectedOrderType = value;
        emit selectedOrderTypeChanged();
    }
    fetchReports();
}

// Filter, days and order type survive, so the next fetch asks for the same choice.
void ReportControllerBase::clearData() {
    // A branch switch clears first: the report asked next is another branch's.
    m_loadInFlight.reset();
    setReportGroups({});
}

void ReportControllerBase::printReport() {
    kit::spawn(printReportTask(), QStringLiteral("Printing the %1:").arg(reportNoun()));
}

void ReportControllerBase::exportExcel() {
    kit::spawn(exportExcelTask(), QStringLiteral("Exporting the %1:").arg(reportNoun()));
}

QCoro::Task<void> ReportControllerBase::printReportTask() {
    // The flag goes up before the first suspension, so a second request made during the download
    // or the preview ends here.
    if (m_isPrinting)
        co_return;
    if (m_reportGroups.isEmpty()) {
        showNotice(QStringLiteral("empty_report"), translated(QStringLiteral("no_data_to_print")),
                   warningColour);
        co_return;
    }
    const kit::Liveness alive(this);
    setPrinting(true);
    int busy = openBusyIndicator();
    std::optional<QString> failure;
    try {
        auto download = m_repository.fetchReportPdf(currentFilter());
        const std::optional<QByteArray> pdf = co_await std::move(download);
        // Closed as soon as the download ends, so the indicator is gone before the preview or the
        // error notice opens.
        closeBusyIndicator(busy);
        // Only a PDF goes to the printer; an error page from the back office would print as garbage.
        if (pdf && ServerInvoicePrinter::isValidPdf(*pdf)) {
            const QString jobName = QStringLiteral("Report_") + localStamp();
            auto printing = ServerInvoicePrinter::openPdfPreview(jobName, *pdf, 1,
                                                                 QStringLiteral("could_not_print_report"));
            co_await std::move(printing);
        } else {
            showNotice(QStringLiteral("error"), translated(QStringLiteral("could_not_print_report")),
                       errorColour);
        }
    } catch (const std::exception &error) {
        failure = failureText(error);
    }
    // Does the closing when the download threw; after a normal download the id is already 0.
    closeBusyIndicator(busy);
    if (failure)
        showNotice(QStringLiteral("error"),
                   translated(QStringLiteral("could_not_print_report")) + ": " + *failure, errorColour);
    // The notices need no controller and appear even if it is gone; only resetting the flag needs
    // it alive.
    if (alive)
        setPrinting(false);
}

QCoro::Task<void> ReportControllerBase::exportExcelTask() {
    if (m_reportGroups.isEmpty()) {
        showNotice(QStringLiteral("empty_report"), translated(QStringLiteral("no_data_to_export")),
                   warningColour);
        co_return;
    }
    int busy = openBusyIndicator();
    std::optional<QString> failure;
    try {
        auto download = m_repository.exportReportExcel(currentFilter());
        const std::optional<QByteArray> bytes = co_await std::move(download);
        closeBusyIndicator(busy);
        // A missing or empty file is thrown as an error, so it takes the same path to the notice
        // as a failed download and nothing is saved.
        if (!bytes || bytes->isEmpty())
            throw std::runtime_error("Received empty Excel file data from server");
        const QString fileName = QStringLiteral("report_") + localStamp() + QStringLiteral(".xlsx");
        auto saving = FileDownloader::saveAndOpenFile(*bytes, fileName);
        const FileDownloader::SavedFile saved = co_await std::move(saving);
        export_notice::show(saved);
    } catch (const std::exception &error) {
        failure = failureText(error);
    }
    closeBusyIndicator(busy);
    if (failure)
        showNotice(QStringLiteral("error"),
                   translated(QStringLiteral("could_not_export_excel")) + ": " + *failure, errorColour);
}

// Signals only a real change, so a load started while another is running does not announce the
// loading state twice.
void ReportControllerBase::setLoading(bool loading) {
    if (loading == m_isLoading)
        return;
    m_isLoading = loading;
    emit isLoadingChanged();
}

void ReportControllerBase::setErrorMessage(const QString &message) {
    if (message == m_errorMessage)
        return;
    m_errorMessage = message;
    emit errorMessageChanged();
}

// The view list is derived from the groups and rebuilt before the signal, so a screen that reads
// it on reportGroupsChanged gets the new content. Change the groups only through here, or the two
// lists drift apart.
void ReportControllerBase::setReportGroups(QList<ReportGroupModel> groups) {
    m_reportGroups = std::move(groups);
    m_groupsForView = viewOf(m_reportGroups);
    emit reportGroupsChanged();
}

void ReportControllerBase::setPrinting(bool printing) {
    if (printing == m_isPrinting)
        return;
    m_isPrinting = printing;
    emit isPrintingChanged();
}
