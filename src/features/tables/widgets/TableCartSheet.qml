import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Tables

// A table's server order as a bottom sheet: the header of the table as it was opened, the order's
// lines and amounts, and what can be done with it.
Pane {
    id: sheet
    objectName: "tableCartSheet"

    property int dialogId: -1
    property TableCartSheetState form

    readonly property color accent: TableStatePalette.accent(form ? form.flag : -1)
    readonly property color tint: TableStatePalette.tint(form ? form.flag : -1)

    font.family: TableDialogTheme.fontFamily
    implicitWidth: Window.width
    implicitHeight: Window.height * 0.88
    padding: 0
    background: Item {}

    Rectangle {
        id: panel
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        width: Math.min(parent.width, Ui.w(500))
        height: parent.height
        radius: Ui.r(20)
        color: "white"

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            y: Ui.h(8)
            width: Ui.w(40); height: Ui.h(4); radius: 2
            color: "#CBD5E1"
        }

        Item {
            id: head
            x: Ui.w(16)
            y: Ui.h(20)
            width: parent.width - Ui.w(32)
            height: Ui.h(60)
            Rectangle {
                id: tile
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: Ui.w(46); height: width
                radius: Ui.r(12)
                color: sheet.tint
                border.color: TableStatePalette.faded(sheet.accent, 0.2)
                AppIcon { anchors.centerIn: parent; name: "restaurant"; size: Ui.w(24); color: sheet.accent }
            }
            Column {
                anchors.left: tile.right
                anchors.leftMargin: Ui.w(10)
                anchors.right: headButtons.left
                anchors.verticalCenter: parent.verticalCenter
                spacing: Ui.h(4)
                Row {
                    spacing: Ui.w(8)
                    width: parent.width
                    Label {
                        objectName: "sheetTitle"
                        text: sheet.form ? sheet.form.title : ""
                        font.pixelSize: Ui.sp(17)
                        font.bold: true
                        elide: Text.ElideRight
                        width: Math.min(implicitWidth, parent.width - stateChip.width - Ui.w(8))
                    }
                    Rectangle {
                        id: stateChip
                        width: stateLabel.implicitWidth + Ui.w(14)
                        height: Ui.h(22)
                        radius: height / 2
                        color: sheet.tint
                        anchors.verticalCenter: parent.verticalCenter
                        Label {
                            id: stateLabel
                            objectName: "sheetState"
                            anchors.centerIn: parent
                            text: qsTrId(TableStatePalette.labelKey(sheet.form ? sheet.form.flag : -1))
                            font.pixelSize: Ui.sp(11)
                            font.bold: true
                            color: sheet.accent
                        }
                    }
                }
                Row {
                    spacing: Ui.w(8)
                    height: Ui.h(20)
                    Label {
                        objectName: "sheetOrder"
                        visible: sheet.form !== null && sheet.form.orderId !== ""
                        text: "#" + (sheet.form ? sheet.form.orderId : "")
                        font.pixelSize: Ui.sp(12)
                        color: "#7C3AED"
                    }
                    AppIcon { visible: sheet.form !== null && sheet.form.staffName !== ""; name: "person"; size: Ui.w(14); color: "#64748B"; anchors.verticalCenter: parent.verticalCenter }
                    Label {
                        objectName: "sheetStaff"
                        visible: sheet.form !== null && sheet.form.staffName !== ""
                        text: sheet.form ? sheet.form.staffName : ""
                        font.pixelSize: Ui.sp(12)
                        color: "#64748B"
                    }
                }
            }
            Row {
                id: headButtons
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                ToolButton {
                    objectName: "sheetRefresh"
                    ToolTip.text: qsTrId("refresh") === "refresh" ? "Refresh" : qsTrId("refresh")
                    ToolTip.visible: hovered
                    contentItem: AppIcon { name: "refresh"; size: Ui.w(20) }
                    onClicked: sheet.form.refresh()
                }
                ToolButton {
                    objectName: "sheetClose"
                    contentItem: AppIcon { name: "close"; size: Ui.w(20) }
                    onClicked: Dialogs.close(sheet.dialogId)
                }
            }
        }

        Rectangle { id: topRule; anchors.top: head.bottom; anchors.topMargin: Ui.h(8); width: parent.width; height: 1; color: "#E2E8F0" }

        Item {
            id: orderArea
            anchors.top: topRule.bottom
            anchors.bottom: bottomRule.top
            anchors.left: parent.left
            anchors.right: parent.right

            BusyIndicator {
                objectName: "sheetLoading"
                anchors.centerIn: parent
                visible: sheet.form !== null && sheet.form.isLoading
                running: visible
            }
            Column {
                objectName: "sheetEmpty"
                anchors.centerIn: parent
                spacing: Ui.h(10)
                visible: sheet.form !== null && !sheet.form.isLoading && sheet.form.lines.length === 0
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Ui.w(64); height: width; radius: width / 2
                    color: "#F1F5F9"
                    AppIcon { anchors.centerIn: parent; name: "cart"; size: Ui.w(30); color: "#94A3B8" }
                }
                Label { text: "No items currently in this table order"; color: "#64748B"; font.pixelSize: Ui.sp(14) }
            }
            ListView {
                objectName: "sheetLines"
                anchors.fill: parent
                anchors.margins: Ui.w(16)
                clip: true
                visible: sheet.form !== null && !sheet.form.isLoading && sheet.form.lines.length > 0
                model: sheet.form ? sheet.form.lines : []
                spacing: Ui.h(8)
                delegate: Column {
                    required property var modelData
                    width: ListView.view.width
                    spacing: Ui.h(4)
                    Item {
                        width: parent.width
                        height: Ui.h(26)
                        Rectangle {
                            id: qtyChip
                            anchors.left: parent.left
                            anchors.verticalCenter: parent.verticalCenter
                            width: qtyLabel.implicitWidth + Ui.w(12); height: Ui.h(22); radius: Ui.r(6)
                            color: "#EFF6FF"
                            Label { id: qtyLabel; objectName: "sheetLineQuantity"; anchors.centerIn: parent; text: modelData.quantity; color: "#2563EB"; font.bold: true; font.pixelSize: Ui.sp(12) }
                        }
                        Label {
                            objectName: "sheetLineName"
                            anchors.left: qtyChip.right; anchors.leftMargin: Ui.w(8)
                            anchors.right: lineTotal.left; anchors.rightMargin: Ui.w(8)
                            anchors.verticalCenter: parent.verticalCenter
                            text: modelData.name; elide: Text.ElideRight; font.pixelSize: Ui.sp(14)
                            horizontalAlignment: Text.AlignLeft
                        }
                        Label { id: lineTotal; objectName: "sheetLineTotal"; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; text: TableDialogTheme.isolated(modelData.total); font.bold: true; font.pixelSize: Ui.sp(13) }
                    }
                    Repeater {
                        model: modelData.subproducts
                        delegate: Item {
                            required property var modelData
                            width: parent.width; height: Ui.h(18)
                            Label { objectName: "sheetSubLabel"; x: Ui.w(20); text: modelData.label; color: "#64748B"; font.pixelSize: Ui.sp(12); anchors.left: parent.left; anchors.leftMargin: Ui.w(20) }
                            Label { objectName: "sheetSubAmount"; anchors.right: parent.right; text: TableDialogTheme.isolated(modelData.amount); color: "#64748B"; font.pixelSize: Ui.sp(12) }
                        }
                    }
                    Row {
                        visible: modelData.note !== ""
                        spacing: Ui.w(4)
                        AppIcon { name: "notes"; size: Ui.w(13); color: "#64748B"; anchors.verticalCenter: parent.verticalCenter }
                        Label { objectName: "sheetLineNote"; text: modelData.note; color: "#64748B"; font.italic: true; font.pixelSize: Ui.sp(12) }
                    }
                    Rectangle { width: parent.width; height: 1; color: "#F1F5F9" }
                }
            }
        }

        Rectangle { id: bottomRule; anchors.bottom: amounts.top; anchors.bottomMargin: Ui.h(8); width: parent.width; height: 1; color: "#E2E8F0" }

        Column {
            id: amounts
            anchors.bottom: actions.top
            anchors.bottomMargin: Ui.h(12)
            x: Ui.w(16)
            width: parent.width - Ui.w(32)
            spacing: Ui.h(4)
            component AmountRow: Item {
                property string key
                property string amount
                property bool strong: false
                width: parent.width; height: Ui.h(22)
                Label { anchors.left: parent.left; text: qsTrId(parent.key); font.bold: parent.strong; font.pixelSize: Ui.sp(parent.strong ? 15 : 13) }
                Label { objectName: "sheetAmount_" + parent.key; anchors.right: parent.right; text: TableDialogTheme.isolated(parent.amount); font.bold: parent.strong; color: parent.strong ? "#10B981" : "#0F172A"; font.pixelSize: Ui.sp(parent.strong ? 15 : 13) }
            }
            AmountRow { key: "subtotal"; amount: sheet.form ? sheet.form.subtotal : "" }
            AmountRow { key: "tax"; amount: sheet.form ? sheet.form.tax : "" }
            Rectangle { width: parent.width; height: 1; color: "#E2E8F0" }
            AmountRow { key: "total"; amount: sheet.form ? sheet.form.total : ""; strong: true }
        }

        component SheetButton: Button {
            id: sheetButton
            property color tone
            property bool filled: false
            property string iconName
            height: Ui.h(44)
            contentItem: Item {
                Row {
                    anchors.centerIn: parent
                    spacing: Ui.w(6)
                    AppIcon { visible: sheetButton.iconName !== ""; name: sheetButton.iconName; size: Ui.w(18); color: sheetButton.filled ? "white" : sheetButton.tone; anchors.verticalCenter: parent.verticalCenter }
                    Label { visible: sheetButton.text !== ""; text: sheetButton.text; color: sheetButton.filled ? "white" : sheetButton.tone; font.bold: true; font.pixelSize: Ui.sp(14); anchors.verticalCenter: parent.verticalCenter }
                }
            }
            background: Rectangle { radius: Ui.r(10); color: sheetButton.filled ? sheetButton.tone : "white"; border.color: sheetButton.filled ? "transparent" : sheetButton.tone }
        }

        Column {
            id: actions
            anchors.bottom: parent.bottom
            anchors.bottomMargin: Ui.h(16)
            x: Ui.w(16)
            width: parent.width - Ui.w(32)
            spacing: Ui.h(8)
            Row {
                width: parent.width
                spacing: Ui.w(8)
                SheetButton { objectName: "sheetAddItems"; width: (parent.width - Ui.w(8)) / 2; tone: "#3B82F6"; iconName: "plus"; text: qsTrId("add_items"); onClicked: sheet.form.addItems() }
                SheetButton { objectName: "sheetCheckout"; width: (parent.width - Ui.w(8)) / 2; tone: "#4F46E5"; filled: true; iconName: "pointOfSale"; text: qsTrId("checkout"); onClicked: sheet.form.checkout() }
            }
            Row {
                width: parent.width
                spacing: Ui.w(8)
                visible: sheet.form !== null && sheet.form.flag === 2
                SheetButton { objectName: "sheetAccept"; width: parent.width - Ui.w(52); tone: "#F59E0B"; filled: true; iconName: "bell"; text: qsTrId("accept_order"); onClicked: sheet.form.accept() }
                SheetButton {
                    objectName: "sheetCancelIcon"
                    width: Ui.w(44); tone: "#EF4444"; iconName: "delete"
                    ToolTip.text: qsTrId("cancel_table_order"); ToolTip.visible: hovered
                    onClicked: confirm.open()
                }
            }
            SheetButton {
                objectName: "sheetCancel"
                visible: sheet.form !== null && sheet.form.flag !== 2
                width: parent.width; tone: "#EF4444"; iconName: "delete"; text: qsTrId("cancel_table_order")
                onClicked: confirm.open()
            }
        }
    }

    Popup {
        id: confirm
        objectName: "sheetConfirm"
        parent: Overlay.overlay
        modal: true
        anchors.centerIn: parent
        width: Math.min(Ui.w(380), parent ? parent.width - Ui.w(32) : Ui.w(380))
        padding: Ui.w(20)
        background: Rectangle { radius: Ui.r(18); color: "white" }
        contentItem: Column {
            // Popups live on the window's overlay, outside the root's mirroring.
            LayoutMirroring.enabled: Translator.rightToLeft
            LayoutMirroring.childrenInherit: true
            spacing: Ui.h(12)
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Ui.w(56); height: width; radius: width / 2; color: "#FEF2F2"
                // Made anew each time the popup opens: the software scene graph of Qt 6.4 can lose a
                // shape's drawing when a closed popup, and the shapes in it, come back to the window.
                Loader {
                    anchors.centerIn: parent
                    active: confirm.visible
                    sourceComponent: AppIcon { name: "delete"; size: Ui.w(26); color: "#EF4444" }
                }
            }
            Label { anchors.horizontalCenter: parent.horizontalCenter; text: qsTrId("cancel_table_order"); font.bold: true; font.pixelSize: Ui.sp(17) }
            Label {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: "Are you sure you want to cancel this order and release the table?"
                color: "#64748B"
                font.pixelSize: Ui.sp(14)
            }
            Row {
                width: parent.width
                spacing: Ui.w(8)
                SheetButton { objectName: "sheetConfirmNo"; width: (parent.width - Ui.w(8)) / 2; tone: "#64748B"; text: "No"; onClicked: confirm.close() }
                SheetButton {
                    objectName: "sheetConfirmYes"
                    width: (parent.width - Ui.w(8)) / 2; tone: "#EF4444"; filled: true; text: "Yes, Cancel"
                    onClicked: { confirm.close(); sheet.form.cancelOrder() }
                }
            }
        }
    }
}
