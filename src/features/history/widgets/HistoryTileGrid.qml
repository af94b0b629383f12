import QtQuick
import Valdrin.Kit

// Tiles in two columns, each three times as wide as it is high, 8 apart; it never scrolls itself.
// A tile sizes itself from `tileWidth` of its parent, this grid.
Grid {
    id: tiles
    property alias model: repeater.model
    property alias delegate: repeater.delegate

    readonly property real tileWidth: (width - Ui.w(8)) / 2
    columns: 2
    spacing: Ui.w(8)

    Repeater {
        id: repeater
    }
}
