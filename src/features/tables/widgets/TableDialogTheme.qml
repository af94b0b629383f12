pragma Singleton
import QtQuick
import Valdrin.Kit

// The colours the tables feature's dialogs share.
QtObject {
    readonly property color success: "#10B981"
    readonly property color paleSuccess: "#F0FDF4"
    readonly property color error: "#EF4444"
    readonly property color paleError: "#FEF2F2"
    readonly property color text: "#0F172A"
    readonly property color mutedText: "#64748B"
    readonly property color border: "#E2E8F0"
    readonly property color strip: "#F8FAFC"
    // Amounts and codes keep their own left-to-right order inside Arabic text.
    function isolated(text) { return "\u2066" + text + "\u2069" }
    readonly property string fontFamily: Translator.rightToLeft ? "Noto Sans Arabic" : Qt.application.font.family
}
