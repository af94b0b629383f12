import QtQuick
import QtQuick.Controls
import Valdrin.Kit

// Shows the notice the queue holds, at the top or the bottom of the window, above every dialog and
// sheet: the bar is a popup of its own, stacked over theirs, that leaves the rest of the window to
// them and takes only the taps on itself. It stands clear of the controls marked to keep clear
// (NoticeClearance), placed again at each frame it shows on, since what lies under it moves.
Item {
    id: overlay
    anchors.fill: parent

    Component.onCompleted: Notices.overlayAttached()
    Component.onDestruction: Notices.overlayDetached()

    Popup {
        id: notice
        parent: Overlay.overlay
        z: 1000
        visible: Notices.visible
        modal: false
        dim: false
        focus: false
        closePolicy: Popup.NoAutoClose
        padding: 0
        width: Math.min(parent.width - Ui.w(24), Ui.w(720))
        height: column.implicitHeight + Ui.h(20)
        x: Math.round((parent.width - width) / 2)
        background: null

        function place() {
            if (!parent)
                return
            const margin = Ui.h(16)
            const top = Notices.barTop(Qt.rect(0, margin, parent.width, parent.height - 2 * margin),
                                       Qt.rect(x, 0, width, height), parent, Ui.h(8))
            if (y !== top)
                y = top
        }
        onAboutToShow: place()
        onWidthChanged: place()
        onHeightChanged: place()
        Connections {
            target: Notices
            function onCurrentChanged() { notice.place() }
        }
        Connections {
            target: notice.visible ? overlay.Window.window : null
            function onAfterAnimating() { notice.place() }
        }

        contentItem: Rectangle {
            id: bar
            objectName: "noticeBar"
            color: Notices.background
            radius: Ui.r(8)
            LayoutMirroring.enabled: Translator.rightToLeft
            LayoutMirroring.childrenInherit: true

            Column {
                id: column
                anchors.centerIn: parent
                width: parent.width - Ui.w(24)
                spacing: Ui.h(4)
                Label {
                    objectName: "noticeTitle"
                    width: parent.width
                    text: Notices.title
                    visible: text.length > 0
                    color: Notices.textColor
                    font.bold: true
                    wrapMode: Text.Wrap
                }
                Label {
                    objectName: "noticeMessage"
                    width: parent.width
                    text: Notices.message
                    visible: text.length > 0
                    color: Notices.textColor
                    wrapMode: Text.Wrap
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: Notices.dismiss()
            }
        }
    }
}
