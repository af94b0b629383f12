import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core
import Valdrin.History

// A past order's details as a dialog on wide screens: header, notes, lines, totals, payment, and
// Delete, Print and Close.
Rectangle {
    id: dialog
    objectName: "tabletOrderDetailsView"

    property int dialogId: -1
    property var order: ({})

    readonly property HistoryController controller: HistoryScreens.controller()
    readonly property PermissionService permissions: CoreServices.permissions()
    readonly property var details: controller ? controller.orderDetails : null
    readonly property var lines: details && details.items ? details.items : []
    readonly property bool draft: order.isDraft === "1"
    readonly property bool archived: order.isArchived === true
    readonly property real screenHeight: Window.window ? Window.window.height : 800

    implicitWidth: Ui.w(820) > 820 ? 820 : Ui.w(820)
    implicitHeight: Math.min(column.implicitHeight, screenHeight * 0.9)
    radius: Ui.r(16)
    color: "white"

    function close() { Dialogs.close(dialog.dialogId) }

    ColumnLayout {
        id: column
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: Ui.w(20)
            Label {
                objectName: "detailsTitle"
                Layout.fillWidth: true
                text: qsTrId("order_details")
                font.pixelSize: Ui.sp(18)
                font.bold: true
                color: "#0F172A"
                horizontalAlignment: Text.AlignLeft
            }
            AbstractButton {
                objectName: "closeIcon"
                implicitWidth: Ui.r(32)
                implicitHeight: Ui.r(32)
                contentItem: AppIcon { name: "close"; size: Ui.r(20); color: "#64748B" }
                onClicked: dialog.close()
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: "#E2E8F0" }

        Flickable {
            id: body
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: sections.implicitHeight + Ui.h(40)
            contentWidth: width
            contentHeight: sections.implicitHeight + Ui.h(40)
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            ColumnLayout {
                id: sections
                x: Ui.w(20)
                y: Ui.h(20)
                width: body.width - Ui.w(40)
                spacing: Ui.h(16)

                Rectangle {
                    objectName: "detailsHeader"
                    Layout.fillWidth: true
                    implicitHeight: Ui.h(72)
                    radius: Ui.r(12)
                    color: "#F8FAFC"
                    border.color: "#E2E8F0"
                    RowLayout {
                        anchors.fill: parent
                        anchors.margins: Ui.w(16)
                        spacing: Ui.w(12)
                        AppIcon { name: "calendar"; size: Ui.r(24); color: "#2563EB" }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: Ui.h(2)
                            Label {
                                Layout.fillWidth: true
                                horizontalAlignment: Text.AlignLeft
                                text: qsTrId("date_and_time")
                                font.pixelSize: Ui.sp(11)
                                color: "#94A3B8"
                            }
                            Label {
                                objectName: "detailsDate"
                                Layout.fillWidth: true
                                horizontalAlignment: Text.AlignLeft
                                text: AppUtils.formatDateTimeForDisplay(dialog.order.createdAt || "")
                                font.pixelSize: Ui.sp(14)
                                font.bold: true
                                color: "#0F172A"
                            }
                        }
                        ColumnLayout {
                            spacing: Ui.h(2)
                            Label {
                                Layout.alignment: Qt.AlignRight
                                text: qsTrId("order_id_label")
                                font.pixelSize: Ui.sp(11)
                                color: "#94A3B8"
                            }
                            Label {
                                objectName: "detailsOrderId"
                                Layout.alignment: Qt.AlignRight
                                text: "#" + (dialog.order.uniqueId || "")
                                font.pixelSize: Ui.sp(14)
                                font.bold: true
                                color: "#2563EB"
                            }
                        }
                    }
                }

                OrderNotesBox {
                    Layout.fillWidth: true
                    note: dialog.details ? HistoryScreens.visibleNote(dialog.details.orderNotes) : ""
                }

                Label {
                    text: qsTrId("items_summary")
                    font.bold: true
                    font.pixelSize: Ui.sp(15)
                    color: "#0F172A"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignLeft
                }
                BusyIndicator {
                    id: linesSpinner
                    objectName: "linesSpinner"
                    Layout.alignment: Qt.AlignHCenter
                    visible: dialog.controller !== null && dialog.controller.isLoadingDetails
                    running: visible
                }
                Label {
                    objectName: "noItems"
                    Layout.fillWidth: true
                    visible: !linesSpinner.visible && dialog.lines.length === 0
                    text: qsTrId("no_items_found")
                    color: "#94A3B8"
                    horizontalAlignment: Text.AlignHCenter
                }
                // A positioner, not a layout: each card's height follows its wrapped texts at once.
                Column {
                    id: lineCards
                    Layout.fillWidth: true
                    spacing: Ui.h(12)
                    Repeater {
                        model: linesSpinner.visible ? [] : dialog.lines
                        delegate: OrderItemCard {
                            required property var modelData
                            width: lineCards.width
                            line: modelData
                            order: dialog.order
                        }
                    }
                }

                ColumnLayout {
                    objectName: "totalsSection"
                    visible: dialog.details !== null && dialog.details !== undefined
                    Layout.alignment: Qt.AlignRight
                    Layout.preferredWidth: Ui.w(320)
                    spacing: Ui.h(6)
                    TotalsRow {
                        objectName: "subtotalRow"
                        label: qsTrId("subtotal_label")
                        value: dialog.details ? HistoryScreens.money(dialog.details.subtotal) : ""
                    }
                    TotalsRow {
                        objectName: "discountRow"
                        visible: dialog.details !== null && dialog.details !== undefined && dialog.details.discount > 0
                        label: qsTrId("discount")
                        value: dialog.details ? "- " + HistoryScreens.money(dialog.details.discount) : ""
                        tint: "#DC2626"
                    }
                    TotalsRow {
                        objectName: "deliveryRow"
                        visible: dialog.details !== null && dialog.details !== undefined && dialog.details.deliveryAmount > 0
                        label: qsTrId("delivery_charges")
                        value: dialog.details ? HistoryScreens.money(dialog.details.deliveryAmount) : ""
                    }
                    TotalsRow {
                        objectName: "totalRow"
                        label: qsTrId("total_amount_label")
                        value: dialog.details ? HistoryScreens.money(dialog.details.totalAmount) : ""
                        strong: true
                        valueSize: Ui.sp(20)
                    }
                }

                OrderPaymentRows {
                    Layout.fillWidth: true
                    order: dialog.order
                }
            }
        }

        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: "#E2E8F0" }
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: Ui.w(16)
            spacing: Ui.w(10)
            Button {
                id: deleteButton
                objectName: "deleteButton"
                visible: !dialog.archived
                implicitHeight: Ui.h(42)
                onClicked: if (dialog.controller) dialog.controller.deleteOrder(dialog.order.uniqueId)
                background: Rectangle { radius: Ui.r(10); color: "white"; border.color: "#DC2626" }
                contentItem: Row {
                    spacing: Ui.w(6)
                    AppIcon { name: "delete"; size: Ui.sp(16); color: "#DC2626"; anchors.verticalCenter: parent.verticalCenter }
                    Label {
                        text: qsTrId("delete_order")
                        color: "#DC2626"
                        font.bold: true
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
            Item { Layout.fillWidth: true }
            Button {
                id: printButton
                objectName: "printButton"
                readonly property bool active: !dialog.draft
                visible: dialog.permissions ? dialog.permissions.hasPermission(39) : true
                implicitHeight: Ui.h(42)
                onClicked: if (active && dialog.controller) dialog.controller.printOrderReceipt(dialog.order.uniqueId)
                background: Rectangle { radius: Ui.r(10); color: printButton.active ? "#F97316" : "#E2E8F0" }
                contentItem: Row {
                    spacing: Ui.w(6)
                    AppIcon {
                        name: "printer"
                        size: Ui.sp(16)
                        color: printButton.active ? "white" : "#94A3B8"
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Label {
                        text: qsTrId("print_receipt")
                        color: printButton.active ? "white" : "#94A3B8"
                        font.bold: true
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
            Button {
                id: closeButton
                objectName: "closeButton"
                implicitHeight: Ui.h(42)
                onClicked: dialog.close()
                background: Rectangle { radius: Ui.r(10); color: "#1E293B" }
                contentItem: Label {
                    text: qsTrId("close")
                    color: "white"
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }
}
