#include "features/history/controller/history_controller.h"

#include "core/platform/downloader/file_downloader.h"
#include "core/platform/error_text.h"
#include "core/services/cart_order_access.h"
#include "core/services/dashboard_context.h"
#include "core/utils/app_routes.h"
#include "core/utils/preferences/shared_pref.h"
#include "core/widgets/date_range_selection.h"
#include "kit/dialogs.h"
#include "kit/navigator.h"
#include "kit/notices.h"
#include "kit/registry.h"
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

const QColor errorColour(244, 67, 54);
const QColor successColour(76, 175, 80);
const QColor warningColour(255, 152, 0);

void showNotice(const QString &titleKey, const QString &message, const QColor &background,
                kit::Notice::Position position = kit::Notice::Position::Bottom) {
    kit::Notice notice;
    notice.title = translated(titleKey);
    notice.message = message;
    notice.background = background;
    notice.textColor = Qt::white;
    notice.position = position;
    kit::Notices::instance().show(notice);
}

bool succeeded(const std::optional<Json> &reply) {
    if (!reply || !reply->is_object())
        return false;
    const auto status = reply->find("status");
    if (status == reply->end())
        return false;
    return (status->is_number() && status->get<double>() == 200) ||
           (status->is_string() && status->get_ref<const std::string &>() == "200");
}

// The reply's "message" in its text form, else the translation of `fallbackKey`.
QString messageOr(const Json &reply, const char *fallbackKey) {
    const auto message = reply.find("message");
    if (message == reply.end() || message->is_null())
        return translated(QString::fromLatin1(fallbackKey));
    return json_fields::textForm(*message);
}

bool rowMatches(const OrderHistoryItem &row, const QString &orderId) {
    return row.uniqueId == orderId || QString::number(row.id) == orderId;
}

void closeTopDialog() {
    auto &dialogs = kit::Dialogs::instance();
    if (!dialogs.open().empty())
        dialogs.close(dialogs.open().back().id);
}

QVariantList paymentsForView(const QList<PaymentDetail> &payments) {
    QVariantList list;
    for (const PaymentDetail &payment : payments)
        list.append(QVariantMap{{QStringLiteral("payment_method"), payment.method},
                                {QStringLiteral("amount"), payment.amount}});
    return list;
}

QVariant optionalText(const std::optional<QString> &text) {
    return text ? QVariant(*text) : QVariant();
}

} // namespace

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

QVariantMap HistoryController::refundingItemsForView() const {
    QVariantMap map;
    for (auto entry = m_refundingItems.cbegin(); entry != m_refundingItems.cend(); ++entry)
        map.insert(QString::number(entry.key()), entry.value());
    return map;
}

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

void HistoryController::setIsDeleting(bool value) {
    if (m_isDeleting == value)
        return;
    m_isDeleting = value;
    emit isDeletingChanged();
}

void HistoryController::setIsExporting(bool value) {
    if (m_isExporting == value)
        return;
    m_isExporting = value;
    emit isExportingChanged();
}

void HistoryController::removeMatchingDrafts(const QString &orderId) {
    m_drafts.rows->removeIf([&orderId](const OrderHistoryItem &row) { return rowMatches(row, orderId); });
    if (m_drafts.count > 0)
        setCount(m_drafts.count, m_drafts.count - 1);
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

void HistoryController::exportHistory(bool isArchived, bool isDraft) {
    kit::spawn(exportHistoryTask(isArchived, isDraft), QStringLiteral("Error exporting history: "));
}

QCoro::Task<void> HistoryController::fetchOrderDetailsTask(QString orderId) {
    const kit::Liveness alive(this);
    const quint64 generation = ++m_detailsGeneration;
    setIsLoadingDetails(true);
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
        showNotice(QStringLiteral("error"),
                   translated(QStringLiteral("failed_to_fetch_order_details")) + QStringLiteral(": ") +
                       *failure,
                   errorColour);
    if (generation == m_detailsGeneration)
        setIsLoadingDetails(false);
}

QCoro::Task<void> HistoryController::goToOrderDetailsTask(QVariantMap row) {
    const kit::Liveness alive(this);
    co_await fetchOrderDetailsTask(row.value(QStringLiteral("uniqueId")).toString());
    if (!alive)
        co_return;
    qreal width = kit::Units::instance().windowWidth();
    if (width <= 0)
        width = phoneDetailsWidthLimit;
    // The order screens take a window of 600 as a phone; the details follow them.
    if (width <= phoneDetailsWidthLimit)
        kit::Navigator::instance().push(AppRoutes::mobileOrderDetails, row);
    else
        kit::Dialogs::instance().openDialog(tabletOrderDetailsPage, {{QStringLiteral("order"), row}});
}

QCoro::Task<void> HistoryController::deleteOrderTask(QString orderId) {
    const kit::Liveness alive(this);
    auto &dialogs = kit::Dialogs::instance();
    const int confirmation =
        dialogs.openDialog(deleteConfirmationPage, {{QStringLiteral("orderId"), orderId}});
    const QVariant answer = co_await dialogs.result(confirmation);
    if (!alive || !answer.toBool())
        co_return;

    setIsDeleting(true);
    std::optional<QString> failure;
    std::optional<Json> reply;
    try {
        reply = co_await m_repository->deleteOrder(orderId);
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (!alive)
        co_return;
    if (failure) {
        showNotice(QStringLiteral("error"), *failure, errorColour);
    } else if (succeeded(reply)) {
        // Started from the details: they close; from the wide table nothing is open.
        if (!dialogs.open().empty())
            closeTopDialog();
        else if (kit::Navigator::instance().currentRoute() == AppRoutes::mobileOrderDetails)
            kit::Navigator::instance().pop();
        m_drafts.rows->removeIf([&orderId](const OrderHistoryItem &row) { return rowMatches(row, orderId); });
        m_pendingOfflineOrders->removeIf(
            [&orderId](const OrderHistoryItem &row) { return rowMatches(row, orderId); });
        if (m_drafts.count > 0)
            setCount(m_drafts.count, m_drafts.count - 1);
        rebuildShownRows();
        showNotice(QStringLiteral("deleted"), messageOr(*reply, "order_deleted_success"), successColour);
        refreshData();
        fetchDraftHistory(true);
    } else {
        showNotice(QStringLiteral("error"),
                   reply ? messageOr(*reply, "failed_to_delete_order")
                         : translated(QStringLiteral("failed_to_delete_order")),
                   errorColour);
    }
    setIsDeleting(false);
}

QCoro::Task<void> HistoryController::refundItemTask(qint64 lineId, QString orderId) {
    const kit::Liveness alive(this);
    for (const OrderHistoryItem &row : m_completed.rows->items()) {
        if (row.uniqueId != orderId)
            continue;
        if (row.isDraft == QLatin1String("1")) {
            showNotice(QStringLiteral("error"), translated(QStringLiteral("cannot_refund_draft_order")),
                       errorColour, kit::Notice::Position::Top);
            co_return;
        }
        break;
    }
    m_refundingItems.insert(lineId, true);
    emit refundingItemsChanged();
    std::optional<QString> failure;
    std::optional<Json> reply;
    try {
        reply = co_await m_repository->refundOrder(QString::number(lineId));
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (!alive)
        co_return;
    if (failure) {
        showNotice(QStringLiteral("error"), *failure, errorColour);
    } else if (succeeded(reply)) {
        showNotice(QStringLiteral("success"), messageOr(*reply, "refund_processed_success"), successColour);
        fetchOrderDetails(orderId);
        refreshData();
    } else {
        showNotice(QStringLiteral("error"), translated(QStringLiteral("failed_to_refund_item")), errorColour);
    }
    m_refundingItems.remove(lineId);
    emit refundingItemsChanged();
}

QCoro::Task<void> HistoryController::restoreDraftOrderTask(QString orderId) {
    const kit::Liveness alive(this);
    closeTopDialog();
    std::optional<QString> failure;
    try {
        co_await SharedPref::setCurrentOrderId(orderId);
        if (!alive)
            co_return;
        if (auto *cart = kit::Registry::instance().findImplementation<CartOrderAccess>()) {
            co_await cart->fetchAndSyncCart(false, false);
            if (!alive)
                co_return;
        }
        removeMatchingDrafts(orderId);
        rebuildShownRows();
        fetchDraftHistory(true);
        if (auto *dashboard = kit::Registry::instance().findImplementation<DashboardContext>())
            dashboard->changeTabIndex(0);
        showNotice(QStringLiteral("success"), translated(QStringLiteral("draft_restored_success")),
                   successColour);
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (!alive || !failure)
        co_return;
    showNotice(QStringLiteral("error"),
               translated(QStringLiteral("could_not_restore_draft")) + QStringLiteral(": ") + *failure,
               errorColour);
}

QCoro::Task<void> HistoryController::exportHistoryTask(bool isArchived, bool isDraft) {
    const kit::Liveness alive(this);
    if (m_isExporting)
        co_return;
    const OrderHistoryListModel *list = isArchived ? m_archived.rows
                                        : isDraft  ? m_drafts.rows
                                                   : m_completed.rows;
    if (list->isEmpty()) {
        showNotice(QStringLiteral("empty_history"), translated(QStringLiteral("no_data_to_export")),
                   warningColour);
        co_return;
    }
    setIsExporting(true);
    auto &dialogs = kit::Dialogs::instance();
    int progress = dialogs.openDialog(QUrl(QStringLiteral("qrc:/Valdrin/Core/widgets/BusyDialog.qml")),
                                      {{QStringLiteral("blocking"), true}});
    // Closes this export's own indicator once; a dialog opened under or over it stays.
    const auto closeProgress = [&dialogs, &progress] {
        if (progress == 0)
            return;
        dialogs.close(progress);
        progress = 0;
    };

    OrderHistoryFilter filter = sharedFilter();
    filter.isDeleted = isArchived ? QStringLiteral("1") : QStringLiteral("0");
    filter.isDraft = isDraft ? QStringLiteral("1") : QStringLiteral("0");
    const QString prefix = isArchived ? QStringLiteral("archived_order_history_")
                           : isDraft  ? QStringLiteral("draft_order_history_")
                                      : QStringLiteral("order_history_");
    std::optional<QString> failure;
    try {
        const std::optional<QByteArray> bytes = co_await m_repository->exportOrderHistory(filter);
        closeProgress();
        if (!alive)
            co_return;
        if (!bytes || bytes->isEmpty())
            throw std::runtime_error("Server returned empty data or failed to export");
        const QString fileName = prefix +
                                 QLocale(QLocale::English, QLocale::UnitedStates)
                                     .toString(DateRangeSelection::now(), QStringLiteral("yyyyMMdd_HHmmss")) +
                                 QStringLiteral(".xlsx");
        const bool saved = co_await FileDownloader::saveAndOpenFile(*bytes, fileName);
        if (!alive)
            co_return;
        if (!saved)
            throw std::runtime_error(("Could not save or open " + fileName).toStdString());
        showNotice(QStringLiteral("export_successful"), translated(QStringLiteral("file_saved_successfully")),
                   successColour);
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (!alive)
        co_return;
    if (failure) {
        closeProgress();
        showNotice(QStringLiteral("error"),
                   translated(QStringLiteral("could_not_export_history")) + QStringLiteral(": ") + *failure,
                   errorColour);
    }
    setIsExporting(false);
}
