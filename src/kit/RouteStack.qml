import QtQuick
import QtQuick.Controls
import Valdrin.Kit

// Mirrors the navigator's stack; pages are created from the routes' components.
StackView {
    id: stack

    function load() {
        stack.clear(StackView.Immediate)
        const names = Navigator.stack
        for (let i = 0; i < names.length; ++i)
            stack.push(Navigator.pageOf(names[i]), {}, StackView.Immediate)
    }

    Component.onCompleted: load()

    Connections {
        target: Navigator
        function onPushed(page, name) { stack.push(page, {}, StackView.Immediate) }
        function onReplaced(page, name) { stack.replace(page, {}, StackView.Immediate) }
        function onReplacedAll(page, name) { stack.replace(null, page, {}, StackView.Immediate) }
        function onPoppedTo(depth) { stack.pop(stack.get(depth - 1), StackView.Immediate) }
    }
}
