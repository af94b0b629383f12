import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Tables

// Accepting a customer's QR order: the table, the staff member who takes it, and the accept button.
Pane {
    id: dialog
    objectName: "acceptOrderDialog"

    property int dialogId: -1
    property AcceptOrderDialogState form

    font.family: TableDialogTheme.fontFamily
    implicitWidth: Math.min(Ui.w(420), 420)
    padding: Ui.w(20)
    background: Rectangle { radius: Ui.r(20); color: "white" }

    Column {
        width: parent.width
        spacing: Ui.h(14)

        TableDialogHeader {
            width: parent.width
            icon: "bell"
            title: qsTrId("accept_order")
            subtitle: "Assign staff or cashier to proceed"
            onCloseRequested: Dialogs.close(dialog.dialogId)
        }

        Rectangle {
            width: parent.width
            height: Ui.h(44)
            radius: Ui.r(10)
            color: TableDialogTheme.strip
            border.color: TableDialogTheme.border
            AppIcon {
                id: tableIcon
                anchors.left: parent.left
                anchors.leftMargin: Ui.w(12)
                anchors.verticalCenter: parent.verticalCenter
                name: "table"
                size: Ui.w(20)
                color: TableDialogTheme.mutedText
            }
            Label {
                objectName: "acceptTableLabel"
                anchors.left: tableIcon.right
                anchors.leftMargin: Ui.w(8)
                anchors.right: orderLabel.left
                anchors.verticalCenter: parent.verticalCenter
                text: dialog.form ? dialog.form.tableLabel : ""
                font.pixelSize: Ui.sp(14)
                font.bold: true
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                color: TableDialogTheme.text
            }
            Label {
                id: orderLabel
                objectName: "acceptOrderChip"
                anchors.right: parent.right
                anchors.rightMargin: Ui.w(12)
                anchors.verticalCenter: parent.verticalCenter
                text: TableDialogTheme.isolated(dialog.form ? dialog.form.orderChip : "")
                font.pixelSize: Ui.sp(13)
                color: TableDialogTheme.mutedText
            }
        }

        Item {
            width: parent.width
            height: Ui.h(24)
            Label {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: qsTrId("assign_waiter")
                font.pixelSize: Ui.sp(14)
                font.bold: true
                color: TableDialogTheme.text
            }
            Rectangle {
                objectName: "acceptStaffCount"
                visible: dialog.form !== null && !dialog.form.isLoading && dialog.form.cashiers.length > 0
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: countLabel.implicitWidth + Ui.w(16)
                height: Ui.h(22)
                radius: height / 2
                color: TableDialogTheme.paleSuccess
                Label {
                    id: countLabel
                    anchors.centerIn: parent
                    text: (dialog.form ? dialog.form.cashiers.length : 0) + " staff"
                    font.pixelSize: Ui.sp(11)
                    color: TableDialogTheme.success
                }
            }
        }

        Item {
            width: parent.width
            height: Ui.h(52)

            Row {
                objectName: "acceptLoading"
                visible: dialog.form !== null && dialog.form.isLoading
                anchors.verticalCenter: parent.verticalCenter
                spacing: Ui.w(10)
                BusyIndicator { width: Ui.w(24); height: width; running: parent.visible }
                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Loading cashiers..."
                    font.pixelSize: Ui.sp(13)
                    color: TableDialogTheme.mutedText
                }
            }

            Rectangle {
                objectName: "acceptError"
                visible: dialog.form !== null && !dialog.form.isLoading && dialog.form.error.length > 0
                anchors.fill: parent
                radius: Ui.r(10)
                color: TableDialogTheme.paleError
                border.color: TableDialogTheme.error
                AppIcon {
                    id: errorIcon
                    anchors.left: parent.left
                    anchors.leftMargin: Ui.w(10)
                    anchors.verticalCenter: parent.verticalCenter
                    name: "error"
                    size: Ui.w(20)
                    color: TableDialogTheme.error
                }
                Label {
                    anchors.left: errorIcon.right
                    anchors.leftMargin: Ui.w(8)
                    anchors.right: retry.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: dialog.form ? dialog.form.error : ""
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideRight
                    color: TableDialogTheme.error
                    font.pixelSize: Ui.sp(13)
                }
                ToolButton {
                    id: retry
                    objectName: "acceptRetry"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    contentItem: AppIcon { name: "refresh"; size: Ui.w(18); color: TableDialogTheme.error }
                    onClicked: dialog.form.load()
                }
            }

            ComboBox {
                id: staffChoice
                objectName: "acceptStaffChoice"
                visible: dialog.form !== null && !dialog.form.isLoading && dialog.form.error.length === 0
                anchors.fill: parent
                model: dialog.form ? dialog.form.cashiers : []
                textRole: "name"
                currentIndex: dialog.form ? dialog.form.selectedIndex : -1
                font.pixelSize: Ui.sp(14)
                onActivated: index => dialog.form.select(index)
                background: Rectangle { radius: Ui.r(10); color: "white"; border.color: TableDialogTheme.border }
                contentItem: Row {
                    leftPadding: Ui.w(12)
                    spacing: Ui.w(8)
                    AppIcon { name: "person"; size: Ui.w(18); color: TableDialogTheme.mutedText; anchors.verticalCenter: parent.verticalCenter }
                    Label {
                        objectName: "acceptChosenStaff"
                        width: staffChoice.width - Ui.w(80)
                        anchors.verticalCenter: parent.verticalCenter
                        text: staffChoice.displayText
                        horizontalAlignment: Text.AlignLeft
                        elide: Text.ElideRight
                        color: TableDialogTheme.text
                    }
                }
                delegate: ItemDelegate {
                    required property var modelData
                    required property int index
                    width: staffChoice.width
                    contentItem: Row {
                        spacing: Ui.w(8)
                        AppIcon { name: "person"; size: Ui.w(16); color: TableDialogTheme.mutedText; anchors.verticalCenter: parent.verticalCenter }
                        Label {
                            width: staffChoice.width - Ui.w(60)
                            text: modelData.name
                            horizontalAlignment: Text.AlignLeft
                            elide: Text.ElideRight
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
            }
        }

        Row {
            width: parent.width
            height: Ui.h(48)
            spacing: Ui.w(12)
            Button {
                objectName: "acceptCancel"
                width: (parent.width - parent.spacing) / 3
                height: parent.height
                text: "Cancel"
                background: Rectangle { radius: Ui.r(12); color: "white"; border.color: TableDialogTheme.border }
                onClicked: Dialogs.close(dialog.dialogId)
            }
            Button {
                objectName: "acceptButton"
                width: (parent.width - parent.spacing) * 2 / 3
                height: parent.height
                enabled: dialog.form !== null && dialog.form.canAccept
                background: Rectangle {
                    radius: Ui.r(12)
                    color: TableDialogTheme.success
                    opacity: parent.enabled || (dialog.form && dialog.form.isAccepting) ? 1 : 0.5
                }
                contentItem: Item {
                    BusyIndicator {
                        anchors.centerIn: parent
                        visible: dialog.form !== null && dialog.form.isAccepting
                        running: visible
                        width: Ui.w(22)
                        height: width
                        palette.dark: "white"
                    }
                    Row {
                        anchors.centerIn: parent
                        visible: !(dialog.form && dialog.form.isAccepting)
                        spacing: Ui.w(8)
                        AppIcon { name: "check"; size: Ui.w(18); color: "white"; anchors.verticalCenter: parent.verticalCenter }
                        Label {
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTrId("accept_order")
                            color: "white"
                            font.bold: true
                            font.pixelSize: Ui.sp(14)
                        }
                    }
                }
                onClicked: dialog.form.accept()
            }
        }
    }
}
