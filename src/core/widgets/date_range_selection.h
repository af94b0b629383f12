#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

// The selection of a month calendar in range mode: a first tap picks the start, a second the end,
// a third starts again. Days outside [earliest, latest] cannot be picked. Every change is reported;
// a range counts as complete once it holds both days.
class DateRangeSelection : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDate earliest READ earliest WRITE setEarliest NOTIFY boundsChanged)
    Q_PROPERTY(QDate latest READ latest WRITE setLatest NOTIFY boundsChanged)
    Q_PROPERTY(QDate start READ start NOTIFY selectionChanged)
    Q_PROPERTY(QDate end READ end NOTIFY selectionChanged)
    Q_PROPERTY(int month READ month NOTIFY shownMonthChanged)
    Q_PROPERTY(int year READ year NOTIFY shownMonthChanged)
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY shownMonthChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY shownMonthChanged)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY shownMonthChanged)
public:
    using Clock = std::function<QDateTime()>;

    // Opens on the current month of the clock, nothing selected, from 1 January 1900 to today.
    explicit DateRangeSelection(QObject *parent = nullptr);

    QDate earliest() const { return m_earliest; }
    QDate latest() const { return m_latest; }
    void setEarliest(const QDate &day);
    void setLatest(const QDate &day);
    QDate start() const { return m_start; }
    QDate end() const { return m_end; }
    int month() const { return m_shown.month(); }
    int year() const { return m_shown.year(); }
    // The shown month in the interface language.
    QString monthTitle() const;
    bool canGoBack() const;
    bool canGoForward() const;

    Q_INVOKABLE bool isSelectable(const QDate &day) const;
    Q_INVOKABLE bool isInRange(const QDate &day) const;
    Q_INVOKABLE bool isRangeEdge(const QDate &day) const;
    // A day outside the bounds changes nothing.
    Q_INVOKABLE void pick(const QDate &day);
    // The selection a picker opens with, its month shown; days outside the bounds are brought inside.
    // Reported as a change of the selection, never as a completed range: nobody picked it.
    Q_INVOKABLE void showRange(const QDate &start, const QDate &end);
    Q_INVOKABLE void showPreviousMonth();
    Q_INVOKABLE void showNextMonth();

    // Tests fix "today"; an empty clock restores the system's.
    static void setClock(Clock clock);
    static QDate today();
    // The clock's moment, for the date filters that count back from now.
    static QDateTime now();

signals:
    void boundsChanged();
    void shownMonthChanged();
    // After every change; `end` is invalid while only the first day is picked.
    void selectionChanged(const QDate &start, const QDate &end);
    void rangeCompleted(const QDate &start, const QDate &end);

private:
    void showMonthOf(const QDate &day);

    QDate m_earliest;
    QDate m_latest;
    QDate m_start;
    QDate m_end;
    QDate m_shown;
};
