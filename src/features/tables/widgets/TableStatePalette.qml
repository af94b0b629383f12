pragma Singleton
import QtQuick

// One colour, tint and label key per table state, the same on the card and the order sheet.
QtObject {
    function accent(flag) {
        switch (flag) {
        case 0: return "#10B981"
        case 1: return "#EF4444"
        case 2: return "#F59E0B"
        case 3: return "#3B82F6"
        case 4: return "#8B5CF6"
        }
        return "#6B7280"
    }
    function tint(flag) {
        switch (flag) {
        case 0: return "#ECFDF5"
        case 1: return "#FEF2F2"
        case 2: return "#FFFBEB"
        case 3: return "#EFF6FF"
        case 4: return "#F5F3FF"
        }
        return "#F3F4F6"
    }
    function labelKey(flag) {
        switch (flag) {
        case 0: return "free_tables"
        case 1: case 3: return "occupied_tables"
        case 2: return "pending_orders"
        case 4: return "billing_tables"
        }
        return "all_tables"
    }
    // `color` may be a colour or its text: Qt.lighter by 1 reads either as a colour.
    function faded(color, alpha) {
        const read = Qt.lighter(color, 1.0)
        return Qt.rgba(read.r, read.g, read.b, alpha)
    }
}
