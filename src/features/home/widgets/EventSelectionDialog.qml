import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Home

// Shop mode and the store's events, read live from the dashboard: the shop item, the current events,
// then the expired ones behind a toggle for users who may see them. A centred dialog with a footer
// on a tablet, a bottom sheet without one on a phone. A choice closes the picker, then switches.
Rectangle {
    id: picker
    objectName: "eventSelectionDialog"

    property int dialogId: -1
    property bool isTablet: true
    readonly property HomeController controller: HomeScreens.controller()
    readonly property bool expiredOffered: controller !== null && controller.canViewExpiredEvents
                                           && controller.expiredEvents.length > 0
    readonly property color green: "#4CAF50"
    readonly property color red: "#F44336"
    readonly property color gold: "#D4A017"

    implicitWidth: isTablet ? Ui.w(600) : Window.width
    readonly property real maximumHeight: Window.height * 0.85
    implicitHeight: content.implicitHeight + content.anchors.topMargin + content.anchors.bottomMargin
    radius: Ui.r(20)
    color: "white"

    component SelectButton: Rectangle {
        id: selectButton
        property bool selected: false
        property bool expired: false
        property color gold: "#D4A017"
        property color green: "#4CAF50"
        property color red: "#F44336"
        signal chosen()
        objectName: "selectButton"
        width: selectRow.implicitWidth + Ui.w(24)
        height: Ui.h(32)
        radius: height / 2
        color: !selected ? gold : (expired ? red : green)
        Behavior on color { ColorAnimation { duration: 200 } }
        Row {
            id: selectRow
            anchors.centerIn: parent
            spacing: Ui.w(4)
            AppIcon {
                visible: selectButton.selected
                name: "check"
                size: Ui.w(14)
                color: "white"
                anchors.verticalCenter: parent.verticalCenter
            }
            Label {
                text: selectButton.selected ? qsTrId("selected") : qsTrId("select")
                font.pixelSize: Ui.sp(13)
                font.bold: true
                color: "white"
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        TapHandler {
            enabled: !selectButton.selected
            onTapped: selectButton.chosen()
        }
    }

    component CardFrame: Rectangle {
        id: frame
        property bool selected: false
        // "shop", "current" or "expired".
        property string look: "current"
        property color green: "#4CAF50"
        default property alias content: inner.data
        // The height of what the card holds.
        property real bodyHeight: Ui.h(40)
        implicitHeight: bodyHeight + Ui.h(24)
        radius: Ui.r(14)
        border.width: selected ? 1.5 : 1
        color: look === "shop" ? (selected ? "#E8F5E9" : "white")
             : look === "expired" ? (selected ? "#FFCDD2" : "#FFEBEE")
             : (selected ? "#C8E6C9" : "#F1F8E9")
        border.color: look === "shop" ? (selected ? green : "#E5E7EB")
                    : look === "expired" ? (selected ? "#E57373" : "#FFCDD2")
                    : (selected ? green : "#C5E1A5")
        Behavior on color { ColorAnimation { duration: 200 } }
        Behavior on border.color { ColorAnimation { duration: 200 } }
        Item {
            id: inner
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: Ui.w(12)
            anchors.verticalCenter: parent.verticalCenter
            height: frame.bodyHeight
        }
    }

    component EventCard: CardFrame {
        id: eventCard
        property var event: ({})
        property int dialogId: -1
        property color red: "#F44336"
        readonly property HomeController home: HomeScreens.controller()
        readonly property bool expired: event.is_expired === true
        readonly property string dates: event.displayDateRange || ""
        objectName: "eventCard_" + event.id
        look: expired ? "expired" : "current"
        bodyHeight: Math.max(Ui.h(40), eventText.implicitHeight)
        selected: home !== null && home.activeEventId === event.id
        AppIcon {
            id: eventIcon
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            name: "calendar"
            size: Ui.w(26)
            color: eventCard.expired ? eventCard.red : eventCard.green
        }
        Column {
            id: eventText
            anchors.left: eventIcon.right
            anchors.leftMargin: Ui.w(12)
            anchors.right: eventSelect.left
            anchors.rightMargin: Ui.w(8)
            anchors.verticalCenter: parent.verticalCenter
            spacing: Ui.h(4)
            Label {
                objectName: "eventName"
                width: parent.width
                text: eventCard.event.localizedName || ""
                font.pixelSize: Ui.sp(16)
                font.bold: true
                color: "#111827"
                elide: Text.ElideRight
            }
            Label {
                objectName: "eventDates"
                visible: eventCard.dates.length > 0
                width: parent.width
                text: qsTrId("from") + " " + eventCard.dates
                font.pixelSize: Ui.sp(13)
                color: eventCard.expired ? eventCard.red : eventCard.green
                wrapMode: Text.Wrap
            }
        }
        SelectButton {
            id: eventSelect
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            selected: eventCard.selected
            expired: eventCard.expired
            onChosen: {
                // The picker closes first; the switch's notices come after it.
                const home = eventCard.home
                Dialogs.close(eventCard.dialogId)
                home.switchAccount("event", eventCard.event.id)
            }
        }
    }

    function choose(type, id) {
        const home = controller
        Dialogs.close(dialogId)
        home.switchAccount(type, id)
    }

    // A sheet's bottom corners sit on the window's edge.
    Rectangle {
        visible: !picker.isTablet
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: parent.radius
        color: parent.color
    }

    Column {
        id: content
        anchors.fill: parent
        anchors.margins: Ui.w(picker.isTablet ? 24 : 16)
        anchors.topMargin: Ui.h(picker.isTablet ? 24 : 12)
        spacing: Ui.h(16)

        Rectangle {
            id: handle
            visible: !picker.isTablet
            anchors.horizontalCenter: parent.horizontalCenter
            width: Ui.w(40)
            height: Ui.h(4)
            radius: 2
            color: "#CBD5E1"
        }

        Item {
            id: header
            width: parent.width
            height: closeButton.height
            Label {
                anchors.left: parent.left
                anchors.right: closeButton.left
                anchors.verticalCenter: parent.verticalCenter
                text: qsTrId("switch_events")
                font.pixelSize: Ui.sp(picker.isTablet ? 22 : 19)
                font.bold: true
                color: "#111827"
                elide: Text.ElideRight
            }
            RoundButton {
                id: closeButton
                objectName: "eventPickerClose"
                anchors.right: parent.right
                width: Ui.w(36)
                height: width
                background: Rectangle { radius: width / 2; color: "#F3F4F6" }
                contentItem: AppIcon { name: "close"; size: Ui.w(18); color: "#6B7280" }
                onClicked: Dialogs.close(picker.dialogId)
            }
        }

        Flickable {
            id: eventList
            objectName: "eventList"
            width: parent.width
            height: Math.max(0, Math.min(contentHeight, picker.maximumHeight - content.anchors.topMargin
                                         - content.anchors.bottomMargin - header.height - content.spacing
                                         - (picker.isTablet ? footer.height + content.spacing
                                                            : handle.height + content.spacing)))
            clip: true
            contentHeight: items.implicitHeight
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: items
                width: eventList.width
                spacing: Ui.h(10)

                CardFrame {
                    id: shopItem
                    objectName: "shopItem"
                    width: parent.width
                    look: "shop"
                    selected: picker.controller !== null && picker.controller.activeEventId === ""
                    AppIcon {
                        id: shopIcon
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        name: "store"
                        size: Ui.w(26)
                        color: shopItem.selected ? picker.green : "#9CA3AF"
                    }
                    Label {
                        anchors.left: shopIcon.right
                        anchors.leftMargin: Ui.w(12)
                        anchors.right: shopSelect.left
                        anchors.rightMargin: Ui.w(8)
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTrId("continue_to_shop")
                        font.pixelSize: Ui.sp(16)
                        font.bold: true
                        color: "#111827"
                        elide: Text.ElideRight
                    }
                    SelectButton {
                        id: shopSelect
                        objectName: "shopSelectButton"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        selected: shopItem.selected
                        onChosen: picker.choose("shop", "")
                    }
                }

                Repeater {
                    model: picker.controller ? picker.controller.activeEvents : []
                    delegate: EventCard {
                        required property var modelData
                        width: items.width
                        event: modelData
                        dialogId: picker.dialogId
                    }
                }

                Rectangle {
                    id: expiredToggle
                    objectName: "expiredToggle"
                    visible: picker.expiredOffered
                    readonly property bool shown: picker.controller !== null && picker.controller.showExpiredEvents
                    width: parent.width
                    height: Ui.h(44)
                    radius: Ui.r(10)
                    color: picker.gold
                    Row {
                        anchors.centerIn: parent
                        spacing: Ui.w(6)
                        Label {
                            objectName: "expiredToggleText"
                            text: expiredToggle.shown
                                  ? qsTrId("hide_expired_events")
                                  : qsTrId("show_expired_events") + " ("
                                    + (picker.controller ? picker.controller.expiredEvents.length : 0) + ")"
                            font.pixelSize: Ui.sp(15)
                            font.bold: true
                            color: "white"
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        AppIcon {
                            name: expiredToggle.shown ? "expandLess" : "expandMore"
                            size: Ui.w(18)
                            color: "white"
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    TapHandler { onTapped: picker.controller.toggleExpiredEvents() }
                }

                Repeater {
                    model: picker.expiredOffered && picker.controller.showExpiredEvents
                           ? picker.controller.expiredEvents : []
                    delegate: EventCard {
                        required property var modelData
                        width: items.width
                        event: modelData
                        dialogId: picker.dialogId
                    }
                }
            }
        }

        Item {
            id: footer
            visible: picker.isTablet
            width: parent.width
            height: visible ? closeFooter.height : 0
            Button {
                id: closeFooter
                objectName: "eventPickerFooterClose"
                anchors.right: parent.right
                text: qsTrId("close")
                font.pixelSize: Ui.sp(15)
                font.bold: true
                leftPadding: Ui.w(28)
                rightPadding: Ui.w(28)
                background: Rectangle { radius: Ui.r(10); color: closeFooter.down ? "#D32F2F" : picker.red }
                contentItem: Label {
                    text: closeFooter.text
                    font: closeFooter.font
                    color: "white"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: Dialogs.close(picker.dialogId)
            }
        }
    }
}
