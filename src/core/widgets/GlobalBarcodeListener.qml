import QtQuick
import Valdrin.Core

// Wraps the routes so that a keyboard-wedge scanner's keys reach the scanner service on every
// screen: the wrapper keeps the focus whenever nothing else wants it, and a press anywhere gives
// it back after the next frame when nothing holds it.
BarcodeFocusNode {
    id: listener
    focus: true
}
