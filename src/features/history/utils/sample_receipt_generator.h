#pragma once

#include "core/records/order_history_item.h"
#include "core/services/sample_receipt_source.h"
#include "features/history/models/order_details_item_model.h"
#include "features/report/models/report_head_model.h"
#include "kit/controller.h"

#include <QDateTime>
#include <QList>

// The printer test page: a sample order of two drinks, laid out by the local receipt generator
// under the store's print header, or the built-in one when the store has stored none.
class SampleReceiptGenerator : public kit::Controller, public SampleReceiptSource {
    Q_OBJECT
public:
    using kit::Controller::Controller;

    QCoro::Task<QByteArray> sampleReceiptPdf() override;

    // The header of a store that has stored none; its texts are settings.
    static ReportHeadModel defaultHeader();
    static OrderHistoryItem sampleOrder(const QDateTime &createdAt);
    static QList<OrderDetailsItemModel> sampleLines();
};
