import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Tables

// One table in the overview's grid: its name, state, seats, waiter and order, and the actions that
// fit its state. It reports taps and does nothing else.
Rectangle {
    id: card
    objectName: "tableCard"

    property int flag: 0
    property string label
    property int capacity: 0
    property string staffName
    property string orderId
    property bool pending: false
    property bool hasOrder: false

    signal tapped()
    signal acceptClicked()
    signal viewBillClicked()
    signal addItemsClicked()

    readonly property color accent: TableStatePalette.accent(flag)
    readonly property color tint: TableStatePalette.tint(flag)
    readonly property string trimmedStaff: staffName.trim()
    readonly property string trimmedOrder: orderId.trim()
    // A phone's two columns leave narrow cards: their parts draw smaller so that the whole name and
    // three lines of chips fit above the actions.
    readonly property bool compact: width < Ui.w(190)
    readonly property real headerHeight: compact ? Ui.h(28) : Ui.h(36)
    readonly property real actionHeight: compact ? Ui.h(32) : Ui.h(36)
    readonly property real chipHeight: compact ? Ui.h(18) : Ui.h(24)
    readonly property real chipFont: compact ? Ui.sp(10) : Ui.sp(11)

    // The name and the badge share the header when both fit whole; otherwise the badge leads the
    // chips, and each keeps its words. A phone's narrow card never has room for both.
    readonly property bool badgeAmongChips:
        compact || nameLabel.implicitWidth + Ui.w(6) + headerBadge.naturalWidth > header.textRoom

    component StateBadge: Rectangle {
        id: badge
        objectName: "tableCardBadge"
        readonly property string text: qsTrId(TableStatePalette.labelKey(card.flag))
        // The dot, the gap after it and the padding on both sides.
        readonly property real chrome: card.compact ? Ui.w(21) : Ui.w(26)
        readonly property real naturalWidth: chrome + badgeLabel.implicitWidth
        property real room: naturalWidth
        width: Math.min(naturalWidth, room)
        height: card.chipHeight
        radius: height / 2
        color: card.tint
        border.color: TableStatePalette.faded(card.accent, 0.25)
        Row {
            anchors.centerIn: parent
            spacing: card.compact ? Ui.w(3) : Ui.w(4)
            Rectangle {
                width: card.compact ? Ui.w(5) : Ui.w(6)
                height: width
                radius: width / 2
                color: card.accent
                anchors.verticalCenter: parent.verticalCenter
            }
            Label {
                id: badgeLabel
                objectName: "tableCardBadgeText"
                text: badge.text
                width: Math.max(0, badge.width - badge.chrome)
                elide: Text.ElideRight
                font.pixelSize: card.chipFont
                font.bold: true
                color: card.accent
            }
        }
    }

    radius: Ui.r(16)
    color: "white"
    border.width: pending ? 1.6 : 1
    border.color: pending ? "#F59E0B" : hasOrder ? TableStatePalette.faded("#3B82F6", 0.35) : "#E2E8F0"

    // The shadow under the frame: amber and wider for a waiting QR order, faint otherwise.
    Rectangle {
        objectName: "tableCardShadow"
        z: -1
        anchors.fill: parent
        anchors.topMargin: card.pending ? Ui.h(4) : Ui.h(2)
        anchors.bottomMargin: card.pending ? -Ui.h(6) : -Ui.h(3)
        anchors.leftMargin: card.pending ? -Ui.w(3) : -Ui.w(1)
        anchors.rightMargin: anchors.leftMargin
        radius: card.radius + Ui.r(2)
        color: card.pending ? TableStatePalette.faded("#F59E0B", 0.16) : Qt.rgba(0, 0, 0, 0.04)
    }

    MouseArea { anchors.fill: parent; onClicked: card.tapped() }

    Column {
        anchors.fill: parent
        anchors.margins: Ui.w(12)
        spacing: card.compact ? Ui.h(4) : Ui.h(8)

        Item {
            id: header
            readonly property real textRoom: width - tile.width - nameLabel.anchors.leftMargin
            width: parent.width
            height: card.headerHeight
            Rectangle {
                id: tile
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: card.compact ? Ui.w(26) : Ui.w(34); height: width
                radius: Ui.r(10)
                color: card.tint
                border.color: TableStatePalette.faded(card.accent, 0.25)
                AppIcon { anchors.centerIn: parent; name: "table"; size: card.compact ? Ui.w(15) : Ui.w(18); color: card.accent }
            }
            Label {
                id: nameLabel
                objectName: "tableCardName"
                anchors.left: tile.right
                anchors.leftMargin: card.compact ? Ui.w(5) : Ui.w(8)
                anchors.right: card.badgeAmongChips ? parent.right : headerBadge.left
                anchors.rightMargin: card.badgeAmongChips ? 0 : Ui.w(6)
                anchors.verticalCenter: parent.verticalCenter
                text: card.label
                font.pixelSize: card.compact ? Ui.sp(13) : Ui.sp(15)
                font.bold: true
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                color: TableDialogTheme.text
            }
            StateBadge {
                id: headerBadge
                visible: !card.badgeAmongChips
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                room: header.textRoom
            }
        }

        Flow {
            id: chips
            objectName: "tableCardChips"
            width: parent.width
            spacing: card.compact ? Ui.w(3) : Ui.w(6)
            component InfoChip: Rectangle {
                id: chip
                property string icon
                property string text
                property color tone
                // The most the chip may take; its text is cut to fit.
                property real room: card.width - Ui.w(24)
                // The icon, the gap after it and the padding on both sides.
                readonly property real chrome: card.compact ? Ui.w(24) : Ui.w(29)
                width: Math.min(chrome + chipText.implicitWidth, room)
                height: card.chipHeight
                radius: Ui.r(8)
                color: TableStatePalette.faded(tone, 0.08)
                Row {
                    id: chipRow
                    anchors.verticalCenter: parent.verticalCenter
                    x: card.compact ? Ui.w(5) : Ui.w(6)
                    spacing: card.compact ? Ui.w(3) : Ui.w(4)
                    AppIcon {
                        name: chip.icon
                        size: card.compact ? Ui.w(11) : Ui.w(13)
                        color: chip.tone
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Label {
                        id: chipText
                        objectName: "tableCardChipText"
                        text: chip.text
                        width: Math.max(0, chip.width - chip.chrome)
                        elide: Text.ElideRight
                        font.pixelSize: card.chipFont
                        color: chip.tone
                    }
                }
            }
            StateBadge { visible: card.badgeAmongChips; room: card.width - Ui.w(24) }
            InfoChip { objectName: "tableCardSeats"; icon: "person"; tone: "#64748B"; text: card.capacity + " " + qsTrId("seats") }
            InfoChip {
                objectName: "tableCardWaiter"
                visible: card.trimmedStaff !== ""
                icon: "person"
                tone: "#2563EB"
                text: card.trimmedStaff
            }
            InfoChip { objectName: "tableCardOrder"; visible: card.trimmedOrder !== ""; icon: "receipt"; tone: "#7C3AED"; text: "#" + card.trimmedOrder }
        }
    }

    component CardButton: Button {
        id: button
        property color tone
        property color textTone: tone
        property bool filled: false
        property string iconName
        height: card.actionHeight
        contentItem: Item {
            Row {
                anchors.centerIn: parent
                spacing: Ui.w(6)
                AppIcon { visible: button.iconName !== ""; name: button.iconName; size: Ui.w(16); color: button.filled ? "white" : button.textTone; anchors.verticalCenter: parent.verticalCenter }
                Label { visible: button.text !== ""; text: button.text; font.pixelSize: Ui.sp(12); font.bold: true; color: button.filled ? "white" : button.textTone; anchors.verticalCenter: parent.verticalCenter }
            }
        }
        background: Rectangle {
            radius: Ui.r(10)
            color: button.filled ? button.tone : "transparent"
            border.color: button.filled ? "transparent" : button.tone
        }
    }

    Item {
        objectName: "tableCardActions"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Ui.w(12)
        height: card.actionHeight

        CardButton {
            objectName: "tableCardAccept"
            visible: card.pending
            width: parent.width
            filled: true
            tone: "#F59E0B"
            iconName: "bell"
            text: qsTrId("accept_order")
            onClicked: card.acceptClicked()
        }
        CardButton {
            objectName: "tableCardViewBill"
            visible: !card.pending && card.hasOrder
            anchors.left: parent.left
            anchors.right: smallAdd.left
            anchors.rightMargin: Ui.w(6)
            tone: "#3B82F6"
            textTone: "#2563EB"
            text: qsTrId("view_bill")
            onClicked: card.viewBillClicked()
        }
        Button {
            id: smallAdd
            objectName: "tableCardSmallAdd"
            visible: !card.pending && card.hasOrder
            anchors.right: parent.right
            width: card.actionHeight; height: width
            ToolTip.text: qsTrId("add_items")
            ToolTip.visible: hovered
            contentItem: Item { AppIcon { anchors.centerIn: parent; name: "cartPlus"; size: Ui.w(16); color: "#2563EB" } }
            background: Rectangle { radius: Ui.r(10); color: "#EFF6FF"; border.color: "#BFDBFE" }
            onClicked: card.addItemsClicked()
        }
        CardButton {
            objectName: "tableCardAddItems"
            visible: !card.pending && !card.hasOrder
            width: parent.width
            tone: "#10B981"
            textTone: "#059669"
            iconName: "cartPlus"
            text: qsTrId("add_items")
            onClicked: card.addItemsClicked()
        }
    }
}
