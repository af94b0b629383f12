#pragma once

#include "kit/controller.h"

// English-to-Arabic machine translation for the inventory forms.
class TranslationService : public kit::Controller {
    Q_OBJECT
public:
    using kit::Controller::Controller;
};
