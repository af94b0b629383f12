import QtQuick

// Wraps the routes so that a keyboard-wedge scanner's keys reach the scanner service on every
// screen. Keeps the focus whenever nothing else wants it.
FocusScope {
    id: listener
    default property alias content: holder.data

    Item {
        id: focusNode
        objectName: "GlobalBarcodeFocus"
        focus: true
    }

    Item {
        id: holder
        anchors.fill: parent
    }

    TapHandler {
        gesturePolicy: TapHandler.DragThreshold
        onTapped: if (!listener.Window.activeFocusItem) focusNode.forceActiveFocus()
    }

    Component.onCompleted: focusNode.forceActiveFocus()
}
