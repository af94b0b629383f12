import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Home

// The store's branches, read live from the dashboard: a centred dialog with a footer on a tablet, a
// bottom sheet without one on a phone. A card's tap switches to its branch (the active one only
// closes the picker).
Rectangle {
    id: picker
    objectName: "branchSelectionDialog"

    property int dialogId: -1
    property bool isTablet: true
    readonly property HomeController controller: HomeScreens.controller()
    readonly property color accent: "#2563EB"
    readonly property real scale: isTablet ? 1.0 : 0.9

    implicitWidth: isTablet ? Ui.w(580) : Window.width
    readonly property real maximumHeight: Math.min(Ui.h(isTablet ? 650 : 600), Window.height * 0.9)
    implicitHeight: content.implicitHeight + content.anchors.topMargin + content.anchors.bottomMargin
    radius: Ui.r(20)
    color: "white"

    component RefreshTextButton: Button {
        id: refreshButton
        property color color: "#6B7280"
        flat: true
        text: qsTrId("refresh")
        font.pixelSize: Ui.sp(15)
        contentItem: Row {
            spacing: Ui.w(6)
            AppIcon { name: "refresh"; size: Ui.w(18); color: refreshButton.color; anchors.verticalCenter: parent.verticalCenter }
            Label {
                text: refreshButton.text
                font: refreshButton.font
                color: refreshButton.color
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        background: Rectangle { radius: Ui.r(8); color: refreshButton.down ? "#F3F4F6" : "transparent" }
    }

    component BranchCard: Rectangle {
        id: card
        property var branch: ({})
        property real scale: 1
        property color accent: "#2563EB"
        readonly property HomeController home: HomeScreens.controller()
        readonly property bool active: home !== null && home.activeBranchId === String(branch.id)

        objectName: "branchCard_" + branch.id
        readonly property string arabicName: branch.arabicName || ""
        readonly property string storeName: branch.storeName || ""
        readonly property string address: branch.address || ""
        readonly property bool showsArabic: arabicName.length > 0 && arabicName !== storeName

        implicitHeight: Math.max(Ui.h(72 * scale), cardText.implicitHeight + Ui.h(24))
        radius: Ui.r(14)
        color: active ? "#EFF6FF" : "white"
        border.width: active ? 1.8 : 1
        border.color: active ? accent : "#E5E7EB"
        Behavior on color { ColorAnimation { duration: 200 } }
        Behavior on border.color { ColorAnimation { duration: 200 } }

        // The soft shadow under the card, stronger and blue when active.
        Rectangle {
            z: -1
            anchors.fill: parent
            anchors.topMargin: Ui.h(3)
            anchors.bottomMargin: -Ui.h(3)
            radius: parent.radius
            color: card.active ? Qt.rgba(0.15, 0.39, 0.92, 0.14) : Qt.rgba(0, 0, 0, 0.04)
            Behavior on color { ColorAnimation { duration: 200 } }
        }

        Rectangle {
            id: cardTile
            anchors.left: parent.left
            anchors.leftMargin: Ui.w(12)
            anchors.verticalCenter: parent.verticalCenter
            width: Ui.w(44 * card.scale)
            height: width
            radius: Ui.r(10)
            color: card.active ? card.accent : "#F3F4F6"
            Behavior on color { ColorAnimation { duration: 200 } }
            AppIcon {
                anchors.centerIn: parent
                name: "store"
                size: parent.width * 0.55
                color: card.active ? "white" : "#4B5563"
            }
        }
        Column {
            id: cardText
            anchors.left: cardTile.right
            anchors.leftMargin: Ui.w(12)
            anchors.right: pill.left
            anchors.rightMargin: Ui.w(8)
            anchors.verticalCenter: parent.verticalCenter
            spacing: Ui.h(4)
            Row {
                width: parent.width
                spacing: Ui.w(6)
                Label {
                    id: nameLabel
                    objectName: "branchName"
                    width: card.showsArabic ? Math.min(implicitWidth, parent.width * 0.6) : Math.min(implicitWidth, parent.width)
                    text: card.storeName
                    font.pixelSize: Ui.sp(16 * card.scale)
                    font.bold: true
                    color: card.active ? card.accent : "#111827"
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Label {
                    objectName: "branchArabicName"
                    visible: card.showsArabic
                    width: Math.min(implicitWidth, parent.width - nameLabel.width - parent.spacing)
                    text: "(" + card.arabicName + ")"
                    font.pixelSize: Ui.sp(14 * card.scale)
                    color: "#6B7280"
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            Row {
                visible: card.address.length > 0
                width: parent.width
                spacing: Ui.w(4)
                AppIcon { id: pin; name: "place"; size: Ui.w(14); color: "#9CA3AF"; anchors.verticalCenter: parent.verticalCenter }
                Label {
                    objectName: "branchAddress"
                    width: parent.width - pin.width - parent.spacing
                    text: card.address
                    font.pixelSize: Ui.sp(13 * card.scale)
                    color: "#6B7280"
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }
        Rectangle {
            id: pill
            objectName: "branchPill"
            anchors.right: parent.right
            anchors.rightMargin: Ui.w(12)
            anchors.verticalCenter: parent.verticalCenter
            width: pillRow.implicitWidth + Ui.w(20)
            height: Ui.h(30 * card.scale)
            radius: height / 2
            color: card.active ? card.accent : "#F3F4F6"
            border.width: card.active ? 0 : 1
            border.color: "#D1D5DB"
            Behavior on color { ColorAnimation { duration: 200 } }
            Row {
                id: pillRow
                anchors.centerIn: parent
                spacing: Ui.w(4)
                AppIcon {
                    visible: card.active
                    name: "check"
                    size: Ui.w(14)
                    color: "white"
                    anchors.verticalCenter: parent.verticalCenter
                }
                Label {
                    text: card.active ? qsTrId("active_branch") : qsTrId("select_branch")
                    font.pixelSize: Ui.sp(12 * card.scale)
                    font.bold: card.active
                    color: card.active ? "white" : "#4B5563"
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
        TapHandler { onTapped: card.home.switchBranch(card.branch.id) }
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
            height: Math.max(headerTile.height, headerText.implicitHeight)
            Rectangle {
                id: headerTile
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: Ui.w(48 * picker.scale)
                height: width
                radius: Ui.r(12)
                color: "#DBEAFE"
                AppIcon { anchors.centerIn: parent; name: "store"; size: parent.width * 0.55; color: picker.accent }
            }
            Column {
                id: headerText
                anchors.left: headerTile.right
                anchors.leftMargin: Ui.w(12)
                anchors.right: closeButton.left
                anchors.rightMargin: Ui.w(8)
                anchors.verticalCenter: parent.verticalCenter
                spacing: Ui.h(2)
                Label {
                    width: parent.width
                    text: qsTrId("switch_branch")
                    font.pixelSize: Ui.sp(20 * picker.scale)
                    font.bold: true
                    color: "#111827"
                    elide: Text.ElideRight
                }
                Label {
                    objectName: "branchPickerSubtitle"
                    width: parent.width
                    readonly property string activeName: picker.controller ? picker.controller.activeBranchName : ""
                    text: activeName.length > 0 ? qsTrId("active_branch") + ": " + activeName
                                                : qsTrId("select_branch")
                    font.pixelSize: Ui.sp(14 * picker.scale)
                    color: "#6B7280"
                    elide: Text.ElideRight
                }
            }
            RoundButton {
                id: closeButton
                objectName: "branchPickerClose"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: Ui.w(36 * picker.scale)
                height: width
                background: Rectangle { radius: width / 2; color: "#F3F4F6" }
                contentItem: AppIcon { name: "close"; size: Ui.w(18); color: "#4B5563" }
                onClicked: Dialogs.close(picker.dialogId)
            }
        }

        Item {
            id: listArea
            readonly property bool loading: picker.controller ? picker.controller.isLoadingBranches : false
            readonly property real contentHeight: loading ? Ui.h(120)
                                                 : branchRepeater.count > 0 ? cards.implicitHeight
                                                 : emptyState.implicitHeight + Ui.h(32)
            readonly property real room: picker.maximumHeight - content.anchors.topMargin - content.anchors.bottomMargin
                                         - header.height - content.spacing
                                         - (picker.isTablet ? footer.height + content.spacing : handle.height + content.spacing)
            width: parent.width
            height: Math.max(0, Math.min(contentHeight, room))

            BusyIndicator {
                objectName: "branchPickerSpinner"
                anchors.centerIn: parent
                visible: running
                running: listArea.loading
            }

            Flickable {
                id: branchList
                objectName: "branchList"
                anchors.fill: parent
                visible: !listArea.loading && branchRepeater.count > 0
                clip: true
                contentHeight: cards.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                Column {
                    id: cards
                    width: branchList.width
                    spacing: Ui.h(10)
                    Repeater {
                        id: branchRepeater
                        model: picker.controller ? picker.controller.branches : []
                        delegate: BranchCard {
                            required property var modelData
                            width: cards.width
                            branch: modelData
                            scale: picker.scale
                            accent: picker.accent
                        }
                    }
                }
            }

            Column {
                id: emptyState
                objectName: "branchPickerEmpty"
                anchors.centerIn: parent
                width: parent.width
                spacing: Ui.h(8)
                visible: !listArea.loading && branchRepeater.count === 0
                AppIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "store"; size: Ui.w(48); color: "#9CA3AF" }
                Label {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTrId("no_branches_found")
                    font.pixelSize: Ui.sp(15)
                    color: "#6B7280"
                    wrapMode: Text.Wrap
                }
                RefreshTextButton {
                    objectName: "branchPickerEmptyRefresh"
                    anchors.horizontalCenter: parent.horizontalCenter
                    color: picker.accent
                    onClicked: picker.controller.fetchBranches()
                }
            }
        }

        Item {
            id: footer
            visible: picker.isTablet
            width: parent.width
            height: visible ? doneButton.height : 0
            RefreshTextButton {
                objectName: "branchPickerRefresh"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                color: "#6B7280"
                onClicked: picker.controller.fetchBranches()
            }
            Button {
                id: doneButton
                objectName: "branchPickerDone"
                anchors.right: parent.right
                text: qsTrId("done")
                font.pixelSize: Ui.sp(15)
                font.bold: true
                leftPadding: Ui.w(28)
                rightPadding: Ui.w(28)
                background: Rectangle { radius: Ui.r(10); color: doneButton.down ? "#1D4ED8" : picker.accent }
                contentItem: Label {
                    text: doneButton.text
                    font: doneButton.font
                    color: "white"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: Dialogs.close(picker.dialogId)
            }
        }
    }
}
