import QtQuick
import QtQuick.Shapes
import Valdrin.Kit

// Line icons drawn on a 24-unit grid, so the screens need no icon font or picture files.
// Directional icons (arrows, chevrons) turn round when the interface runs right to left.
Item {
    id: icon
    property string name
    property color color: "#1F2937"
    property real size: 24
    property real strokeWidth: 2
    property bool struckThrough: false

    readonly property var paths: ({
        "person": "M16 8 A4 4 0 1 1 8 8 A4 4 0 1 1 16 8 Z M4 21 C4 16.5 7.6 14 12 14 C16.4 14 20 16.5 20 21",
        "lock": "M5 11 H19 V21 H5 Z M8 11 V7 A4 4 0 0 1 16 7 V11",
        "eye": "M2 12 C4.5 7 8 5 12 5 C16 5 19.5 7 22 12 C19.5 17 16 19 12 19 C8 19 4.5 17 2 12 Z "
               + "M15 12 A3 3 0 1 1 9 12 A3 3 0 1 1 15 12 Z",
        "arrowForward": "M4 12 H20 M14 6 L20 12 L14 18",
        "arrowBack": "M20 12 H4 M10 6 L4 12 L10 18",
        "chevronForward": "M9 6 L15 12 L9 18",
        "store": "M3 9 L5 4 H19 L21 9 Z M5 9 V20 H19 V9 M10 20 V14 H14 V20",
        "search": "M17 11 A6 6 0 1 1 5 11 A6 6 0 1 1 17 11 Z M15.5 15.5 L21 21",
        "close": "M6 6 L18 18 M18 6 L6 18",
        "logout": "M10 4 H5 V20 H10 M9 12 H21 M17 8 L21 12 L17 16",
        "refresh": "M20 12 A8 8 0 1 1 17.7 6.3 M18.5 2.5 V7 H14",
        "printer": "M7 9 V3 H17 V9 M7 17 H3 V11 A2 2 0 0 1 5 9 H19 A2 2 0 0 1 21 11 V17 H17 M7 14 H17 V21 H7 Z",
        "settings": "M15 12 A3 3 0 1 1 9 12 A3 3 0 1 1 15 12 Z M12 2 V5 M12 19 V22 M2 12 H5 M19 12 H22 "
                    + "M4.9 4.9 L7 7 M17 17 L19.1 19.1 M4.9 19.1 L7 17 M17 7 L19.1 4.9"
    })
    readonly property var directional: ["arrowForward", "arrowBack", "chevronForward", "logout"]

    implicitWidth: size
    implicitHeight: size

    Shape {
        anchors.centerIn: parent
        width: 24
        height: 24
        scale: icon.size / 24
        transform: Scale {
            origin.x: 12
            xScale: Translator.rightToLeft && icon.directional.indexOf(icon.name) >= 0 ? -1 : 1
        }
        ShapePath {
            strokeColor: icon.color
            strokeWidth: icon.strokeWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: icon.paths[icon.name] || "" }
        }
        ShapePath {
            strokeColor: icon.struckThrough ? icon.color : "transparent"
            strokeWidth: icon.strokeWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathSvg { path: "M3 3 L21 21" }
        }
    }
}
