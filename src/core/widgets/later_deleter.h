#pragma once

#include <QObject>

// Owns a dialog's state object while its screen may still be delivering events to it: the object
// goes at the next turn of the event loop, not in the middle of a signal.
struct LaterDeleter {
    void operator()(QObject *object) const { object->deleteLater(); }
};
