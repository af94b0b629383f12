import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core

// Finds, chooses, tests and forgets the receipt printer. Opened by ThermalPrinterSettingsDialog::show,
// which hands it the state and waits for the state to close.
Popup {
    id: dialog
    objectName: "thermalPrinterSettingsDialog"

    required property ThermalPrinterSettingsDialogState printerState
    readonly property real screenWidth: parent ? parent.width : 0
    readonly property real screenHeight: parent ? parent.height : 0
    readonly property bool wide: Units.tablet
    readonly property color accent: "#2563EB"
    readonly property color green: "#16A34A"
    readonly property color orange: "#EA580C"
    readonly property color red: "#DC2626"
    readonly property color grey: "#6B7280"

    width: wide ? Math.min(Ui.w(520), screenWidth - 2 * Ui.w(16)) : screenWidth * 0.94
    height: Math.min(screenHeight - 2 * Ui.h(wide ? 24 : 16), Ui.h(wide ? 720 : 640))
    x: (screenWidth - width) / 2
    y: (screenHeight - height) / 2
    modal: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    padding: 0
    clip: true
    onClosed: printerState.dismiss()

    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }

    background: Rectangle {
        color: "white"
        radius: Ui.r(16)
    }

    component IconAction: AbstractButton {
        id: action
        property string iconName
        property color tint
        property string tip
        implicitWidth: Math.max(Ui.w(36), 32)
        implicitHeight: implicitWidth
        hoverEnabled: true
        ToolTip.visible: hovered && tip !== ""
        ToolTip.text: tip
        contentItem: Item {
            AppIcon {
                anchors.centerIn: parent
                name: action.iconName
                color: action.tint
                size: Ui.sp(20)
            }
        }
        background: Rectangle {
            radius: width / 2
            color: Qt.rgba(action.tint.r, action.tint.g, action.tint.b, action.down ? 0.25 : 0.12)
        }
    }

    component WideButton: AbstractButton {
        id: wideButton
        property string iconName
        property color fill
        property bool spinning: false
        implicitHeight: Math.max(Ui.h(46), 40)
        opacity: enabled ? 1 : 0.6
        contentItem: RowLayout {
            spacing: Ui.w(8)
            Item { Layout.fillWidth: true }
            BusyIndicator {
                visible: wideButton.spinning
                running: visible
                Layout.preferredWidth: Ui.sp(20)
                Layout.preferredHeight: Ui.sp(20)
                palette.dark: "white"
            }
            AppIcon {
                visible: !wideButton.spinning && wideButton.iconName !== ""
                name: wideButton.iconName
                color: "white"
                size: Ui.sp(18)
            }
            Text {
                text: wideButton.text
                color: "white"
                font.pixelSize: Ui.sp(14)
                font.bold: true
                elide: Text.ElideRight
                Layout.maximumWidth: wideButton.width - Ui.w(56)
            }
            Item { Layout.fillWidth: true }
        }
        background: Rectangle {
            radius: Ui.r(10)
            color: wideButton.down ? Qt.darker(wideButton.fill, 1.15) : wideButton.fill
        }
    }

    component InputField: TextField {
        id: field
        font.pixelSize: Ui.sp(14)
        padding: Ui.w(10)
        selectByMouse: true
        background: Rectangle {
            radius: Ui.r(8)
            border.color: field.activeFocus ? dialog.accent : "#D1D5DB"
            border.width: field.activeFocus ? 2 : 1
        }
    }

    component FieldLabel: Text {
        color: "#374151"
        font.pixelSize: Ui.sp(12)
        font.bold: true
    }

    // The status card's test and forget buttons; one set shows, beside the status on the wide
    // layout and under it on phones, and only the shown set carries the names.
    component StatusActions: RowLayout {
        id: actions
        property bool placed
        visible: placed && dialog.printerState.hasPrinter
        spacing: Ui.w(8)
        IconAction {
            objectName: actions.placed ? "statusRawTestButton" : ""
            iconName: "flash"
            tint: dialog.orange
            tip: "Instant Hardware Test Slip"
            onClicked: dialog.printerState.printRawTest()
        }
        IconAction {
            objectName: actions.placed ? "statusTestPageButton" : ""
            iconName: "receipt"
            tint: dialog.green
            tip: qsTrId("print_test_page")
            onClicked: dialog.printerState.printTestPage()
        }
        IconAction {
            objectName: actions.placed ? "statusDisconnectButton" : ""
            iconName: "linkOff"
            tint: dialog.red
            tip: qsTrId("disconnect")
            onClicked: dialog.printerState.disconnectPrinter()
        }
    }

    contentItem: ColumnLayout {
        spacing: Ui.h(12)
        LayoutMirroring.enabled: Translator.rightToLeft
        LayoutMirroring.childrenInherit: true

        // Title row.
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: Ui.h(16)
            Layout.leftMargin: Ui.w(20)
            Layout.rightMargin: Ui.w(12)
            spacing: Ui.w(10)
            AppIcon {
                name: "printer"
                color: dialog.accent
                size: Ui.sp(24)
            }
            Text {
                objectName: "printerDialogTitle"
                Layout.fillWidth: true
                text: qsTrId("select_default_printer")
                color: "#111827"
                font.pixelSize: Ui.sp(dialog.wide ? 20 : 18)
                font.bold: true
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
            ToolButton {
                objectName: "printerDialogClose"
                onClicked: dialog.close()
                contentItem: AppIcon { name: "close"; size: Ui.sp(20); color: "#6B7280" }
            }
        }

        // Status card.
        Rectangle {
            objectName: "printerStatusCard"
            Layout.fillWidth: true
            Layout.leftMargin: Ui.w(20)
            Layout.rightMargin: Ui.w(20)
            implicitHeight: statusColumn.implicitHeight + 2 * Ui.h(12)
            radius: Ui.r(12)
            color: dialog.printerState.hasPrinter ? "#ECFDF5" : "#F3F4F6"
            border.color: dialog.printerState.hasPrinter ? "#A7F3D0" : "#E5E7EB"

            ColumnLayout {
                id: statusColumn
                anchors.fill: parent
                anchors.margins: Ui.w(12)
                spacing: Ui.h(8)
                RowLayout {
                    Layout.fillWidth: true
                    spacing: Ui.w(10)
                    Rectangle {
                        implicitWidth: Ui.sp(40)
                        implicitHeight: implicitWidth
                        radius: width / 2
                        color: dialog.printerState.hasPrinter ? Qt.rgba(0.09, 0.64, 0.29, 0.15) : "#E5E7EB"
                        AppIcon {
                            objectName: "printerStatusIcon"
                            anchors.centerIn: parent
                            name: dialog.printerState.printerType === "NETWORK" ? "lan"
                                : dialog.printerState.printerType === "USB" ? "usb" : "printer"
                            color: dialog.printerState.hasPrinter ? dialog.green : "#9CA3AF"
                            size: Ui.sp(22)
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Ui.h(2)
                        RowLayout {
                            spacing: Ui.w(6)
                            Text {
                                objectName: "printerStatusText"
                                text: dialog.printerState.hasPrinter ? qsTrId("status_connected")
                                                                     : qsTrId("status_disconnected")
                                color: dialog.printerState.hasPrinter ? dialog.green : dialog.red
                                font.pixelSize: Ui.sp(14)
                                font.bold: true
                            }
                            Rectangle {
                                objectName: "printerStatusChip"
                                visible: dialog.printerState.hasPrinter
                                implicitWidth: chipText.implicitWidth + Ui.w(12)
                                implicitHeight: chipText.implicitHeight + Ui.h(4)
                                radius: height / 2
                                color: "white"
                                border.color: "#A7F3D0"
                                Text {
                                    id: chipText
                                    anchors.centerIn: parent
                                    text: dialog.printerState.printerType
                                    color: dialog.green
                                    font.pixelSize: Ui.sp(10)
                                    font.bold: true
                                }
                            }
                        }
                        Text {
                            objectName: "printerStatusLine"
                            Layout.fillWidth: true
                            text: dialog.printerState.printerLine
                            color: "#4B5563"
                            font.pixelSize: Ui.sp(12)
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                    // Beside the status on the wide layout, under it on phones.
                    StatusActions { placed: dialog.wide }
                }
                StatusActions {
                    Layout.alignment: Qt.AlignRight
                    placed: !dialog.wide
                }
            }
        }

        // Double printing row.
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: Ui.w(20)
            Layout.rightMargin: Ui.w(12)
            spacing: Ui.w(10)
            AppIcon {
                name: "copy"
                color: dialog.accent
                size: Ui.sp(22)
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Ui.h(2)
                Text {
                    Layout.fillWidth: true
                    text: "Server Double Printing"
                    color: "#111827"
                    font.pixelSize: Ui.sp(14)
                    font.bold: true
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
                Text {
                    objectName: "doublePrintSubtitle"
                    Layout.fillWidth: true
                    text: dialog.printerState.serverDoublePrinting
                          ? "Server generates 2 copies in 1 file (single long print)"
                          : "App prints 2 separate slips with paper cut between them"
                    color: "#6B7280"
                    font.pixelSize: Ui.sp(11)
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignLeft
                }
            }
            Switch {
                objectName: "doublePrintSwitch"
                checked: dialog.printerState.serverDoublePrinting
                onToggled: dialog.printerState.toggleServerDoublePrinting(checked)
            }
        }

        // Tab switch.
        Rectangle {
            Layout.fillWidth: true
            Layout.leftMargin: Ui.w(20)
            Layout.rightMargin: Ui.w(20)
            implicitHeight: Math.max(Ui.h(48), 40)
            radius: Ui.r(12)
            color: "#F3F4F6"

            RowLayout {
                anchors.fill: parent
                anchors.margins: Ui.w(4)
                spacing: Ui.w(4)
                Repeater {
                    model: [
                        { name: "lanTabButton", icon: "lan",
                          label: dialog.wide ? "LAN / Wi-Fi (IP)" : "LAN / Wi-Fi", tab: 0 },
                        { name: "usbBleTabButton", icon: "usb", label: "USB / Bluetooth", tab: 1 }
                    ]
                    delegate: AbstractButton {
                        id: segment
                        required property var modelData
                        readonly property bool shown: dialog.printerState.selectedTab === modelData.tab
                        objectName: modelData.name
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        onClicked: modelData.tab === 0 ? dialog.printerState.selectLanTab()
                                                       : dialog.printerState.selectUsbBleTab()
                        contentItem: RowLayout {
                            spacing: Ui.w(6)
                            Item { Layout.fillWidth: true }
                            AppIcon {
                                name: segment.modelData.icon
                                color: segment.shown ? dialog.accent : dialog.grey
                                size: Ui.sp(18)
                            }
                            Text {
                                text: segment.modelData.label
                                color: segment.shown ? dialog.accent : dialog.grey
                                font.pixelSize: Ui.sp(13)
                                font.bold: segment.shown
                                elide: Text.ElideRight
                                Layout.maximumWidth: segment.width - Ui.w(40)
                            }
                            Item { Layout.fillWidth: true }
                        }
                        background: Rectangle {
                            radius: Ui.r(10)
                            color: segment.shown ? "white" : "transparent"
                            border.color: segment.shown ? "#E5E7EB" : "transparent"
                            Rectangle {
                                visible: segment.shown
                                z: -1
                                anchors.fill: parent
                                anchors.topMargin: 2
                                anchors.bottomMargin: -2
                                radius: parent.radius
                                color: Qt.rgba(0, 0, 0, 0.08)
                            }
                        }
                    }
                }
            }
        }

        // The shown tab's body.
        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: Ui.w(20)
            Layout.rightMargin: Ui.w(20)
            Layout.bottomMargin: Ui.h(16)
            currentIndex: dialog.printerState.selectedTab

            // LAN / Wi-Fi.
            ScrollView {
                id: lanView
                objectName: "lanPrinterView"
                clip: true
                contentWidth: availableWidth

                ColumnLayout {
                    width: lanView.availableWidth
                    spacing: Ui.h(12)

                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: infoText.implicitHeight + 2 * Ui.h(10)
                        radius: Ui.r(10)
                        color: "#EFF6FF"
                        border.color: "#BFDBFE"
                        Text {
                            id: infoText
                            anchors.fill: parent
                            anchors.margins: Ui.w(10)
                            text: "For Ethernet/LAN printers (e.g. Epson TM-T20III). Ensure your device is connected to the same Wi-Fi router as the printer."
                            color: "#1E40AF"
                            font.pixelSize: Ui.sp(12)
                            wrapMode: Text.WordWrap
                            horizontalAlignment: Text.AlignLeft
                            verticalAlignment: Text.AlignVCenter
                        }
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: Ui.w(10)
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.preferredWidth: dialog.wide ? 3 : 5
                            spacing: Ui.h(4)
                            FieldLabel { text: "Printer IP Address" }
                            InputField {
                                id: ipField
                                objectName: "printerIpField"
                                Layout.fillWidth: true
                                placeholderText: "192.168.1.78"
                                inputMethodHints: Qt.ImhNoPredictiveText
                                leftPadding: Translator.rightToLeft ? Ui.w(10) : Ui.w(34)
                                rightPadding: Translator.rightToLeft ? Ui.w(34) : Ui.w(10)
                                Component.onCompleted: text = dialog.printerState.ipText
                                onTextChanged: dialog.printerState.ipText = text
                                AppIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    anchors.left: parent.left
                                    anchors.leftMargin: Ui.w(10)
                                    name: "lan"
                                    color: "#9CA3AF"
                                    size: Ui.sp(16)
                                }
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.preferredWidth: dialog.wide ? 1 : 2
                            spacing: Ui.h(4)
                            FieldLabel { text: "Port" }
                            InputField {
                                objectName: "printerPortField"
                                Layout.fillWidth: true
                                placeholderText: "9100"
                                inputMethodHints: Qt.ImhDigitsOnly
                                Component.onCompleted: text = dialog.printerState.portText
                                onTextChanged: dialog.printerState.portText = text
                            }
                        }
                    }

                    WideButton {
                        objectName: "lanConnectButton"
                        Layout.fillWidth: true
                        readonly property int mode: dialog.printerState.lanButton
                        enabled: !dialog.printerState.connecting
                        text: dialog.printerState.lanButtonLabel
                        spinning: mode === ThermalPrinterSettingsDialogState.Connecting
                        iconName: mode === ThermalPrinterSettingsDialogState.Connected ? "check" : "wifi"
                        fill: mode === ThermalPrinterSettingsDialogState.Connected ? dialog.green : dialog.accent
                        onClicked: dialog.printerState.connectLanPrinter()
                    }

                    GridLayout {
                        objectName: "lanTestButtons"
                        Layout.fillWidth: true
                        visible: dialog.printerState.networkPrinterSelected
                        columns: dialog.wide ? 2 : 1
                        columnSpacing: Ui.w(10)
                        rowSpacing: Ui.h(8)
                        WideButton {
                            objectName: "lanRawTestButton"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            text: "Instant Test Slip"
                            iconName: "flash"
                            fill: dialog.orange
                            onClicked: dialog.printerState.printRawTest()
                        }
                        WideButton {
                            objectName: "lanTestPageButton"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            text: "Full Sample Receipt"
                            iconName: "receipt"
                            fill: dialog.accent
                            onClicked: dialog.printerState.printTestPage()
                        }
                    }
                }
            }

            // USB / Bluetooth.
            ColumnLayout {
                objectName: "usbBlePrinterView"
                spacing: Ui.h(8)

                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        Layout.fillWidth: true
                        text: qsTrId("discovered_printers")
                        color: "#111827"
                        font.pixelSize: Ui.sp(14)
                        font.bold: true
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                    }
                    AbstractButton {
                        id: scanButton
                        objectName: "scanButton"
                        implicitHeight: Math.max(Ui.h(34), 30)
                        implicitWidth: scanRow.implicitWidth + Ui.w(16)
                        onClicked: dialog.printerState.scanning ? dialog.printerState.stopScan()
                                                                : dialog.printerState.startScan()
                        contentItem: Item {
                            RowLayout {
                                id: scanRow
                                anchors.centerIn: parent
                                spacing: Ui.w(6)
                                BusyIndicator {
                                    visible: dialog.printerState.scanning
                                    running: visible
                                    Layout.preferredWidth: Ui.sp(16)
                                    Layout.preferredHeight: Ui.sp(16)
                                }
                                AppIcon {
                                    visible: !dialog.printerState.scanning
                                    name: "refresh"
                                    color: dialog.accent
                                    size: Ui.sp(16)
                                }
                                Text {
                                    objectName: "scanButtonText"
                                    text: dialog.printerState.scanning ? qsTrId("stop_scan") : qsTrId("scan_printers")
                                    color: dialog.accent
                                    font.pixelSize: Ui.sp(13)
                                    font.bold: true
                                }
                            }
                        }
                        background: Rectangle {
                            radius: Ui.r(8)
                            color: scanButton.down ? "#DBEAFE" : "#EFF6FF"
                        }
                    }
                }

                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    visible: dialog.printerState.printerRows.length === 0
                    Text {
                        objectName: "printerListEmptyText"
                        anchors.centerIn: parent
                        width: parent.width
                        text: dialog.printerState.scanning ? qsTrId("scanning_for_printers")
                                                           : qsTrId("no_printers_found")
                        color: "#9CA3AF"
                        font.pixelSize: Ui.sp(13)
                        wrapMode: Text.WordWrap
                        horizontalAlignment: Text.AlignHCenter
                    }
                }

                ListView {
                    objectName: "discoveredPrinterList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    visible: dialog.printerState.printerRows.length > 0
                    clip: true
                    spacing: Ui.h(6)
                    model: dialog.printerState.printerRows
                    delegate: Rectangle {
                        id: row
                        required property var modelData
                        required property int index
                        objectName: "printerRow" + index
                        width: ListView.view.width
                        implicitHeight: rowLayout.implicitHeight + 2 * Ui.h(10)
                        radius: Ui.r(10)
                        color: modelData.selected ? "#EFF6FF" : "white"
                        border.color: modelData.selected ? dialog.accent : "#E5E7EB"
                        border.width: modelData.selected ? 1.5 : 1

                        RowLayout {
                            id: rowLayout
                            anchors.fill: parent
                            anchors.margins: Ui.w(10)
                            spacing: Ui.w(10)
                            AppIcon {
                                name: row.modelData.usb ? "usb" : "bluetooth"
                                color: row.modelData.selected ? dialog.accent : dialog.grey
                                size: Ui.sp(22)
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: Ui.h(2)
                                Text {
                                    objectName: "printerRowTitle" + row.index
                                    Layout.fillWidth: true
                                    text: row.modelData.name !== "" ? row.modelData.name : qsTrId("unknown_printer")
                                    color: row.modelData.selected ? dialog.accent : "#111827"
                                    font.pixelSize: Ui.sp(14)
                                    font.bold: true
                                    elide: Text.ElideRight
                                    horizontalAlignment: Text.AlignLeft
                                }
                                Text {
                                    Layout.fillWidth: true
                                    text: row.modelData.subtitle
                                    color: "#6B7280"
                                    font.pixelSize: Ui.sp(11)
                                    elide: Text.ElideRight
                                    horizontalAlignment: Text.AlignLeft
                                }
                            }
                            AppIcon {
                                objectName: "printerRowCheck" + row.index
                                visible: row.modelData.selected
                                name: "checkCircle"
                                color: dialog.green
                                size: Ui.sp(22)
                            }
                            Button {
                                objectName: "printerRowConnect" + row.index
                                visible: !row.modelData.selected
                                enabled: !dialog.printerState.connecting
                                text: qsTrId("connect")
                                onClicked: dialog.printerState.connectPrinter(row.index)
                                contentItem: Text {
                                    text: parent.text
                                    color: "white"
                                    font.pixelSize: Ui.sp(12)
                                    font.bold: true
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                }
                                background: Rectangle {
                                    radius: Ui.r(8)
                                    color: parent.enabled ? (parent.down ? "#1D4ED8" : dialog.accent) : "#93C5FD"
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // A test print holds the whole screen until it has ended.
    Popup {
        objectName: "printerBusyOverlay"
        parent: Overlay.overlay
        visible: dialog.printerState.busy
        modal: true
        dim: true
        closePolicy: Popup.NoAutoClose
        x: (parent ? parent.width - width : 0) / 2
        y: (parent ? parent.height - height : 0) / 2
        padding: Ui.w(20)
        background: Rectangle {
            radius: Ui.r(12)
            color: "white"
        }
        Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.45) }
        contentItem: BusyIndicator { running: true }
    }
}
