/*
 * Holds the state of a date range calendar: the selectable bounds, the month on view and the
 * picked start and end. An invalid end means that the range is still open, and an invalid start
 * that nothing is picked. pick() builds a range day by day, while showRange() sets one from
 * outside and also moves the view. The current time comes from a replaceable clock shared by all
 * instances.
 */
#include "core/widgets/date_range_selection.h"

#include "kit/translator.h"

#include <QLocale>

#include <algorithm>
#include <utility>

namespace {

DateRangeSelection::Clock &installedClock() {
    static DateRangeSelection::Clock current;
    return current;
}

QDate firstOfMonth(const QDate &day) {
    return QDate(day.year(), day.month(), 1);
}

} // namespace

// The shown month is worked out from m_latest, so m_latest has to be declared before m_shown in
// the class.
DateRangeSelection::DateRangeSelection(QObject *parent)
    : QObject(parent)
    , m_earliest(1900, 1, 1)
    , m_latest(today())
    , m_shown(firstOfMonth(m_latest)) {}

void DateRangeSelection::setClock(Clock clock) {
    installedClock() = std::move(clock);
}

QDate DateRangeSelection::today() {
    return now().date();
}

QDateTime DateRangeSelection::now() {
    const auto &clock = installedClock();
    return clock ? clock() : QDateTime::currentDateTime();
}

void DateRangeSelection::setEarliest(const QDate &day) {
    if (day == m_earliest || !day.isValid())
        return;
    m_earliest = day;
    // The month signal follows although the month stays the same, since the bounds decide whether
    // one can page back or forward.
    emit boundsChanged();
    emit shownMonthChanged();
}

void DateRangeSelection::setLatest(const QDate &day) {
    if (day == m_latest || !day.isValid())
        return;
    m_latest = day;
    emit boundsChanged();
    emit shownMonthChanged();
}

QString DateRangeSelection::monthTitle() const {
    const QLocale locale(kit::Translator::instance().rightToLeft() ? QLocale::Arabic : QLocale::English);
    return locale.toString(m_shown, QStringLiteral("MMMM yyyy"));
}

bool DateRangeSelection::canGoBack() const {
    // Months are compared by their first days: with 15 March as the earliest day, March can be
    // shown but February cannot.
    return m_shown > firstOfMonth(m_earliest);
}

bool DateRangeSelection::canGoForward() const {
    return m_shown < firstOfMonth(m_latest);
}

bool DateRangeSelection::isSelectable(const QDate &day) const {
    return day.isValid() && day >= m_earliest && day <= m_latest;
}

bool DateRangeSelection::isInRange(const QDate &day) const {
    if (!m_start.isValid())
        return false;
    if (!m_end.isValid())
        return day == m_start;
    return day >= m_start && day <= m_end;
}

bool DateRangeSelection::isRangeEdge(const QDate &day) const {
    return day.isValid() && (day == m_start || day == m_end);
}

void DateRangeSelection::pick(const QDate &day) {
    if (!isSelectable(day))
        return;
    // With nothing picked or a complete range, a pick starts a new range.
    if (!m_start.isValid() || m_end.isValid()) {
        m_start = day;
        m_end = QDate();
    } else if (day < m_start) {
        // An earlier second pick swaps the ends: 10 and then 5 gives 5 to 10. Picking the same day
        // twice gives a one-day range.
        m_end = m_start;
        m_start = day;
    } else {
        m_end = day;
    }
    emit selectionChanged(m_start, m_end);
    if (m_end.isValid())
        emit rangeCompleted(m_start, m_end);
}

void DateRangeSelection::showRange(const QDate &start, const QDate &end) {
    if (!start.isValid())
        return;
    // std::clamp requires that the earliest day is not after the latest.
    const auto inside = [this](const QDate &day) { return std::clamp(day, m_earliest, m_latest); };
    m_start = inside(start);
    // An end before the start is raised to the start. Unlike pick(), this does not emit
    // rangeCompleted.
    m_end = end.isValid() ? std::max(inside(end), m_start) : QDate();
    showMonthOf(m_start);
    emit selectionChanged(m_start, m_end);
}

void DateRangeSelection::showPreviousMonth() {
    if (canGoBack())
        showMonthOf(m_shown.addMonths(-1));
}

void DateRangeSelection::showNextMonth() {
    if (canGoForward())
        showMonthOf(m_shown.addMonths(1));
}

void DateRangeSelection::showMonthOf(const QDate &day) {
    m_shown = firstOfMonth(day);
    emit shownMonthChanged();
}
