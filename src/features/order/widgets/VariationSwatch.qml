import QtQuick
import Valdrin.Kit
import Valdrin.Core

// A value's colour: a circle on the wide dialog, a small square on the phone, outlined when light, with
// a check mark while chosen that stays visible on its colour.
Rectangle {
    id: swatch
    property color swatchColour: "#9E9E9E"
    property bool light: false
    property bool selected: false
    property bool round: true

    radius: round ? width / 2 : Ui.r(6)
    color: swatchColour
    border.width: light ? 1 : 0
    border.color: "#BDBDBD"

    AppIcon {
        objectName: "swatchCheck"
        anchors.centerIn: parent
        visible: swatch.selected
        name: "check"
        size: parent.width * 0.55
        color: swatch.light ? "#111827" : "white"
    }
}
