#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <vector>

class HistoryController;
class QQmlEngine;

Q_MOC_INCLUDE("features/history/controller/history_controller.h")
class QJSEngine;

// What the history screens show beyond the controller's own values: texts of rows, filters and
// details, and the screens' entries into paging, pull-to-refresh and the first load. It follows the
// registered history controller; `revision` moves whenever something these texts read changes.
class HistoryScreens : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
    // One each for a date other than today, a payment method, an order source, a type other than all.
    Q_PROPERTY(int activeFilterCount READ activeFilterCount NOTIFY revisionChanged)
    // The date filter as the filters name it; "" for a custom range without a start.
    Q_PROPERTY(QString dateFilterText READ dateFilterText NOTIFY revisionChanged)
public:
    static HistoryScreens *create(QQmlEngine *, QJSEngine *);

    // The history controller as the dashboard's binding registered it, created on first use and
    // followed from then on; null outside its routes. A screen takes it once, when it is made.
    Q_INVOKABLE HistoryController *controller();

    int revision();

    // Money as the lists and details show it: three decimals, a space and the currency code.
    Q_INVOKABLE static QString money(double amount);
    Q_INVOKABLE static QString plainAmount(double amount);
    Q_INVOKABLE static QString currency();
    Q_INVOKABLE static QString discountCell(double discount);
    Q_INVOKABLE static QString totalCell(double total);
    // Of a list row (the models' row map).
    Q_INVOKABLE static QString orderByText(const QVariantMap &row);
    Q_INVOKABLE static QString statusKey(const QVariantMap &row);
    Q_INVOKABLE static QString statusText(const QString &orderStatus);
    // Of a details line; an absent value (null) gives no lines and no note ("").
    Q_INVOKABLE static QStringList attributeLines(const QVariant &variationName);
    Q_INVOKABLE static QString visibleNote(const QVariant &text);

    // "SHOWING 18 OF 63 ORDERS": the rows the list shows, of the mode's pending rows and total. Bindings
    // read `revision` in an expression whose value they use, so that it cannot be dropped.
    Q_INVOKABLE QString footerText(bool isArchived, bool isDraft);
    int activeFilterCount();
    QString dateFilterText();
    // The details' payment rows, each "label", "amount" ("" for a single method), "imageUrl" and
    // "icon" (for a method without a picture).
    Q_INVOKABLE QVariantList paymentRows(const QVariantMap &row);

    // The mode's next page (the controller refuses when it may not load).
    Q_INVOKABLE void loadNextPage(bool isArchived, bool isDraft);
    // Reloads the mode from its first page; pullRefreshFinished once that load has ended.
    Q_INVOKABLE void pullToRefresh(bool isArchived, bool isDraft);
    // The history page's load once it has first been drawn; nothing without a registered controller.
    Q_INVOKABLE void firstLoad(bool isArchived, bool isDraft);

signals:
    void revisionChanged();
    void pullRefreshFinished();

private:
    explicit HistoryScreens(QObject *parent = nullptr);
    void follow(HistoryController *controller);
    void bump();
    QCoro::Task<void> refresh(bool isArchived, bool isDraft);

    QPointer<HistoryController> m_followed;
    std::vector<QMetaObject::Connection> m_connections;
    int m_revision = 0;
};
