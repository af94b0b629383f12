import QtQuick
import Valdrin.Core

// The crop control: the picture with its movable, resizable crop rectangle.
Item {
    id: view
    property ImageCropController controller
    property bool wide: true
    property color accent: "#2563EB"

    ImageCropCanvas {
        id: canvas
        objectName: "cropCanvas"
        anchors.fill: parent
        visible: view.controller !== null && view.controller.hasImage
        controller: view.controller
        inset: view.wide ? 18 : 10
        handleLength: view.wide ? 24 : 18
        touchSize: view.wide ? 32 : 26
        thinLine: 2
        thickLine: 5
        minimumCropSide: 100
        gridColor: Qt.rgba(1, 1, 1, 0.6)
        handleColor: view.accent
        scrimColor: Qt.rgba(0, 0, 0, 0.55)
    }

    Text {
        objectName: "cropUndecodable"
        anchors.centerIn: parent
        width: parent.width - 32
        visible: !canvas.visible
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: "white"
        text: "Unable to load image for cropping."
    }
}
