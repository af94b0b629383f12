pragma Singleton
import QtQuick

// Texts of the sign-in screens that carry an English fallback: the table's text for the key, or the
// fallback when the table has nothing (or only the key itself) for it.
QtObject {
    function of(key, fallback) {
        const text = qsTrId(key)
        return text === "" || text === key ? fallback : text
    }
}
