#pragma once

#include "features/report/models/report_head_model.h"

#include <qcoro/qcorotask.h>

// The one reader of the print header stored at store sign-in ("report_head_data"). Each caller
// brings its own default; nothing is shown or logged when the stored text does not hold a header.
class ReportHeadReader {
public:
    static QCoro::Task<ReportHeadModel> read(ReportHeadModel fallback);
};
