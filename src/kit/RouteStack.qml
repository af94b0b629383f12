import QtQuick
import QtQuick.Controls
import Valdrin.Kit

// Mirrors the navigator's stack; pages are created from the routes' components.
StackView {
    id: stack

    // A page that navigates while it is being made (its controller's start, say) would ask for a
    // second change inside the first, which the stack refuses; such a change waits for the first.
    property var pending: []
    property bool applying: false

    function apply(change) {
        pending.push(change)
        if (applying)
            return
        applying = true
        while (pending.length > 0)
            pending.shift()()
        applying = false
    }

    function load() {
        stack.clear(StackView.Immediate)
        const names = Navigator.stack
        for (let i = 0; i < names.length; ++i)
            stack.push(Navigator.pageOf(names[i]), {}, StackView.Immediate)
    }

    Component.onCompleted: load()

    Connections {
        target: Navigator
        function onPushed(page, name) { stack.apply(() => stack.push(page, {}, StackView.Immediate)) }
        function onReplaced(page, name) { stack.apply(() => stack.replace(page, {}, StackView.Immediate)) }
        function onReplacedAll(page, name) { stack.apply(() => stack.replace(null, page, {}, StackView.Immediate)) }
        function onPoppedTo(depth) { stack.apply(() => stack.pop(stack.get(depth - 1), StackView.Immediate)) }
    }
}
