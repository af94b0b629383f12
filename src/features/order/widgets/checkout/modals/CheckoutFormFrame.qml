import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Order

// What every checkout form shares: a centred white dialog of a fixed width, or a white sheet with
// curved top corners that leaves part of the screen free above it; a header with the title and the
// cross, a divider, and a body that scrolls. A sheet's body rises above the on-screen keyboard.
Pane {
    id: frame

    property bool sheet: false
    property int dialogId: -1
    property string title
    property bool showClose: true
    property bool showHandle: sheet
    // The dialog's width in design pixels.
    property real dialogWidth: 600
    // The share of the window a sheet leaves free above it.
    property real sheetTopGap: 0.2
    property bool liftsForKeyboard: true
    // A drag on the body hides the on-screen keyboard.
    property bool dragHidesKeyboard: false
    readonly property real titleSize: sheet ? 16 : 18
    // Parts shown between the divider and the scrolling body.
    property alias fixedContent: fixedColumn.data
    default property alias content: bodyColumn.data
    readonly property alias bodyWidth: bodyColumn.width

    readonly property real keyboardLift: sheet && liftsForKeyboard && Qt.inputMethod.visible
                                         ? Qt.inputMethod.keyboardRectangle.height : 0
    property real shownLift: keyboardLift
    Behavior on shownLift { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }

    readonly property real maxHeight: sheet ? Units.windowHeight * (1 - sheetTopGap) : Units.windowHeight - Ui.h(40)
    readonly property real chromeHeight: topPadding + bottomPadding + handle.height + handle.anchors.topMargin
                                         + header.height + divider.height + divider.anchors.topMargin
                                         + fixedColumn.anchors.topMargin + fixedColumn.height
                                         + body.anchors.topMargin

    font.family: OrderTheme.fontFamily
    implicitWidth: sheet ? Units.windowWidth : Math.min(Ui.w(dialogWidth), Units.windowWidth - Ui.w(32))
    implicitHeight: Math.min(maxHeight, chromeHeight + bodyColumn.implicitHeight)
    padding: sheet ? Ui.w(16) : Ui.w(20)
    topPadding: sheet ? Ui.h(8) : Ui.h(20)
    bottomPadding: (sheet ? Ui.h(16) : Ui.h(20)) + shownLift
    background: Rectangle {
        radius: Ui.r(frame.sheet ? 20 : 16)
        color: "white"
        // A sheet's lower corners stay square against the bottom edge.
        Rectangle {
            visible: frame.sheet
            anchors.bottom: parent.bottom
            width: parent.width
            height: parent.radius
            color: "white"
        }
    }

    function close() { Dialogs.close(dialogId) }

    Item {
        id: handle
        objectName: "formDragHandle"
        anchors.top: parent.top
        anchors.topMargin: 0
        width: parent.width
        height: frame.showHandle ? Ui.h(20) : 0
        visible: frame.showHandle
        Rectangle {
            anchors.centerIn: parent
            width: Ui.w(40)
            height: Ui.h(5)
            radius: height / 2
            color: OrderTheme.border
        }
        // Dragging the sheet down by a third of its height puts it away.
        MouseArea {
            anchors.fill: parent
            property real pressY: 0
            onPressed: mouse => pressY = mouse.y
            onReleased: mouse => {
                if (mouse.y - pressY > frame.height / 3)
                    frame.close()
            }
        }
    }

    Item {
        id: header
        anchors.top: handle.bottom
        width: parent.width
        height: frame.title !== "" || frame.showClose ? Math.max(titleLabel.implicitHeight, Ui.h(40)) : 0
        Label {
            id: titleLabel
            objectName: "formTitle"
            anchors.left: parent.left
            anchors.right: closeButton.visible ? closeButton.left : parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: frame.title
            font.pixelSize: Ui.sp(frame.titleSize)
            font.bold: true
            wrapMode: Text.Wrap
            color: OrderTheme.text
        }
        ToolButton {
            id: closeButton
            objectName: "formCloseButton"
            visible: frame.showClose
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            contentItem: AppIcon { name: "close"; size: Ui.w(20) }
            onClicked: frame.close()
        }
    }

    Rectangle {
        id: divider
        anchors.top: header.bottom
        anchors.topMargin: header.height > 0 ? Ui.h(8) : 0
        width: parent.width
        height: header.height > 0 ? 1 : 0
        color: OrderTheme.border
    }

    Column {
        id: fixedColumn
        anchors.top: divider.bottom
        anchors.topMargin: children.length > 0 ? Ui.h(12) : 0
        width: parent.width
        spacing: Ui.h(8)
    }

    Flickable {
        id: body
        objectName: "formBody"
        anchors.top: fixedColumn.bottom
        anchors.topMargin: Ui.h(12)
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        contentHeight: bodyColumn.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        onMovementStarted: {
            if (frame.dragHidesKeyboard)
                Qt.inputMethod.hide()
        }

        Column {
            id: bodyColumn
            width: body.width
            spacing: frame.sheet ? Ui.h(8) : Ui.h(12)
        }
    }
}
