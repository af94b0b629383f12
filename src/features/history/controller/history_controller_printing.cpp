/*
 * Hands the page's print requests to the receipt printer and looks orders up among the rows
 * already loaded.
 */
#include "features/history/controller/history_controller.h"

#include "kit/task.h"

// Searches the completed rows, then the drafts, then the archived ones, so an id held by two lists
// gives the completed row. The result is a copy, or nullopt when no loaded row matches.
std::optional<OrderHistoryItem> HistoryController::findRow(const QString &uniqueId) const {
    for (const OrderHistoryListModel *list : {m_completed.rows, m_drafts.rows, m_archived.rows})
        for (const OrderHistoryItem &row : list->items())
            if (row.uniqueId == uniqueId)
                return row;
    return std::nullopt;
}

void HistoryController::printOrderReceipt(const QString &orderId) {
    kit::spawn(printOrderReceiptTask(orderId), QStringLiteral("Error printing receipt: "));
}

QCoro::Task<void> HistoryController::printOrderReceiptTask(QString orderId) {
    return m_receiptPrinter->printOrderReceipt(std::move(orderId));
}

QCoro::Task<void> HistoryController::printInvoice(QList<OrderDetailsItemModel> lines,
                                                  OrderHistoryItem order) {
    return m_receiptPrinter->printInvoice(std::move(lines), std::move(order));
}
