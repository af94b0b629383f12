#pragma once

#include <QtGlobal>

#include <optional>

// The USB HID keyboard usage (page 7) of a key from the platform's scan code: the key's position,
// whatever the layout. Only the keys a barcode can hold are known.
class KeyboardHidUsage {
public:
    static constexpr quint8 keypad1 = 0x59;
    static constexpr quint8 keypad0 = 0x62;

    static std::optional<quint8> fromNativeScanCode(quint32 nativeScanCode);
    static bool isKeypadDigit(quint8 usage) { return usage >= keypad1 && usage <= keypad0; }
};
