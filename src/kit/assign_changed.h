#pragma once

#include <QObject>

#include <utility>

namespace kit {

// Stores a property's new value and emits its change signal, only when the value differs, so a binding
// is not woken by a write that changes nothing.
template <typename Object, typename T, typename Signal>
void assignChanged(Object &object, T &field, T value, Signal changed) {
    if (field == value)
        return;
    field = std::move(value);
    emit(object.*changed)();
}

} // namespace kit
