#pragma once

#include "core/services/local_receipt_builder.h"
#include "features/report/models/report_head_model.h"
#include "kit/controller.h"

// The cart engine's local receipt after an order: the 80 mm receipt of the order history's layout.
class InvoiceReceiptBuilder final : public kit::Controller, public LocalReceiptBuilder {
    Q_OBJECT
public:
    using kit::Controller::Controller;

    // The header a receipt carries when the store's own cannot be read.
    static ReportHeadModel fallbackHeader();

    QCoro::Task<QByteArray> buildReceipt(json_fields::Json lines, OrderHistoryItem order,
                                         std::optional<json_fields::Json> header) override;
};
