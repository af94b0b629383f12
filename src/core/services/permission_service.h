#pragma once

#include "kit/controller.h"

// What the signed-in user may do, per module.
class PermissionService : public kit::Controller {
    Q_OBJECT
public:
    using kit::Controller::Controller;
};
