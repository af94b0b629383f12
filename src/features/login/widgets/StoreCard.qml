import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core

// One store of the account. A tap opens it unless a store sign-in is already running.
Rectangle {
    id: card
    required property var store
    required property int index
    property bool connecting: false
    property bool busy: false
    signal chosen(int index)

    readonly property string planText: (store.pos_plan_category || "").toUpperCase()
    readonly property string roleText: {
        const role = store.role || ""
        return role.length === 0 ? "" : role.charAt(0).toUpperCase() + role.slice(1).toLowerCase()
    }

    objectName: "storeCard_" + store.slug
    radius: Ui.r(16)
    color: "white"
    border.width: connecting ? 2 : 1
    border.color: connecting ? "#2563EB" : "#E5E7EB"
    implicitHeight: Math.max(Ui.h(88), content.implicitHeight + Ui.h(32))

    Rectangle {
        // Blue-tinted glow of the card being opened.
        z: -1
        visible: card.connecting
        anchors.fill: parent
        anchors.margins: -Ui.w(4)
        radius: card.radius + Ui.r(4)
        color: "#332563EB"
    }

    Row {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: Ui.w(16)
        anchors.rightMargin: Ui.w(16)
        spacing: Ui.w(14)

        Rectangle {
            width: Ui.w(56)
            height: width
            radius: Ui.r(14)
            anchors.verticalCenter: parent.verticalCenter
            gradient: Gradient {
                GradientStop { position: 0; color: "#3B82F6" }
                GradientStop { position: 1; color: "#1D4ED8" }
            }
            AppIcon {
                anchors.centerIn: parent
                name: "store"
                color: "white"
                size: parent.width * 0.5
            }
        }

        Column {
            width: parent.width - Ui.w(56) - trailing.width - 2 * parent.spacing
            anchors.verticalCenter: parent.verticalCenter
            spacing: Ui.h(4)
            Label {
                objectName: "storeName"
                width: parent.width
                text: card.store.name
                font.pixelSize: Ui.sp(Units.tablet ? 16 : 15)
                font.bold: true
                color: "#111827"
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Label {
                width: parent.width
                text: "@" + card.store.slug
                font.pixelSize: Ui.sp(Units.tablet ? 13 : 12)
                color: "#6B7280"
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Flow {
                width: parent.width
                spacing: Ui.w(6)
                StoreBadge {
                    objectName: "planBadge"
                    visible: card.planText.length > 0
                    text: card.planText
                    color: "#DBEAFE"
                    textColor: "#1E3A8A"
                }
                StoreBadge {
                    objectName: "roleBadge"
                    visible: card.roleText.length > 0
                    text: card.roleText
                    color: "#EDE9FE"
                    textColor: "#5B21B6"
                }
                StoreBadge {
                    objectName: "activeBadge"
                    visible: card.store.status === 1
                    text: "Active"
                    color: "#DCFCE7"
                    textColor: "#166534"
                }
            }
        }

        Item {
            id: trailing
            width: Ui.w(32)
            height: width
            anchors.verticalCenter: parent.verticalCenter
            BusyIndicator {
                objectName: "connectingRing"
                anchors.centerIn: parent
                visible: card.connecting
                running: visible
                width: Ui.w(28)
                height: width
                palette.dark: "#2563EB"
            }
            Rectangle {
                visible: !card.connecting
                anchors.fill: parent
                radius: width / 2
                color: "#EFF6FF"
                AppIcon {
                    anchors.centerIn: parent
                    name: "chevronForward"
                    color: "#2563EB"
                    size: parent.width * 0.6
                }
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: if (!card.busy) card.chosen(card.index)
    }
}
