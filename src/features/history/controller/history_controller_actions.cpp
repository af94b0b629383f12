/*
 * Runs the actions on single orders of the history screen: loading and opening an order's details,
 * deleting, refunding, restoring a draft, and exporting a list to a spreadsheet. The public calls
 * hand a coroutine to kit::spawn with an error prefix and return at once. Delete, refund and
 * restore are passed on to m_orderActions, while details and export run here against m_repository.
 * After a wait, the coroutines here check that the controller still exists before touching its
 * members. Loaded details are kept in m_orderDetails, and orderDetailsForView() turns them into
 * maps for the view.
 */
#include "features/history/controller/history_controller.h"

#include "core/platform/downloader/file_downloader.h"
#include "core/platform/error_text.h"
#include "core/utils/app_routes.h"
#include "core/utils/export_notice.h"
#include "core/widgets/date_range_selection.h"
#include "features/history/controller/history_notice.h"
#include "features/history/models/order_action_rules.h"
#include "kit/dialogs.h"
#include "kit/navigator.h"
#include "kit/task.h"
#include "kit/translator.h"
#include "kit/units.h"

#include <QDebug>
#include <QLocale>
#include <QVariantList>

#include <stdexcept>

using kit::translated;

namespace {

using json_fields::Json;

QVariantList paymentsForView(const QList<PaymentDetail> &payments) {
    QVariantList list;
    for (const PaymentDetail &payment : payments)
        list.append(QVariantMap{{QStringLiteral("payment_method"), payment.method},
                                {QStringLiteral("amount"), payment.amount}});
    return list;
}

// An absent text becomes an invalid QVariant, which QML sees as undefined, while a present but
// empty text stays an empty string, so the view can tell the two apart.
QVariant optionalText(const std::optional<QString> &text) {
    return text ? QVariant(*text) : QVariant();
}

} // namespace

// Gives an invalid QVariant until details are loaded. The map keys are looked up by name in the
// view, so renaming one here breaks its reader without a compile error.
QVariant HistoryController::orderDetailsForView() const {
    if (!m_orderDetails)
        return {};
    const OrderDetailsResponseModel &details = *m_orderDetails;
    QVariantList items;
    for (const OrderDetailsItemModel &line : details.items)
        items.append(QVariantMap{
            {QStringLiteral("id"), line.id},
            {QStringLiteral("productName"), line.productName},
            {QStringLiteral("price"), line.price},
            {QStringLiteral("quantity"), line.quantity},
            {QStringLiteral("addonText"), line.addonText},
            {QStringLiteral("total"), line.total},
            {QStringLiteral("isRefunded"), line.isRefunded},
            {QStringLiteral("image"), line.image},
            {QStringLiteral("variationName"), optionalText(line.variationName)},
            {QStringLiteral("specialRequest"), optionalText(line.specialRequest)},
        });
    return QVariantMap{
        {QStringLiteral("orderId"), details.orderId},
        {QStringLiteral("createdAt"), details.createdAt},
        {QStringLiteral("subtotal"), details.subtotal},
        {QStringLiteral("discount"), details.discount},
        {QStringLiteral("deliveryAmount"), details.deliveryAmount},
        {QStringLiteral("refundTotal"), details.refundTotal},
        {QStringLiteral("totalAmount"), details.totalAmount},
        {QStringLiteral("staffName"), details.staffName},
        {QStringLiteral("tableNo"), details.tableNo},
        {QStringLiteral("orderType"), details.orderType},
        {QStringLiteral("orderNotes"), optionalText(details.orderNotes)},
        {QStringLiteral("splitPayments"), paymentsForView(details.splitPayments)},
        {QStringLiteral("items"), items},
    };
}

// Passing std::nullopt clears the details. The new value is stored before the signal goes out, so
// a slot that reads back gets the new details, and an equal value emits nothing.
void HistoryController::setOrderDetails(std::optional<OrderDetailsResponseModel> details) {
    if (m_orderDetails == details)
        return;
    m_orderDetails = std::move(details);
    emit orderDetailsChanged();
}

void HistoryController::setIsLoadingDetails(bool value) {
    if (m_isLoadingDetails == value)
        return;
    m_isLoadingDetails = value;
    emit isLoadingDetailsChanged();
}

void HistoryController::setIsExporting(bool value) {
    if (m_isExporting == value)
        return;
    m_isExporting = value;
    emit isExportingChanged();
}

void HistoryController::removeMatchingDrafts(const QString &orderId) {
    m_drafts.rows->removeIf(
        [&orderId](const OrderHistoryItem &row) { return OrderActionRules::names(row, orderId); });
    // The guard keeps the count from going below zero when it is already 0.
    if (m_drafts.count > 0)
        setCount(m_drafts.count, m_drafts.count - 1);
}

// An order can sit among the drafts and in the offline queue, so both are searched. The shown rows
// are rebuilt once, after both removals.
void HistoryController::dropDeletedOrder(const QString &orderId) {
    removeMatchingDrafts(orderId);
    m_pendingOfflineOrders->removeIf(
        [&orderId](const OrderHistoryItem &row) { return OrderActionRules::names(row, orderId); });
    rebuildShownRows();
}

// Unlike dropDeletedOrder(), this leaves the pending offline rows as they are.
void HistoryController::dropRestoredDraft(const QString &orderId) {
    removeMatchingDrafts(orderId);
    rebuildShownRows();
}

void HistoryController::fetchOrderDetails(const QString &orderId) {
    kit::spawn(fetchOrderDetailsTask(orderId), QStringLiteral("Error loading order details: "));
}

void HistoryController::goToOrderDetails(const QVariantMap &row) {
    kit::spawn(goToOrderDetailsTask(row), QStringLiteral("Error opening order details: "));
}

void HistoryController::deleteOrder(const QString &orderId) {
    kit::spawn(deleteOrderTask(orderId), QStringLiteral("Error deleting order: "));
}

void HistoryController::refundItem(qint64 lineId, const QString &orderId) {
    kit::spawn(refundItemTask(lineId, orderId), QStringLiteral("Error refunding item: "));
}

void HistoryController::restoreDraftOrder(const QString &orderId) {
    kit::spawn(restoreDraftOrderTask(orderId), QStringLiteral("Error restoring draft: "));
}

// Not a coroutine itself: it returns the task of m_orderActions directly. The id is taken by value
// and moved on, so the task does not depend on the caller's string.
QCoro::Task<void> HistoryController::deleteOrderTask(QString orderId) {
    return m_orderActions->deleteOrder(std::move(orderId));
}

QCoro::Task<void> HistoryController::refundItemTask(qint64 lineId, QString orderId) {
    return m_orderActions->refundItem(lineId, std::move(orderId));
}

QCoro::Task<void> HistoryController::restoreDraftOrderTask(QString orderId) {
    return m_orderActions->restoreDraftOrder(std::move(orderId));
}

void HistoryController::exportHistory(bool isArchived, bool isDraft) {
    kit::spawn(exportHistoryTask(isArchived, isDraft), QStringLiteral("Error exporting history: "));
}

QCoro::Task<void> HistoryController::fetchOrderDetailsTask(QString orderId) {
    const kit::Liveness alive(this);
    // Each call takes a new number, so only the latest one may fill in the details. If order A
    // takes 1 and order B then takes 2, A's late reply finds 1 != 2 and is dropped, and A also
    // leaves the loading flag alone because B is still running.
    const quint64 generation = ++m_detailsGeneration;
    setIsLoadingDetails(true);
    // The previous order's details are cleared before the wait, so they are not shown under the
    // new order while it loads.
    setOrderDetails(std::nullopt);
    std::optional<QString> failure;
    try {
        OrderDetailsResponseModel details = co_await m_repository->getOrderDetails(orderId);
        if (!alive)
            co_return;
        if (generation == m_detailsGeneration)
            setOrderDetails(std::move(details));
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (!alive)
        co_return;
    if (failure)
        history_notice::show(QStringLiteral("error"),
                             translated(QStringLiteral("failed_to_fetch_order_details")) +
                                 QStringLiteral(": ") + *failure,
                             history_notice::errorColour);
    if (generation == m_detailsGeneration)
        setIsLoadingDetails(false);
}

QCoro::Task<void> HistoryController::goToOrderDetailsTask(QVariantMap row) {
    const kit::Liveness alive(this);
    // The fetch turns a std::exception into a notice instead of passing it on, so the page or
    // dialog still opens after a failed load, with the row but without details.
    co_await fetchOrderDetailsTask(row.value(QStringLiteral("uniqueId")).toString());
    if (!alive)
        co_return;
    qreal width = kit::Units::instance().windowWidth();
    // A window that cannot be measured counts as 600 wide, which takes the dialog.
    if (!(width > 0))
        width = dialogDetailsWidth;
    if (width >= dialogDetailsWidth)
        kit::Dialogs::instance().openDialog(tabletOrderDetailsPage, {{QStringLiteral("order"), row}});
    else
        kit::Navigator::instance().push(AppRoutes::mobileOrderDetails, row);
}

QCoro::Task<void> HistoryController::exportHistoryTask(bool isArchived, bool isDraft) {
    const kit::Liveness alive(this);
    // Nothing suspends between this check and setIsExporting(true), so a second call made while an
    // export is running ends here.
    if (m_isExporting)
        co_return;
    // The archive choice comes first: with both flags set, the archived list is checked for rows
    // and the file gets the archived prefix.
    const OrderHistoryListModel *list = isArchived ? m_archived.rows
                                        : isDraft  ? m_drafts.rows
                                                   : m_completed.rows;
    if (list->isEmpty()) {
        history_notice::show(QStringLiteral("empty_history"), translated(QStringLiteral("no_data_to_export")),
                             history_notice::warningColour);
        co_return;
    }
    setIsExporting(true);
    auto &dialogs = kit::Dialogs::instance();
    int progress = dialogs.openDialog(QUrl(QStringLiteral("qrc:/Valdrin/Core/widgets/BusyDialog.qml")),
                                      {{QStringLiteral("blocking"), true}});
    // Closes this export's own indicator once; a dialog opened under or over it stays.
    const auto closeProgress = [&dialogs, &progress] {
        // Zero means there is no indicator left to close, which makes repeated calls harmless.
        if (progress == 0)
            return;
        dialogs.close(progress);
        progress = 0;
    };

    // Starts from the filters shared with the lists, then sets the deleted and draft marks for the
    // chosen list.
    OrderHistoryFilter filter = sharedFilter();
    filter.isDeleted = isArchived ? QStringLiteral("1") : QStringLiteral("0");
    filter.isDraft = isDraft ? QStringLiteral("1") : QStringLiteral("0");
    const QString prefix = isArchived ? QStringLiteral("archived_order_history_")
                           : isDraft  ? QStringLiteral("draft_order_history_")
                                      : QStringLiteral("order_history_");
    std::optional<QString> failure;
    try {
        const std::optional<QByteArray> bytes = co_await m_repository->exportOrderHistory(filter);
        // Comes before the liveness check because the dialog belongs to the kit's dialog service
        // and not to this controller, so a blocking indicator must go even when the controller is
        // gone.
        closeProgress();
        if (!alive)
            co_return;
        // A missing reply and an empty one are both raised as errors, so they end in the same
        // notice as a failed request and no empty file is saved.
        if (!bytes || bytes->isEmpty())
            throw std::runtime_error("Server returned empty data or failed to export");
        // The fixed English locale keeps the digits of the time stamp the same whatever the system
        // language is.
        const QString fileName = prefix +
                                 QLocale(QLocale::English, QLocale::UnitedStates)
                                     .toString(DateRangeSelection::now(), QStringLiteral("yyyyMMdd_HHmmss")) +
                                 QStringLiteral(".xlsx");
        const FileDownloader::SavedFile saved = co_await FileDownloader::saveAndOpenFile(*bytes, fileName);
        if (!alive)
            co_return;
        export_notice::show(saved);
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (!alive)
        co_return;
    if (failure) {
        // Does nothing if the reply had already arrived and the failure came later, for instance
        // while saving the file.
        closeProgress();
        history_notice::show(QStringLiteral("error"),
                             translated(QStringLiteral("could_not_export_history")) + QStringLiteral(": ") +
                                 *failure,
                             history_notice::errorColour);
    }
    setIsExporting(false);
}
