#pragma once

#include "core/records/order_history_item.h"
#include "features/history/models/order_details_item_model.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

class HistoryRepository;
class OrderReceiptPrinterHost;

// Prints a past order's receipt: the back office's PDF, else one built here from the order's details,
// else the back office's own fallbacks. One print at a time; a print while one runs is ignored.
class OrderReceiptPrinter : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds receiptPdfLimit{7000};

    OrderReceiptPrinter(OrderReceiptPrinterHost &host, HistoryRepository &repository);

    bool isPrinting() const { return m_isPrinting; }

    QCoro::Task<void> printOrderReceipt(QString orderId);
    // The receipt of `order` with these lines, built here when the back office has none.
    QCoro::Task<void> printInvoice(QList<OrderDetailsItemModel> lines, OrderHistoryItem order);

signals:
    void isPrintingChanged();

private:
    void setIsPrinting(bool value);
    // The back office's receipt for the order within the time limit, trimmed; none otherwise.
    QCoro::Task<std::optional<QByteArray>> serverReceipt(QString uniqueId);
    QCoro::Task<void> printBytes(QByteArray pdf, QString uniqueId);

    OrderReceiptPrinterHost &m_host;
    HistoryRepository &m_repository;
    bool m_isPrinting = false;
};
