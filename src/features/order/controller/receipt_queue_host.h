#pragma once

// What the receipt queue shows of its work.
class ReceiptQueueHost {
public:
    virtual ~ReceiptQueueHost() = default;

    // Set while the queue prints; a receipt queued meanwhile waits its turn.
    virtual bool isAutoPrinting() const = 0;
    virtual void setIsAutoPrinting(bool value) = 0;
};
