import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core

// The drawer of the section screens' wide frames: the header, the sections the user may open, the
// branch and event switches, then the store switch and sign-out pinned at the bottom.
Drawer {
    id: drawer
    objectName: "appTabletDrawer"
    width: Ui.w(250)
    height: parent ? parent.height : 0
    edge: Translator.rightToLeft ? Qt.RightEdge : Qt.LeftEdge
    padding: 0
    background: Rectangle { color: "white" }

    AppDrawerModel { id: entries }

    component Entry: ItemDelegate {
        id: entry
        property string iconName
        property string label
        property bool selected: false
        property color tint: "#374151"
        width: parent ? parent.width : 0
        height: visible ? Ui.h(48) : 0
        leftPadding: Ui.w(20)
        rightPadding: Ui.w(12)
        background: Rectangle {
            color: entry.selected ? "#E8F0FE" : entry.down ? "#F3F4F6" : "transparent"
            // Rounded on the side away from the drawer's edge.
            radius: entry.selected ? height / 2 : 0
            Rectangle {
                visible: entry.selected
                width: parent.radius
                height: parent.height
                color: parent.color
                x: Translator.rightToLeft ? parent.width - width : 0
            }
        }
        contentItem: Row {
            spacing: Ui.w(16)
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: entry.iconName
                size: Ui.w(22)
                color: entry.selected ? "#2563EB" : entry.tint
            }
            Label {
                objectName: "drawerEntryLabel"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - Ui.w(38)
                text: entry.label
                color: entry.selected ? "#2563EB" : entry.tint
                font.pixelSize: Ui.sp(14)
                font.bold: entry.selected
                // A long entry ("Switch Branch (Main branch)") takes a second line of its 48.
                wrapMode: Text.Wrap
                maximumLineCount: 2
                lineHeight: 0.9
                elide: Text.ElideRight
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
                anchors.top: header.bottom
                anchors.bottom: pinned.top
                width: parent.width
                clip: true
                contentHeight: list.height
                Column {
                    id: list
                    width: parent.width
                    topPadding: Ui.h(8)
                    Repeater {
                        model: entries.sections
                        delegate: Entry {
                            required property var modelData
                            objectName: "drawerEntry_" + modelData.tab
                            iconName: modelData.wideIcon
                            label: modelData.label
                            selected: modelData.selected
                            onClicked: {
                                drawer.close()
                                entries.openSection(modelData.tab)
                            }
                        }
                    }
                    Entry {
                        objectName: "drawerSwitchEvents"
                        visible: entries.showsSwitchEvents
                        iconName: "switchAccount"
                        label: qsTrId("switch_account")
                        onClicked: {
                            drawer.close()
                            entries.switchEvents(true)
                        }
                    }
                    Entry {
                        objectName: "drawerSwitchBranch"
                        iconName: "store"
                        label: entries.switchBranchLabel
                        onClicked: {
                            drawer.close()
                            entries.switchBranch()
                        }
                    }
                }
            }
            // Opaque and above the list: the software renderer does not clip the list inside a drawer.
            Rectangle {
                id: pinned
                anchors.bottom: parent.bottom
                width: parent.width
                height: pinnedColumn.height
                z: 1
                color: "white"
                Column {
                    id: pinnedColumn
                    width: parent.width
                    bottomPadding: Ui.h(16)
                    Rectangle { width: parent.width; height: 1; color: "#E5E7EB" }
                    Entry {
                        objectName: "drawerSwitchStore"
                        visible: entries.showsSwitchStore
                        iconName: "storeDirectory"
                        label: qsTrId("switch_store")
                        onClicked: {
                            drawer.close()
                            AppUtils.showSwitchStoreDialog()
                        }
                    }
                    Rectangle { visible: entries.showsSwitchStore; width: parent.width; height: 1; color: "#E5E7EB" }
                    Entry {
                        objectName: "drawerLogout"
                        iconName: "logout"
                        label: qsTrId("logout")
                        tint: "#DC2626"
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
