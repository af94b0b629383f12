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
    // "<icon>Filled" draws the icon with its inside tinted, the selected form of a drawer entry.
    readonly property bool filled: name.endsWith("Filled")
    readonly property string shape: filled ? name.slice(0, -6) : name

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
                    + "M4.9 4.9 L7 7 M17 17 L19.1 19.1 M4.9 19.1 L7 17 M17 7 L19.1 4.9",
        "qrScanner": "M3 8 V3 H8 M16 3 H21 V8 M21 16 V21 H16 M8 21 H3 V16 M7 7 H11 V11 H7 Z M13 13 H17 V17 H13 Z "
                     + "M13 7 H17 V11 M7 13 V17 H11",
        "torch": "M8 2 H16 V6 L14 10 V21 H10 V10 L8 6 Z M12 13 V15",
        "cameraSwitch": "M3 8 H7 L9 5 H15 L17 8 H21 V19 H3 Z M9 13 A3 3 0 0 1 15 12 M15 9.5 V12 H12.5 "
                        + "M15 14 A3 3 0 0 1 9 15 M9 17.5 V15 H11.5",
        "camera": "M3 8 H7 L9 5 H15 L17 8 H21 V19 H3 Z M15.5 13 A3.5 3.5 0 1 1 8.5 13 A3.5 3.5 0 1 1 15.5 13 Z",
        "lan": "M9 3 H15 V8 H9 Z M12 8 V12 M5 12 H19 M5 12 V16 M12 12 V16 M19 12 V16 M3 16 H7 V21 H3 Z "
               + "M10 16 H14 V21 H10 Z M17 16 H21 V21 H17 Z",
        "usb": "M12 21 V4 M9 6 L12 2 L15 6 M12 15 L7 12 V9 M12 13 L17 10 V8 M6 7 H8 V9 H6 Z M16 6 H18 V8 H16 Z "
               + "M13.5 21 A1.5 1.5 0 1 1 10.5 21",
        "bluetooth": "M7 7 L17 16 L12 21 V3 L17 8 L7 17",
        "wifi": "M2 9 C7.5 4 16.5 4 22 9 M5 12.5 C9 9 15 9 19 12.5 M8.5 16 C10.5 14.3 13.5 14.3 15.5 16 M12 19.5 V19.6",
        "check": "M5 12.5 L10 17.5 L19 7",
        "checkCircle": "M21 12 A9 9 0 1 1 3 12 A9 9 0 1 1 21 12 Z M8 12.5 L11 15.5 L16.5 9.5",
        "flash": "M13 2 L4 14 H12 L11 22 L20 10 H12 Z",
        "receipt": "M5 3 H19 V21 L16.5 19 L14 21 L12 19 L10 21 L7.5 19 L5 21 Z M8 8 H16 M8 12 H16 M8 16 H13",
        "copy": "M8 8 H20 V20 H8 Z M16 8 V4 H4 V16 H8",
        "linkOff": "M10 7 L12 5 A4 4 0 0 1 19 12 L17 14 M14 17 L12 19 A4 4 0 0 1 5 12 L7 10 M3 3 L21 21",
        "inbox": "M3 13 L6 4 H18 L21 13 V20 H3 Z M3 13 H8 L9.5 16 H14.5 L16 13 H21",
        "error": "M21 12 A9 9 0 1 1 3 12 A9 9 0 1 1 21 12 Z M12 7 V13 M12 16.5 V16.6",
        "cart": "M3 4 H6 L8.5 15 H18 L20.5 7 H7 M10.5 20 A1.5 1.5 0 1 1 7.5 20 A1.5 1.5 0 1 1 10.5 20 Z "
                + "M18.5 20 A1.5 1.5 0 1 1 15.5 20 A1.5 1.5 0 1 1 18.5 20 Z",
        "grid": "M4 4 H10 V10 H4 Z M14 4 H20 V10 H14 Z M4 14 H10 V20 H4 Z M14 14 H20 V20 H14 Z",
        "plus": "M12 5 V19 M5 12 H19",
        "minus": "M5 12 H19",
        "delete": "M4 7 H20 M9 7 V4 H15 V7 M6 7 L7 20 H17 L18 7 M10 11 V16 M14 11 V16",
        "edit": "M4 20 H8 L19 9 L15 5 L4 16 Z M13 7 L17 11",
        "bell": "M6 17 V11 A6 6 0 0 1 18 11 V17 L20 19 H4 Z M10 21.5 H14",
        "cartPlus": "M3 4 H6 L8.5 15 H18 L20.5 7 H16 M10.5 20 A1.5 1.5 0 1 1 7.5 20 A1.5 1.5 0 1 1 10.5 20 Z "
                    + "M18.5 20 A1.5 1.5 0 1 1 15.5 20 A1.5 1.5 0 1 1 18.5 20 Z M12 5 V11 M9 8 H15",
        "table": "M3 9 H21 M6 9 V19 M18 9 V19 M3 9 L5 5 H19 L21 9",
        "clipboard": "M9 3 H15 V6 H9 Z M7 4.5 H5 V21 H19 V4.5 H17 M8 11 H16 M8 15 H13",
        "menu": "M4 6 H20 M4 12 H20 M4 18 H20",
        "event": "M4 6 H20 V20 H4 Z M4 10 H20 M8 3 V7 M16 3 V7 M8 14 H11 V17 H8 Z",
        "chevronDown": "M6 9 L12 15 L18 9",
        "language": "M21 12 A9 9 0 1 1 3 12 A9 9 0 1 1 21 12 Z M3 12 H21 M12 3 C8.5 7 8.5 17 12 21 "
                    + "C15.5 17 15.5 7 12 3",
        "addCircle": "M21 12 A9 9 0 1 1 3 12 A9 9 0 1 1 21 12 Z M12 8 V16 M8 12 H16",
        "drafts": "M6 3 H14 L19 8 V21 H6 Z M14 3 V8 H19 M9 13 H16 M9 17 H14",
        "download": "M12 3 V15 M7 10 L12 15 L17 10 M4 19 H20",
        "eventAvailable": "M4 5 H20 V21 H4 Z M4 9 H20 M8 3 V7 M16 3 V7 M8.5 15 L11 17.5 L15.5 12.5",
        "expandMore": "M6 9 L12 15 L18 9",
        "percent": "M19 5 L5 19 M9.5 7 A2.5 2.5 0 1 1 4.5 7 A2.5 2.5 0 1 1 9.5 7 Z "
                   + "M19.5 17 A2.5 2.5 0 1 1 14.5 17 A2.5 2.5 0 1 1 19.5 17 Z",
        "money": "M2 6 H22 V18 H2 Z M15 12 A3 3 0 1 1 9 12 A3 3 0 1 1 15 12 Z M5 9 V9.01 M19 15 V15.01",
        "help": "M21 12 A9 9 0 1 1 3 12 A9 9 0 1 1 21 12 Z M9.5 9.5 A2.5 2.5 0 1 1 13 11.8 "
                + "C12.3 12.2 12 12.8 12 13.5 M12 17 V17.01",
        "payment": "M2 5 H22 V19 H2 Z M2 10 H22 M6 15 H10",
        "restaurant": "M6 3 V21 M4 3 V8 A2 2 0 0 0 8 8 V3 M17 21 V3 C14.5 5 14 9 14 12 H17",
        "fastFood": "M4 11 A8 6 0 0 1 20 11 Z M4 14 H20 M5 17 H19 L18 20 H6 Z",
        "tag": "M3 3 H11 L21 13 L13 21 L3 11 Z M7.5 7.5 V7.6",
        "cash": "M2 6 H22 V18 H2 Z M15 12 A3 3 0 1 1 9 12 A3 3 0 1 1 15 12 Z M5 9 V9.1 M19 15 V15.1",
        "card": "M2 5 H22 V19 H2 Z M2 10 H22 M6 15 H10",
        "archive": "M3 4 H21 V8 H3 Z M5 8 V20 H19 V8 M10 12 H14",
        "calendar": "M4 5 H20 V21 H4 Z M4 9 H20 M8 3 V7 M16 3 V7",
        "place": "M12 21 C8 16.5 5 12.5 5 9 A7 7 0 0 1 19 9 C19 12.5 16 16.5 12 21 Z "
                 + "M14.5 9 A2.5 2.5 0 1 1 9.5 9 A2.5 2.5 0 1 1 14.5 9 Z",
        "dateRange": "M4 5 H20 V21 H4 Z M4 9 H20 M8 3 V7 M16 3 V7 M8 13 H16 M8 17 H12",
        "filterList": "M4 7 H20 M7 12 H17 M10 17 H14",
        "tune": "M4 6 H13 M17 6 H20 M15 4 V8 M4 12 H7 M11 12 H20 M9 10 V14 M4 18 H15 M19 18 H20 M17 16 V20",
        "globe": "M21 12 A9 9 0 1 1 3 12 A9 9 0 1 1 21 12 Z M3 12 H21 M12 3 C8.5 7 8.5 17 12 21 "
                 + "C15.5 17 15.5 7 12 3",
        "pointOfSale": "M5 3 H19 V9 H5 Z M4 12 H20 L21 21 H3 Z M8 15 H9 M12 15 H13 M16 15 H17 M8 18 H16",
        "qrCode": "M4 4 H10 V10 H4 Z M14 4 H20 V10 H14 Z M4 14 H10 V20 H4 Z M14 14 H16 V16 H14 Z M18 18 H20 V20 "
                  + "H18 Z M14 18 V20 M18 14 H20",
        "restore": "M4 12 A8 8 0 1 0 6.3 6.3 M5.5 2.5 V7 H10 M12 8 V12 L15 14",
        "notes": "M5 3 H19 V21 H5 Z M8 8 H16 M8 12 H16 M8 16 H12",
        "category": "M4 4 H10 V10 H4 Z M14 4 H20 V10 H14 Z M4 14 H10 V20 H4 Z M17 14 A3 3 0 1 1 17 20 A3 3 0 1 1 17 14 Z",
        "puzzle": "M4 8 H9 A2 2 0 1 1 13 8 H18 V12 A2 2 0 1 1 18 16 V20 H4 Z",
        "cloudUpload": "M7 18 A5 5 0 0 1 7 8 A6 6 0 0 1 18 9 A4 4 0 0 1 17 18 M12 11 V20 M9 14 L12 11 L15 14",
        "crop": "M6 2 V18 H22 M2 6 H18 V22",
        "translate": "M3 5 H13 M8 3 V5 M5 5 C6 10 9 13 12 14 M11 5 C10 10 7 13 4 15 M13 21 L17 11 L21 21 M14.5 17 H19.5",
        "save": "M5 3 H16 L21 8 V21 H5 Z M8 3 V8 H15 V3 M8 21 V14 H16 V21",
        "expandLess": "M6 15 L12 9 L18 15",
        "analytics": "M4 4 H20 V20 H4 Z M8 16 V12 M12 16 V8 M16 16 V11",
        "barChart": "M5 20 V11 H9 V20 Z M10 20 V5 H14 V20 Z M15 20 V14 H19 V20 Z M3 20 H21",
        "inventory": "M3 4 H21 V8 H3 Z M4 8 V20 H20 V8 M9 12 H15",
        "addBox": "M4 4 H20 V20 H4 Z M12 8 V16 M8 12 H16",
        "switchAccount": "M13 7 A3 3 0 1 1 7 7 A3 3 0 1 1 13 7 Z M3 18 C3 14.5 5.5 13 10 13 M15 13 H21 M18 10 L21 13 "
                         + "L18 16 M21 19 H15 M18 16 L15 19 L18 22",
        "storeDirectory": "M3 9 L5 4 H19 L21 9 Z M5 9 V20 H19 V9 M8 13 H16 M8 16 H16",
        "expandMore": "M6 9 L12 15 L18 9"
    })
    readonly property var directional: ["arrowForward", "arrowBack", "chevronForward", "logout"]

    implicitWidth: size
    implicitHeight: size

    Shape {
        anchors.centerIn: parent
        width: 24
        height: 24
        scale: icon.size / 24
        // The software renderer draws a shape past the clip of the items holding it (a scrolled form's
        // icons over its header); drawn into a picture of the icon's size first, it is clipped like any
        // other item. That picture is not redrawn for a change made while the icon is hidden, so it is
        // made anew each time the icon shows.
        layer.enabled: GraphicsInfo.api === GraphicsInfo.Software && icon.visible
        layer.textureSize: Qt.size(Math.ceil(icon.size), Math.ceil(icon.size))
        layer.smooth: true
        transform: Scale {
            origin.x: 12
            xScale: Translator.rightToLeft && icon.directional.indexOf(icon.shape) >= 0 ? -1 : 1
        }
        ShapePath {
            strokeColor: icon.color
            strokeWidth: icon.strokeWidth
            fillColor: icon.filled ? Qt.rgba(icon.color.r, icon.color.g, icon.color.b, 0.3) : "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: icon.paths[icon.shape] || "" }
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
