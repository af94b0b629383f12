import QtQuick
import QtQuick.Controls
import QtTest
import Valdrin.Core

Item {
    id: page
    width: 400
    height: 300

    GlobalBarcodeListener {
        id: listener
        anchors.fill: parent
        TextField {
            id: field
            width: 200
        }
    }

    TestCase {
        name: "GlobalBarcodeListener"
        when: windowShown

        function test_fieldGetsOnlyTheStartOfABurst() {
            field.text = ""
            field.forceActiveFocus()
            verify(field.activeFocus)
            const burst = "96385074"
            for (let i = 0; i < burst.length; ++i)
                keyClick(burst[i])
            compare(field.text, "9638")
            keyClick(Qt.Key_Return)
            verify(!field.activeFocus)
        }

        function test_clickOnEmptyAreaGivesTheFocusBack() {
            field.forceActiveFocus()
            field.focus = false
            verify(!field.activeFocus)
            verify(!listener.activeFocus)
            mouseClick(listener, 300, 250)
            tryVerify(function() { return listener.activeFocus })
        }

        function test_clickIntoTheFieldKeepsItFocused() {
            field.focus = false
            mouseClick(field, 10, field.height / 2)
            wait(50)
            verify(field.activeFocus)
            verify(!listener.activeFocus)
        }
    }
}
