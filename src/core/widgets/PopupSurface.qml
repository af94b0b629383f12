import QtQuick
import Valdrin.Kit

// The face of the program's menus and pop-up lists: white, rounded, a light outline.
Rectangle {
    radius: Ui.r(12)
    color: "white"
    border.color: "#E2E8F0"
}
