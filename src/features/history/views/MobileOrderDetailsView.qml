import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core
import Valdrin.History

// A past order's details as a phone page, the order's list row being the route's argument: header
// with status, notes, lines, totals and payment over a fixed bar of Delete, Print and Close.
Page {
    id: page
    objectName: "mobileOrderDetailsView"

    property var order: null
    readonly property bool hasOrder: order !== null && order !== undefined && typeof order === "object"
                                     && order.uniqueId !== undefined
    readonly property HistoryController controller: HistoryScreens.controller()
    readonly property PermissionService permissions: CoreServices.permissions()
    readonly property var details: controller ? controller.orderDetails : null
    readonly property var lines: details && details.items ? details.items : []
    readonly property bool draft: hasOrder && order.isDraft === "1"
    readonly property bool archived: hasOrder && order.isArchived === true

    Component.onCompleted: if (order === null) order = Navigator.arguments

    background: Rectangle { color: "white" }

    header: ToolBar {
        height: Ui.h(56)
        background: Rectangle { color: "white" }
        ToolButton {
            objectName: "closeIcon"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            contentItem: AppIcon { name: "close"; size: Ui.w(22) }
            onClicked: Navigator.pop()
        }
        Label {
            objectName: "detailsTitle"
            anchors.centerIn: parent
            text: qsTrId("order_details")
            font.pixelSize: Ui.sp(18)
            font.bold: true
            color: "#0F172A"
        }
    }

    Label {
        objectName: "noOrderText"
        anchors.centerIn: parent
        visible: !page.hasOrder
        text: qsTrId("error_no_item_data")
        color: "#64748B"
    }

    Flickable {
        id: body
        visible: page.hasOrder
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: actionBar.top
        contentWidth: width
        contentHeight: sections.implicitHeight + Ui.h(24)
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: sections
            width: body.width
            spacing: 0

            ColumnLayout {
                objectName: "detailsHeader"
                Layout.fillWidth: true
                Layout.margins: Ui.w(16)
                spacing: Ui.h(6)
                Label {
                    objectName: "detailsOrderId"
                    Layout.fillWidth: true
                    text: qsTrId("order_id_label") + ": #" + (page.hasOrder ? page.order.uniqueId : "")
                    font.bold: true
                    font.pixelSize: Ui.sp(15)
                    color: "#0F172A"
                    horizontalAlignment: Text.AlignLeft
                }
                Label {
                    objectName: "detailsDate"
                    Layout.fillWidth: true
                    text: qsTrId("date_and_time") + ": " + AppUtils.formatDateTimeForDisplay(page.hasOrder ? page.order.createdAt || "" : "")
                    font.pixelSize: Ui.sp(12)
                    color: "#64748B"
                    horizontalAlignment: Text.AlignLeft
                }
                Rectangle {
                    implicitWidth: statusText.implicitWidth + Ui.w(16)
                    implicitHeight: Ui.h(24)
                    radius: height / 2
                    color: "#DCFCE7"
                    Label {
                        id: statusText
                        objectName: "statusText"
                        anchors.centerIn: parent
                        text: HistoryScreens.statusText(page.hasOrder ? page.order.orderStatus || "" : "")
                        color: "#16A34A"
                        font.bold: true
                        font.pixelSize: Ui.sp(11)
                    }
                }
            }
            OrderNotesBox {
                Layout.fillWidth: true
                Layout.leftMargin: Ui.w(16)
                Layout.rightMargin: Ui.w(16)
                Layout.bottomMargin: visible ? Ui.h(12) : 0
                note: page.details ? HistoryScreens.visibleNote(page.details.orderNotes) : ""
            }
            HistorySectionDivider {}

            ColumnLayout {
                Layout.fillWidth: true
                Layout.margins: Ui.w(16)
                spacing: Ui.h(8)
                Label {
                    objectName: "linesHeading"
                    visible: page.lines.length > 0 && !linesSpinner.visible
                    text: Translator.fill(qsTrId("items_count"), { count: page.lines.length })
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
                    visible: page.controller !== null && page.controller.isLoadingDetails
                    running: visible
                }
                Label {
                    objectName: "noItems"
                    Layout.fillWidth: true
                    visible: !linesSpinner.visible && page.lines.length === 0
                    text: qsTrId("no_items_found")
                    color: "#94A3B8"
                    horizontalAlignment: Text.AlignHCenter
                }
                // A positioner, not a layout: each row's height follows its wrapped texts at once.
                Column {
                    id: lineRows
                    Layout.fillWidth: true
                    spacing: Ui.h(8)
                    Repeater {
                        model: linesSpinner.visible ? [] : page.lines
                        delegate: OrderItemRow {
                            required property var modelData
                            required property int index
                            width: lineRows.width
                            line: modelData
                            order: page.order
                            last: index === page.lines.length - 1
                        }
                    }
                }
            }
            HistorySectionDivider { visible: totals.visible }

            ColumnLayout {
                id: totals
                objectName: "totalsSection"
                visible: page.details !== null && page.details !== undefined
                Layout.fillWidth: true
                Layout.margins: Ui.w(16)
                spacing: Ui.h(6)
                TotalsRow {
                    objectName: "subtotalRow"
                    label: qsTrId("subtotal")
                    value: page.details ? HistoryScreens.money(page.details.subtotal) : ""
                }
                TotalsRow {
                    objectName: "discountRow"
                    visible: page.details !== null && page.details !== undefined && page.details.discount > 0
                    label: qsTrId("discount")
                    value: page.details ? "- " + HistoryScreens.money(page.details.discount) : ""
                    tint: "#DC2626"
                }
                TotalsRow {
                    objectName: "deliveryRow"
                    visible: page.details !== null && page.details !== undefined && page.details.deliveryAmount > 0
                    label: qsTrId("delivery_charges")
                    value: page.details ? HistoryScreens.money(page.details.deliveryAmount) : ""
                }
                TotalsRow {
                    objectName: "totalRow"
                    label: qsTrId("total_amount")
                    value: page.details ? HistoryScreens.money(page.details.totalAmount) : ""
                    strong: true
                    valueColor: "#2563EB"
                }
            }
            HistorySectionDivider {}

            OrderPaymentRows {
                Layout.fillWidth: true
                Layout.margins: Ui.w(16)
                order: page.hasOrder ? page.order : ({})
            }
        }
    }

    RowLayout {
        id: actionBar
        objectName: "actionBar"
        visible: page.hasOrder
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Ui.w(12)
        height: visible ? Ui.h(64) : 0
        spacing: Ui.w(8)
        DetailsActionButton {
            objectName: "deleteButton"
            visible: !page.archived
            iconName: "delete"
            text: qsTrId("delete")
            ground: "#FEE2E2"
            tint: "#DC2626"
            onClicked: if (page.controller) page.controller.deleteOrder(page.order.uniqueId)
        }
        DetailsActionButton {
            objectName: "printButton"
            readonly property bool active: !page.draft
            visible: page.permissions ? page.permissions.hasPermission(39) : true
            iconName: "printer"
            text: qsTrId("print")
            ground: active ? "#F97316" : "#E2E8F0"
            tint: active ? "white" : "#94A3B8"
            onClicked: if (active && page.controller) page.controller.printOrderReceipt(page.order.uniqueId)
        }
        DetailsActionButton {
            objectName: "closeButton"
            iconName: "checkCircle"
            text: qsTrId("close")
            ground: "#2563EB"
            tint: "white"
            onClicked: Navigator.pop()
        }
    }
}
