import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Tables

// Scanning or typing a table's QR code, the table's live state and the action that fits it. The page
// covers the whole window; its texts are the booking flow's own, in English in both languages.
Page {
    id: page
    objectName: "qrTableBookView"

    property int dialogId: -1
    property QrTableBookState form
    // Only its own controls close the page: a tap outside or Escape does not.
    property bool blocking: true

    readonly property color teal: "#0BAF9A"
    readonly property color stateColor: !form ? "#6B7280"
                                        : form.state === "available" ? "#10B981"
                                        : form.state === "pending" ? "#F59E0B" : "#EF4444"

    implicitWidth: Window.width
    implicitHeight: Window.height
    font.family: TableDialogTheme.fontFamily
    background: Rectangle { color: "#F3F4F6" }

    header: ToolBar {
        height: Ui.h(56)
        background: Rectangle { color: "white" }
        ToolButton {
            objectName: "qrBack"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            contentItem: AppIcon { name: "arrowBack"; size: Ui.w(22) }
            onClicked: page.form.cancel()
        }
        Label {
            anchors.centerIn: parent
            text: "Scan & Book Table"
            font.pixelSize: Ui.sp(17)
            font.bold: true
            color: TableDialogTheme.text
        }
    }

    component ActionButton: Button {
        id: action
        property color tone: "#6B7280"
        property bool filled: false
        property string iconName
        property bool busy: false
        width: parent ? parent.width : implicitWidth
        height: Ui.h(46)
        enabled: !busy
        contentItem: Item {
            Row {
                spacing: Ui.w(8)
                anchors.centerIn: parent
                BusyIndicator {
                    visible: action.busy
                    running: action.busy
                    width: Ui.w(18)
                    height: width
                    anchors.verticalCenter: parent.verticalCenter
                    palette.dark: action.filled ? "white" : action.tone
                }
                AppIcon {
                    visible: !action.busy && action.iconName !== ""
                    name: action.iconName
                    size: Ui.w(18)
                    color: action.filled ? "white" : action.tone
                    anchors.verticalCenter: parent.verticalCenter
                }
                Label {
                    text: action.text
                    font.pixelSize: Ui.sp(14)
                    font.bold: true
                    color: action.filled ? "white" : action.tone
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
        background: Rectangle {
            radius: Ui.r(10)
            color: action.filled ? (action.enabled ? action.tone : Qt.lighter(action.tone, 1.3)) : "white"
            border.color: action.filled ? "transparent" : action.tone
            border.width: 1
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: body.height + Ui.h(32)
        clip: true

        Column {
            id: body
            x: Ui.w(16)
            y: Ui.h(16)
            width: parent.width - Ui.w(32)
            spacing: Ui.h(14)

            Rectangle {
                objectName: "qrScanBanner"
                width: parent.width
                height: bannerColumn.height + Ui.h(36)
                radius: Ui.r(16)
                color: page.teal
                Column {
                    id: bannerColumn
                    anchors.centerIn: parent
                    width: parent.width - Ui.w(32)
                    spacing: Ui.h(8)
                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Ui.w(72)
                        height: width
                        radius: width / 2
                        color: Qt.rgba(1, 1, 1, 0.2)
                        AppIcon { anchors.centerIn: parent; name: "qrScanner"; size: Ui.w(40); color: "white" }
                    }
                    Label {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: "Scan Table QR Code"
                        font.pixelSize: Ui.sp(18)
                        font.bold: true
                        color: "white"
                    }
                    Label {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        text: "Point camera at table QR sticker to check status, book & assign"
                        font.pixelSize: Ui.sp(13)
                        color: Qt.rgba(1, 1, 1, 0.9)
                    }
                }
                MouseArea { anchors.fill: parent; onClicked: page.form.scan() }
            }

            Rectangle {
                width: parent.width
                height: Ui.h(60)
                radius: Ui.r(14)
                color: "white"
                border.color: TableDialogTheme.border
                AppIcon {
                    id: codeIcon
                    anchors.left: parent.left
                    anchors.leftMargin: Ui.w(14)
                    anchors.verticalCenter: parent.verticalCenter
                    name: "table"
                    size: Ui.w(20)
                    color: TableDialogTheme.mutedText
                }
                TextField {
                    id: codeField
                    objectName: "qrCodeField"
                    anchors.left: codeIcon.right
                    anchors.leftMargin: Ui.w(8)
                    anchors.right: checkButton.left
                    anchors.rightMargin: Ui.w(8)
                    anchors.verticalCenter: parent.verticalCenter
                    placeholderText: "Or enter table code (e.g. TBL4)"
                    inputMethodHints: Qt.ImhPreferUppercase
                    font.pixelSize: Ui.sp(14)
                    background: null
                    text: page.form ? page.form.manualCode : ""
                    onTextEdited: page.form.manualCode = text
                    onAccepted: page.form.submitManualCode()
                }
                ActionButton {
                    id: checkButton
                    objectName: "qrCheck"
                    anchors.right: parent.right
                    anchors.rightMargin: Ui.w(10)
                    anchors.verticalCenter: parent.verticalCenter
                    width: Ui.w(90)
                    height: Ui.h(40)
                    text: "Check"
                    filled: true
                    tone: page.teal
                    onClicked: page.form.submitManualCode()
                }
            }

            Rectangle {
                objectName: "qrLoadingCard"
                visible: page.form !== null && page.form.isLoading
                width: parent.width
                height: Ui.h(64)
                radius: Ui.r(14)
                color: "white"
                Row {
                    anchors.centerIn: parent
                    spacing: Ui.w(12)
                    BusyIndicator {
                        width: Ui.w(26); height: width
                        running: parent.visible
                        palette.dark: page.teal
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Label {
                        text: "Checking table status in real-time..."
                        font.pixelSize: Ui.sp(14)
                        color: TableDialogTheme.mutedText
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }

            Rectangle {
                objectName: "qrErrorCard"
                visible: page.form !== null && !page.form.isLoading && page.form.errorMessage !== ""
                width: parent.width
                height: Math.max(Ui.h(56), errorLabel.implicitHeight + Ui.h(24))
                radius: Ui.r(14)
                color: TableDialogTheme.paleError
                border.color: Qt.rgba(0.94, 0.27, 0.27, 0.3)
                AppIcon {
                    id: errorIcon
                    anchors.left: parent.left
                    anchors.leftMargin: Ui.w(14)
                    anchors.verticalCenter: parent.verticalCenter
                    name: "error"
                    size: Ui.w(22)
                    color: TableDialogTheme.error
                }
                Label {
                    id: errorLabel
                    objectName: "qrErrorText"
                    anchors.left: errorIcon.right
                    anchors.leftMargin: Ui.w(10)
                    anchors.right: resetButton.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: page.form ? page.form.errorMessage : ""
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignLeft
                    font.pixelSize: Ui.sp(14)
                    color: TableDialogTheme.error
                }
                Button {
                    id: resetButton
                    objectName: "qrReset"
                    flat: true
                    anchors.right: parent.right
                    anchors.rightMargin: Ui.w(6)
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Reset"
                    onClicked: page.form.reset()
                }
            }

            Rectangle {
                objectName: "qrDetails"
                visible: page.form !== null && !page.form.isLoading && page.form.hasTable
                width: parent.width
                height: details.height + Ui.h(32)
                radius: Ui.r(16)
                color: "white"
                border.color: Qt.rgba(page.stateColor.r, page.stateColor.g, page.stateColor.b, 0.35)
                border.width: 1.5

                Column {
                    id: details
                    x: Ui.w(16)
                    y: Ui.h(16)
                    width: parent.width - Ui.w(32)
                    spacing: Ui.h(12)

                    Item {
                        width: parent.width
                        height: Ui.h(52)
                        Rectangle {
                            id: tile
                            anchors.left: parent.left
                            anchors.verticalCenter: parent.verticalCenter
                            width: Ui.w(48); height: width
                            radius: Ui.r(12)
                            color: Qt.rgba(page.stateColor.r, page.stateColor.g, page.stateColor.b, 0.12)
                            AppIcon { objectName: "qrTableIcon"; anchors.centerIn: parent; name: "table"; size: Ui.w(26); color: page.stateColor }
                        }
                        Column {
                            anchors.left: tile.right
                            anchors.leftMargin: Ui.w(12)
                            anchors.right: scanAnother.left
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: Ui.h(2)
                            Label {
                                objectName: "qrTableName"
                                width: parent.width
                                text: page.form ? page.form.tableName : ""
                                font.pixelSize: Ui.sp(18)
                                font.bold: true
                                elide: Text.ElideRight
                                horizontalAlignment: Text.AlignLeft
                                color: TableDialogTheme.text
                            }
                            Row {
                                // Under the name, at its start edge in either direction.
                                anchors.left: parent.left
                                spacing: Ui.w(4)
                                Label {
                                    objectName: "qrTableLine"
                                    text: !page.form ? ""
                                          : (page.form.branchName !== "" ? page.form.branchName + " • " : "")
                                            + "QR: " + page.form.qrToken
                                            + (page.form.capacity !== "" ? " • " : "")
                                    font.pixelSize: Ui.sp(12)
                                    color: TableDialogTheme.mutedText
                                }
                                AppIcon {
                                    visible: page.form !== null && page.form.capacity !== ""
                                    name: "person"
                                    size: Ui.w(13)
                                    color: TableDialogTheme.mutedText
                                    anchors.verticalCenter: parent.verticalCenter
                                }
                                Label {
                                    objectName: "qrCapacity"
                                    visible: page.form !== null && page.form.capacity !== ""
                                    text: page.form ? page.form.capacity : ""
                                    font.pixelSize: Ui.sp(12)
                                    color: TableDialogTheme.mutedText
                                }
                            }
                        }
                        ToolButton {
                            id: scanAnother
                            objectName: "qrScanAnotherIcon"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            ToolTip.text: "Scan Another"
                            ToolTip.visible: hovered
                            contentItem: AppIcon { name: "qrScanner"; size: Ui.w(22); color: page.teal }
                            onClicked: page.form.scan()
                        }
                    }

                    Rectangle { width: parent.width; height: 1; color: TableDialogTheme.border }

                    Rectangle {
                        width: parent.width
                        height: statusColumn.height + Ui.h(24)
                        radius: Ui.r(12)
                        color: Qt.rgba(page.stateColor.r, page.stateColor.g, page.stateColor.b, 0.08)
                        AppIcon {
                            id: stateIcon
                            objectName: "qrStateIcon"
                            anchors.left: parent.left
                            anchors.leftMargin: Ui.w(12)
                            anchors.top: parent.top
                            anchors.topMargin: Ui.h(12)
                            name: !page.form ? "" : page.form.state === "available" ? "checkCircle"
                                                  : page.form.state === "pending" ? "bell" : "error"
                            size: Ui.w(26)
                            color: page.stateColor
                        }
                        Column {
                            id: statusColumn
                            anchors.left: stateIcon.right
                            anchors.leftMargin: Ui.w(10)
                            anchors.right: parent.right
                            anchors.rightMargin: Ui.w(12)
                            anchors.top: parent.top
                            anchors.topMargin: Ui.h(12)
                            spacing: Ui.h(4)
                            Label {
                                objectName: "qrStateTitle"
                                width: parent.width
                                text: page.form ? page.form.stateTitle : ""
                                font.pixelSize: Ui.sp(15)
                                font.bold: true
                                wrapMode: Text.WordWrap
                                horizontalAlignment: Text.AlignLeft
                                color: page.stateColor
                            }
                            Label {
                                objectName: "qrStateText"
                                width: parent.width
                                text: page.form ? page.form.stateText : ""
                                font.pixelSize: Ui.sp(13)
                                wrapMode: Text.WordWrap
                                horizontalAlignment: Text.AlignLeft
                                color: TableDialogTheme.mutedText
                            }
                        }
                    }

                    Rectangle {
                        objectName: "qrStaffChip"
                        visible: page.form !== null && page.form.staffName !== ""
                        width: staffRow.width + Ui.w(20)
                        height: Ui.h(32)
                        radius: Ui.r(8)
                        color: "#F1F5F9"
                        Row {
                            id: staffRow
                            anchors.centerIn: parent
                            spacing: Ui.w(6)
                            AppIcon { name: "person"; size: Ui.w(16); color: TableDialogTheme.mutedText; anchors.verticalCenter: parent.verticalCenter }
                            Label { text: "Assigned Staff: "; font.pixelSize: Ui.sp(13); color: TableDialogTheme.mutedText }
                            Label { text: page.form ? page.form.staffName : ""; font.pixelSize: Ui.sp(13); font.bold: true; color: TableDialogTheme.text }
                        }
                    }

                    ActionButton {
                        objectName: "qrBook"
                        visible: page.form !== null && page.form.state === "available"
                        text: page.form && page.form.isBooking ? "Booking & Assigning..." : "Yes, Book This Table"
                        filled: true
                        tone: page.teal
                        iconName: "check"
                        busy: page.form !== null && page.form.isBooking
                        onClicked: page.form.book()
                    }
                    ActionButton {
                        objectName: "qrAccept"
                        visible: page.form !== null && page.form.state === "pending"
                        text: page.form && page.form.isAccepting ? "Accepting Order..." : "Accept Order & Assign to Me"
                        filled: true
                        tone: "#F59E0B"
                        iconName: "check"
                        busy: page.form !== null && page.form.isAccepting
                        onClicked: page.form.acceptExisting()
                    }
                    ActionButton {
                        objectName: "qrTakeOver"
                        visible: page.form !== null && page.form.state === "active"
                        text: page.form && page.form.isAccepting ? "Assigning..." : "Take Over & Assign to Me"
                        filled: true
                        tone: "#3B82F6"
                        iconName: "person"
                        busy: page.form !== null && page.form.isAccepting
                        onClicked: page.form.acceptExisting()
                    }
                    ActionButton {
                        objectName: "qrRecheck"
                        visible: page.form !== null && page.form.state === "active"
                        enabled: page.form !== null && page.form.qrToken !== ""
                        text: "Re-check Status"
                        iconName: "refresh"
                        onClicked: page.form.recheck()
                    }
                    ActionButton {
                        objectName: "qrRelease"
                        visible: page.form !== null && page.form.canRelease
                        text: "Release Table (Make Vacant)"
                        tone: "#EF4444"
                        iconName: "lock"
                        busy: page.form !== null && page.form.isReleasing
                        onClicked: page.form.release()
                    }
                    ActionButton {
                        objectName: "qrScanAnotherTable"
                        visible: page.form !== null && page.form.state === "active"
                        text: "Scan Another Table"
                        onClicked: page.form.reset()
                    }
                    ActionButton {
                        objectName: "qrCancel"
                        visible: page.form !== null && page.form.state !== "active"
                        text: "Cancel"
                        onClicked: page.form.cancel()
                    }
                }
            }
        }
    }
}
