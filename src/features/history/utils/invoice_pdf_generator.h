#pragma once

#include "core/records/order_history_item.h"
#include "features/history/models/order_details_item_model.h"
#include "features/report/models/report_head_model.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QThreadPool;

// The bilingual 80 mm receipt the client builds itself when the back office's own cannot be had: one
// page as tall as its content, laid out and written on a worker thread.
class InvoicePdfGenerator {
public:
    // Everything the worker needs; it shares nothing else with the caller.
    struct PdfInput {
        OrderHistoryItem order;
        QList<OrderDetailsItemModel> lines;
        ReportHeadModel header;
        QByteArray arabicFont;
        QByteArray latinRegularFont;
        QByteArray latinBoldFont;
        // The decoded logo; none when the header has none or it is not Base64.
        std::optional<QByteArray> logo;
        QString currencyCode;
        QString website;
        QDateTime printTime;
    };

    // The receipt's PDF bytes. Raises when a font cannot be had or the worker fails.
    static QCoro::Task<QByteArray> generateInvoice(QList<OrderDetailsItemModel> lines, OrderHistoryItem order,
                                                   ReportHeadModel header);
    // The input `generateInvoice` hands its worker, read on the caller's side. Raises like it.
    static PdfInput _prepareInput(QList<OrderDetailsItemModel> lines, OrderHistoryItem order,
                                  ReportHeadModel header);
    // Runs on the worker; raises on fonts it cannot load and on a PDF it cannot write.
    static QByteArray _buildPdfIsolate(const PdfInput &input);

    // Where the receipt fonts are read from; empty for the built-in resource folder. Forgets the fonts read.
    static void setFontFolder(const QString &folder);
    // The pool the receipts are built on; the global pool when none.
    static void setWorkerPool(QThreadPool *pool);
};
