pragma Singleton
import QtQuick
import Valdrin.Kit

// The order path's signal colours and fonts: one accent for selection, prices and quantity controls,
// red for errors, offers on the phone card, stock and removal, orange for the hot and wide offer badge.
QtObject {
    readonly property color accent: "#2563EB"
    readonly property color paleAccent: Qt.rgba(0.145, 0.388, 0.922, 0.10)
    readonly property color error: "#D32F2F"
    readonly property color orange: "#FF6B00"
    readonly property color text: "#111827"
    readonly property color mutedText: "#6B7280"
    readonly property color disabled: "#BDBDBD"
    readonly property color border: "#E5E7EB"
    readonly property color page: "#F3F4F6"
    // Amounts and codes keep their own left-to-right order inside Arabic text.
    function isolated(text) { return "\u2066" + text + "\u2069" }
    // Poppins for Latin text; Arabic text gets a font made for it.
    readonly property string fontFamily: Translator.rightToLeft ? "Noto Sans Arabic" : Qt.application.font.family
}
