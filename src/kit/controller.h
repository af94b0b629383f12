#pragma once

#include <QObject>

namespace kit {

// Base of everything the registry manages that wants to hear about its own life:
// onInit runs right after registration (or lazy creation), onClose right before removal.
class Controller : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void onInit() {}
    virtual void onClose() {}
};

} // namespace kit
