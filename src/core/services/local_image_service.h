#pragma once

#include "kit/controller.h"

#include <qcoro/qcorotask.h>

// Local copies of product images.
class LocalImageService : public kit::Controller {
    Q_OBJECT
public:
    using kit::Controller::Controller;
    QCoro::Task<void> init();
};
