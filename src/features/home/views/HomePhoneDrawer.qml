import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Order

// The phone frame's drawer: the header, the sections the user may open, the account actions (events,
// branch, products, settings, language), then the store switch and sign-out pinned at the bottom.
Drawer {
    id: drawer
    objectName: "homePhoneDrawer"
    required property OrderController order
    width: Math.min(Ui.w(300), parent ? parent.width * 0.85 : Ui.w(300))
    height: parent ? parent.height : 0
    edge: Translator.rightToLeft ? Qt.RightEdge : Qt.LeftEdge
    padding: 0
    background: Rectangle { color: "white" }

    AppDrawerModel { id: entries }

    component NavTile: ItemDelegate {
        id: tile
        property string iconName
        property string label
        property bool isSelected: false
        width: parent ? parent.width : 0
        height: visible ? Ui.h(48) : 0
        leftPadding: Ui.w(20)
        rightPadding: Ui.w(16)
        background: Rectangle {
            color: tile.isSelected ? "#EFF4FF" : tile.down ? "#F3F4F6" : "transparent"
            Rectangle {
                visible: tile.isSelected
                width: Ui.w(4)
                height: parent.height * 0.6
                radius: width / 2
                anchors.verticalCenter: parent.verticalCenter
                x: Translator.rightToLeft ? 0 : parent.width - width
                color: "#2563EB"
            }
        }
        contentItem: Row {
            spacing: Ui.w(16)
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: tile.iconName
                size: Ui.w(22)
                color: tile.isSelected ? "#2563EB" : "#4B5563"
            }
            Label {
                objectName: "drawerEntryLabel"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - Ui.w(38)
                text: tile.label
                color: tile.isSelected ? "#2563EB" : "#1F2937"
                font.pixelSize: Ui.sp(14)
                font.weight: tile.isSelected ? Font.DemiBold : Font.Normal
                // A long entry ("Switch Branch (Main branch)") takes a second line of its 48.
                wrapMode: Text.Wrap
                maximumLineCount: 2
                lineHeight: 0.9
                elide: Text.ElideRight
            }
        }
    }

    component ActionTile: NavTile {
        isSelected: false
    }

    component PinnedButton: Button {
        id: pinned
        property string iconName
        property color tone
        x: Ui.w(16)
        width: parent ? parent.width - Ui.w(32) : 0
        height: visible ? Ui.h(44) : 0
        background: Rectangle { radius: Ui.r(10); color: Qt.rgba(pinned.tone.r, pinned.tone.g, pinned.tone.b, 0.1) }
        contentItem: Item {
            Row {
                anchors.centerIn: parent
                spacing: Ui.w(10)
                AppIcon { name: pinned.iconName; size: Ui.w(20); color: pinned.tone; anchors.verticalCenter: parent.verticalCenter }
                Label { text: pinned.text; color: pinned.tone; font.pixelSize: Ui.sp(14); font.bold: true; anchors.verticalCenter: parent.verticalCenter }
            }
        }
    }

    // Built anew at each opening: Qt 6.4's software scene graph can crash redrawing an icon that comes
    // back with a drawer closed before.
    contentItem: Loader {
        active: drawer.visible
        sourceComponent: content
    }

    Component {
        id: content
        Item {
            LayoutMirroring.enabled: Translator.rightToLeft
            LayoutMirroring.childrenInherit: true
            DrawerHeader {
                id: header
                width: parent.width
                z: 1
                model: entries
            }
            Flickable {
                objectName: "homePhoneDrawerList"
                anchors.top: header.bottom
                anchors.topMargin: Ui.h(8)
                anchors.bottom: pinnedButtons.top
                width: parent.width
                clip: true
                contentHeight: list.height
                // Shown while the entries run past the fold: a mouse can drag it, and it tells that more
                // entries lie below.
                ScrollBar.vertical: ScrollBar {
                    objectName: "homePhoneDrawerScrollBar"
                    policy: size < 1 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                }
                Column {
                    id: list
                    width: parent.width
                    Repeater {
                        model: entries.sections
                        delegate: NavTile {
                            required property var modelData
                            objectName: "drawerEntry_" + modelData.tab
                            iconName: modelData.selected ? modelData.activeIcon : modelData.icon
                            label: modelData.label
                            isSelected: modelData.selected
                            onClicked: {
                                // The entry goes with the rebuilt list once the tab changes.
                                const shown = drawer
                                entries.openSection(modelData.tab)
                                shown.close()
                            }
                        }
                    }
                    Item {
                        width: parent.width
                        height: Ui.h(13)
                        Rectangle { anchors.centerIn: parent; width: parent.width; height: 1; color: "#E5E7EB" }
                    }
                    ActionTile {
                        objectName: "drawerSwitchEvents"
                        visible: entries.showsSwitchEvents
                        iconName: "switchAccount"
                        label: qsTrId("switch_account")
                        onClicked: {
                            drawer.close()
                            entries.switchEvents(false)
                        }
                    }
                    ActionTile {
                        objectName: "drawerSwitchBranch"
                        iconName: "store"
                        label: entries.switchBranchLabel
                        onClicked: {
                            drawer.close()
                            entries.switchBranch()
                        }
                    }
                    ActionTile {
                        objectName: "drawerRefreshProducts"
                        iconName: "refresh"
                        label: qsTrId("refresh_products")
                        onClicked: {
                            drawer.close()
                            OrderScreens.refreshProducts()
                        }
                    }
                    ActionTile {
                        objectName: "drawerSettings"
                        iconName: "settings"
                        label: qsTrId("settings")
                        onClicked: {
                            drawer.close()
                            Dialogs.openBottomSheet("qrc:/Valdrin/Core/widgets/SettingsBottomSheet.qml")
                        }
                    }
                    ActionTile {
                        objectName: "drawerLanguage"
                        iconName: "globe"
                        label: entries.languageLabel
                        onClicked: {
                            drawer.close()
                            if (drawer.order)
                                drawer.order.switchLanguage()
                        }
                    }
                }
            }
            // Opaque and above the list: the software renderer does not clip the list inside a drawer.
            Rectangle {
                id: pinnedButtons
                anchors.bottom: parent.bottom
                width: parent.width
                height: pinnedButtonsColumn.height
                z: 1
                color: "white"
                Column {
                    id: pinnedButtonsColumn
                    width: parent.width
                    topPadding: Ui.h(8)
                    bottomPadding: Ui.h(16)
                    spacing: Ui.h(8)
                    PinnedButton {
                        objectName: "drawerSwitchStore"
                        visible: entries.showsSwitchStore
                        iconName: "storeDirectory"
                        tone: "#2563EB"
                        text: qsTrId("switch_store")
                        onClicked: {
                            drawer.close()
                            AppUtils.showSwitchStoreDialog()
                        }
                    }
                    PinnedButton {
                        objectName: "drawerLogout"
                        iconName: "logout"
                        tone: "#DC2626"
                        text: qsTrId("logout")
                        onClicked: {
                            drawer.close()
                            AppUtils.showLogoutDialog()
                        }
                    }
                }
            }
        }
    }
}
