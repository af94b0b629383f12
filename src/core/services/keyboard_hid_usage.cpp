#include "core/services/keyboard_hid_usage.h"

#include <array>

namespace {

// PC set 1 scan codes, which Linux evdev key codes repeat for the main block and the keypad.
constexpr std::array<quint8, 0x54> kSetOneToUsage = [] {
    std::array<quint8, 0x54> table{};
    const quint8 digits[] = {0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27};
    for (int i = 0; i < 10; ++i)
        table[0x02 + i] = digits[i];
    table[0x0C] = 0x2D; // minus
    const quint8 topRow[] = {0x14, 0x1A, 0x08, 0x15, 0x17, 0x1C, 0x18, 0x0C, 0x12, 0x13};
    for (int i = 0; i < 10; ++i)
        table[0x10 + i] = topRow[i];
    const quint8 homeRow[] = {0x04, 0x16, 0x07, 0x09, 0x0A, 0x0B, 0x0D, 0x0E, 0x0F};
    for (int i = 0; i < 9; ++i)
        table[0x1E + i] = homeRow[i];
    const quint8 bottomRow[] = {0x1D, 0x1B, 0x06, 0x19, 0x05, 0x11, 0x10};
    for (int i = 0; i < 7; ++i)
        table[0x2C + i] = bottomRow[i];
    table[0x34] = 0x37; // period
    table[0x35] = 0x38; // slash
    table[0x39] = 0x2C; // space
    table[0x47] = 0x5F; // keypad 7, 8, 9
    table[0x48] = 0x60;
    table[0x49] = 0x61;
    table[0x4A] = 0x56; // keypad minus
    table[0x4B] = 0x5C; // keypad 4, 5, 6
    table[0x4C] = 0x5D;
    table[0x4D] = 0x5E;
    table[0x4F] = 0x59; // keypad 1, 2, 3
    table[0x50] = 0x5A;
    table[0x51] = 0x5B;
    table[0x52] = 0x62; // keypad 0
    table[0x53] = 0x63; // keypad decimal point
    return table;
}();

constexpr quint8 kKeypadDivideUsage = 0x54;

} // namespace

std::optional<quint8> KeyboardHidUsage::fromNativeScanCode(quint32 nativeScanCode) {
#ifdef Q_OS_WIN
    // The keypad's divide key is the extended form of the slash key.
    if (nativeScanCode == 0x135)
        return kKeypadDivideUsage;
    const quint32 code = nativeScanCode;
#else
    // X11 and Wayland key codes are evdev codes plus 8.
    if (nativeScanCode < 8)
        return std::nullopt;
    const quint32 code = nativeScanCode - 8;
    if (code == 98)
        return kKeypadDivideUsage;
#endif
    if (code >= kSetOneToUsage.size() || kSetOneToUsage[code] == 0)
        return std::nullopt;
    return kSetOneToUsage[code];
}
