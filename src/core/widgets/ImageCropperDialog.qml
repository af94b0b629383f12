import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core

// Crops and turns a picture before it becomes a product's or a category's image. Opened by
// ImageCropperDialog::show, which hands it the state and waits for the state to close.
Popup {
    id: dialog
    objectName: "imageCropperDialog"

    required property ImageCropperDialogState cropper
    property string title

    readonly property real screenWidth: parent ? parent.width : 0
    readonly property real screenHeight: parent ? parent.height : 0
    readonly property bool wide: AppUtils.isTablet(screenWidth, screenHeight)
    readonly property color accent: "#2563EB"
    readonly property color paleBlue: "#DBEAFE"
    readonly property color slate: "#1E293B"
    readonly property var ratios: [
        { label: "1:1 Square", ratio: 1.0 },
        { label: "4:3 Photo", ratio: 4 / 3 },
        { label: "16:9 Banner", ratio: 16 / 9 },
        { label: "Free", ratio: null }
    ]

    function clamp(value, low, high) { return Math.max(low, Math.min(high, value)) }
    function sameRatio(a, b) {
        const noneA = a === null || a === undefined
        const noneB = b === null || b === undefined
        return noneA || noneB ? noneA && noneB : Math.abs(a - b) < 1e-9
    }

    readonly property real maxWidth: wide ? clamp(screenWidth * 0.75, 480, 720) : screenWidth * 0.94
    readonly property real maxHeight: wide ? clamp(screenHeight * 0.85, 520, 720)
                                           : clamp(screenHeight * 0.88, 460, 680)
    width: Math.min(maxWidth, screenWidth - 2 * (wide ? Ui.w(80) : Ui.w(20)))
    height: Math.min(maxHeight, screenHeight - 2 * Ui.h(16))
    x: (screenWidth - width) / 2
    y: (screenHeight - height) / 2
    modal: true
    closePolicy: Popup.NoAutoClose
    padding: wide ? 20 : 14

    background: Rectangle {
        color: "white"
        radius: 16
        border.color: "#E2E8F0"
        Rectangle {
            z: -1
            anchors.fill: parent
            anchors.topMargin: 4
            anchors.leftMargin: -1
            anchors.rightMargin: -1
            anchors.bottomMargin: -6
            radius: 18
            color: Qt.rgba(0, 0, 0, 0.12)
        }
    }

    component HeaderButton: AbstractButton {
        implicitWidth: 34
        implicitHeight: 34
        opacity: enabled ? 1 : 0.35
        contentItem: Text {
            text: parent.text
            font.pixelSize: 18
            color: "#334155"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: 17
            color: parent.down ? "#E2E8F0" : (parent.hovered ? "#F1F5F9" : "transparent")
        }
    }

    component RatioChip: AbstractButton {
        property var choice
        readonly property bool selected: dialog.sameRatio(dialog.cropper.currentAspectRatio, choice.ratio)
        text: choice.label
        enabled: !dialog.cropper.isLoading
        onClicked: dialog.cropper.changeAspectRatio(choice.ratio)
        implicitHeight: 34
        implicitWidth: chipLabel.implicitWidth + 28
        opacity: enabled ? 1 : 0.5
        contentItem: Text {
            id: chipLabel
            text: parent.text
            font.pixelSize: 13
            font.bold: parent.selected
            color: parent.selected ? "white" : "#334155"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: 17
            color: parent.selected ? dialog.accent : "#F8FAFC"
            border.color: parent.selected ? dialog.accent : "#CBD5E1"
        }
    }

    component DialogButton: Button {
        property bool filled: false
        property bool outlined: false
        property bool busy: false
        implicitHeight: 42
        contentItem: Item {
            implicitWidth: buttonLabel.implicitWidth
            implicitHeight: buttonLabel.implicitHeight
            Text {
                id: buttonLabel
                anchors.centerIn: parent
                visible: !parent.parent.busy
                text: parent.parent.text
                font.pixelSize: 14
                font.bold: parent.parent.filled
                color: parent.parent.filled ? "white" : (parent.parent.enabled ? "#334155" : "#94A3B8")
            }
            BusyIndicator {
                objectName: "cropBusy"
                anchors.centerIn: parent
                visible: parent.parent.busy
                running: visible
                width: 22
                height: 22
                palette.dark: "white"
            }
        }
        background: Rectangle {
            radius: 10
            opacity: parent.enabled ? 1 : 0.45
            color: parent.filled ? dialog.accent : (parent.down ? "#F1F5F9" : "white")
            border.color: parent.outlined ? "#CBD5E1" : "transparent"
        }
    }

    contentItem: ColumnLayout {
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Rectangle {
                Layout.preferredWidth: 36
                Layout.preferredHeight: 36
                radius: 10
                color: dialog.paleBlue
                // A crop mark: two offset corners.
                Item {
                    anchors.centerIn: parent
                    width: 18
                    height: 18
                    Rectangle { x: 4; y: 0; width: 2; height: 14; color: dialog.accent }
                    Rectangle { x: 4; y: 12; width: 14; height: 2; color: dialog.accent }
                    Rectangle { x: 0; y: 4; width: 14; height: 2; color: dialog.accent }
                    Rectangle { x: 12; y: 4; width: 2; height: 14; color: dialog.accent }
                }
            }
            Label {
                objectName: "cropperTitle"
                Layout.fillWidth: true
                text: dialog.title
                font.pixelSize: dialog.wide ? 18 : 16
                font.bold: true
                color: "#0F172A"
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            HeaderButton {
                objectName: "rotateButton"
                text: "↻"
                enabled: !dialog.cropper.isLoading
                onClicked: dialog.cropper.rotateClockwise()
            }
            HeaderButton {
                objectName: "resetButton"
                text: "↺"
                enabled: !dialog.cropper.isLoading
                onClicked: dialog.cropper.resetCrop()
            }
            HeaderButton {
                objectName: "closeButton"
                text: "✕"
                onClicked: dialog.cropper.dismiss()
            }
        }

        Flickable {
            objectName: "ratioChips"
            Layout.fillWidth: true
            Layout.preferredHeight: 34
            contentWidth: chips.implicitWidth
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Row {
                id: chips
                spacing: 8
                RatioChip { objectName: "ratioChip0"; choice: dialog.ratios[0] }
                RatioChip { objectName: "ratioChip1"; choice: dialog.ratios[1] }
                RatioChip { objectName: "ratioChip2"; choice: dialog.ratios[2] }
                RatioChip { objectName: "ratioChip3"; choice: dialog.ratios[3] }
            }
        }

        Rectangle {
            objectName: "cropArea"
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: 12
            color: dialog.slate
            border.color: "#475569"
            border.width: 1
            clip: true

            BusyIndicator {
                objectName: "loadingRing"
                anchors.centerIn: parent
                visible: dialog.cropper.isLoading
                running: visible
                palette.dark: "white"
            }

            ImageCropView {
                anchors.fill: parent
                visible: !dialog.cropper.isLoading && !dialog.cropper.hasError && dialog.cropper.hasSource
                controller: dialog.cropper.cropController
                wide: dialog.wide
                accent: dialog.accent
            }

            Column {
                objectName: "cropperError"
                anchors.centerIn: parent
                width: parent.width - 40
                spacing: 10
                visible: !dialog.cropper.isLoading && (dialog.cropper.hasError || !dialog.cropper.hasSource)
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 40
                    height: 40
                    radius: 20
                    color: "#DC2626"
                    Text {
                        anchors.centerIn: parent
                        text: "!"
                        color: "white"
                        font.pixelSize: 24
                        font.bold: true
                    }
                }
                Text {
                    objectName: "cropperErrorText"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    color: "white"
                    font.pixelSize: 14
                    text: dialog.cropper.hasError ? dialog.cropper.errorMessage : "Unable to load image for cropping."
                }
            }
        }

        RowLayout {
            objectName: "wideButtons"
            visible: dialog.wide
            Layout.fillWidth: true
            spacing: 10
            DialogButton {
                objectName: "cancelButton"
                text: "Cancel"
                enabled: !dialog.cropper.isCropping
                onClicked: dialog.cropper.cancel()
            }
            Item { Layout.fillWidth: true }
            DialogButton {
                objectName: "skipButton"
                outlined: true
                text: "Skip Crop"
                enabled: !dialog.cropper.isCropping && !dialog.cropper.isLoading && dialog.cropper.hasSourcePath
                onClicked: dialog.cropper.skip()
            }
            DialogButton {
                objectName: "cropButton"
                filled: true
                busy: dialog.cropper.isCropping
                text: "Crop & Use"
                enabled: !dialog.cropper.isCropping && !dialog.cropper.isLoading && dialog.cropper.hasSource
                onClicked: dialog.cropper.applyCrop()
            }
        }

        RowLayout {
            objectName: "phoneButtons"
            visible: !dialog.wide
            Layout.fillWidth: true
            spacing: 8
            DialogButton {
                objectName: "cancelButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                outlined: true
                text: "Cancel"
                enabled: !dialog.cropper.isCropping
                onClicked: dialog.cropper.cancel()
            }
            DialogButton {
                objectName: "skipButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                outlined: true
                text: "Skip"
                enabled: !dialog.cropper.isCropping && !dialog.cropper.isLoading && dialog.cropper.hasSource
                onClicked: dialog.cropper.skip()
            }
            DialogButton {
                objectName: "cropButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                filled: true
                busy: dialog.cropper.isCropping
                text: "Crop & Use"
                enabled: !dialog.cropper.isCropping && !dialog.cropper.isLoading && dialog.cropper.hasSource
                onClicked: dialog.cropper.applyCrop()
            }
        }
    }
}
