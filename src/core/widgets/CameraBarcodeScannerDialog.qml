import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtMultimedia
import Valdrin.Kit
import Valdrin.Core

// Reads one barcode with the camera, or takes it typed. Opened by CameraBarcodeScannerDialog::show,
// which hands it the state and waits for the state to close.
Popup {
    id: dialog
    objectName: "cameraBarcodeScannerDialog"

    required property CameraBarcodeScannerDialogState scannerState
    readonly property CameraScanner scanner: scannerState.scanner
    readonly property real screenWidth: parent ? parent.width : 0
    readonly property real screenHeight: parent ? parent.height : 0
    readonly property color accent: "#2563EB"

    function translated(key, fallback) {
        const text = qsTrId(key)
        return text === key ? fallback : text
    }

    width: Math.min(Ui.w(480), screenWidth - 2 * Ui.w(24))
    height: Math.min(Ui.h(600), screenHeight - 2 * Ui.h(32), implicitHeight)
    x: (screenWidth - width) / 2
    y: (screenHeight - height) / 2
    modal: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    padding: 0
    clip: true
    onClosed: scannerState.dismiss()

    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }

    background: Rectangle {
        color: "white"
        radius: Ui.r(16)
    }

    component HeaderButton: AbstractButton {
        property string iconName
        property color iconColor: "white"
        implicitWidth: Math.min(Ui.w(40), 40)
        implicitHeight: implicitWidth
        contentItem: Item {
            AppIcon {
                anchors.centerIn: parent
                name: parent.parent.iconName
                color: parent.parent.iconColor
                size: Ui.sp(22)
            }
        }
        background: Rectangle {
            radius: width / 2
            color: parent.down ? Qt.rgba(1, 1, 1, 0.25) : "transparent"
        }
    }

    contentItem: ColumnLayout {
        spacing: 0
        LayoutMirroring.enabled: Translator.rightToLeft
        LayoutMirroring.childrenInherit: true

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: Ui.h(56)
            color: dialog.accent

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: Ui.w(16)
                anchors.rightMargin: Ui.w(8)
                spacing: Ui.w(8)
                AppIcon {
                    name: "qrScanner"
                    color: "white"
                    size: Ui.sp(22)
                }
                Text {
                    objectName: "cameraScannerTitle"
                    Layout.fillWidth: true
                    text: dialog.translated("scan_barcode", "Scan Barcode")
                    color: "white"
                    font.pixelSize: Ui.sp(18)
                    font.bold: true
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 11
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
                HeaderButton {
                    objectName: "torchButton"
                    iconName: "torch"
                    iconColor: dialog.scanner.torchOn ? "#FACC15" : "#D1D5DB"
                    onClicked: dialog.scanner.toggleTorch()
                }
                HeaderButton {
                    objectName: "cameraSwitchButton"
                    iconName: "cameraSwitch"
                    onClicked: dialog.scanner.switchCamera()
                }
                HeaderButton {
                    objectName: "cameraCloseButton"
                    iconName: "close"
                    onClicked: dialog.close()
                }
            }
        }

        Rectangle {
            objectName: "cameraArea"
            Layout.fillWidth: true
            implicitHeight: Ui.h(320)
            color: "black"
            clip: true

            VideoOutput {
                id: preview
                anchors.fill: parent
                fillMode: VideoOutput.PreserveAspectCrop
                visible: !dialog.scanner.hasError
                Component.onCompleted: dialog.scannerState.startCamera(preview.videoSink)
            }

            Rectangle {
                objectName: "aimingFrame"
                visible: !dialog.scanner.hasError
                anchors.centerIn: parent
                width: Ui.w(240)
                height: Ui.h(180)
                radius: Ui.r(12)
                color: Qt.rgba(0, 0, 0, 0.15)
                border.color: dialog.accent
                border.width: 2.5
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.margins: Ui.w(8)
                    height: 1.5
                    color: "red"
                }
            }

            Rectangle {
                anchors.fill: parent
                visible: dialog.scanner.hasError
                color: "#F3F4F6"
                ColumnLayout {
                    anchors.centerIn: parent
                    width: parent.width - Ui.w(32)
                    spacing: Ui.h(8)
                    AppIcon {
                        Layout.alignment: Qt.AlignHCenter
                        name: "camera"
                        color: "#9CA3AF"
                        size: Ui.sp(48)
                    }
                    Text {
                        objectName: "cameraUnavailableText"
                        Layout.fillWidth: true
                        text: qsTrId("camera_scanning_unavailable")
                        color: "#4B5563"
                        font.pixelSize: Ui.sp(14)
                        wrapMode: Text.WordWrap
                        horizontalAlignment: Text.AlignHCenter
                    }
                    Text {
                        objectName: "cameraUnavailableHint"
                        Layout.fillWidth: true
                        text: qsTrId("use_physical_scanner_hint")
                        color: "#9CA3AF"
                        font.pixelSize: Ui.sp(12)
                        wrapMode: Text.WordWrap
                        horizontalAlignment: Text.AlignHCenter
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: Ui.w(16)
            spacing: Ui.w(8)
            TextField {
                id: manualCode
                objectName: "manualCodeField"
                Layout.fillWidth: true
                placeholderText: qsTrId("enter_barcode_manually")
                font.pixelSize: Ui.sp(14)
                padding: Ui.w(10)
                background: Rectangle {
                    radius: Ui.r(8)
                    border.color: manualCode.activeFocus ? dialog.accent : "#D1D5DB"
                    border.width: manualCode.activeFocus ? 2 : 1
                }
                onAccepted: dialog.scannerState.submitManualCode(text)
            }
            Button {
                objectName: "manualCodeAddButton"
                text: qsTrId("add")
                implicitHeight: manualCode.implicitHeight
                onClicked: dialog.scannerState.submitManualCode(manualCode.text)
                contentItem: Text {
                    text: parent.text
                    color: "white"
                    font.pixelSize: Ui.sp(14)
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    radius: Ui.r(8)
                    color: parent.down ? "#1D4ED8" : dialog.accent
                }
                leftPadding: Ui.w(18)
                rightPadding: Ui.w(18)
            }
        }
    }
}
