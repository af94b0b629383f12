#pragma once

#include <QByteArray>

#include <qcoro/qcorotask.h>

// Who builds the printer test page, a full sample receipt: the local receipt generator of order
// history, which core cannot see. It registers itself as this interface at start-up.
class SampleReceiptSource {
public:
    virtual ~SampleReceiptSource() = default;
    // The sample receipt's PDF under the store's stored print header, else the built-in one. Raises
    // when the receipt cannot be built.
    virtual QCoro::Task<QByteArray> sampleReceiptPdf() = 0;
};
