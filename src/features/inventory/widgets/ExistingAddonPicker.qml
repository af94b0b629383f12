import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Inventory

// Copies an add-on of the store's catalogue into a new row of the product form.
Popup {
    id: picker
    objectName: "existingAddonPicker"

    readonly property InventoryController controller: InventoryScreens.controller()
    property string search
    readonly property var rows: controller ? (controller.addons.count, controller.addonPickerRows(search)) : []

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: Math.min(Ui.w(500), (parent ? parent.width : Ui.w(500)) - Ui.w(24))
    height: Math.min(Ui.h(520), (parent ? parent.height : Ui.h(520)) - Ui.h(24))
    padding: Ui.w(16)
    onOpened: {
        search = ""
        searchField.text = ""
    }
    background: Rectangle { radius: Ui.r(14); color: "white" }

    ColumnLayout {
        // The overlay stands outside the page's mirroring; the picker takes the page's direction.
        LayoutMirroring.enabled: Translator.rightToLeft
        LayoutMirroring.childrenInherit: true
        anchors.fill: parent
        spacing: Ui.h(10)
        RowLayout {
            Layout.fillWidth: true
            Label {
                objectName: "addonPickerTitle"
                text: "Select Existing Addon"
                horizontalAlignment: Text.AlignLeft
                font.bold: true
                font.pixelSize: Ui.sp(16)
                Layout.fillWidth: true
            }
            ToolButton {
                objectName: "addonPickerClose"
                contentItem: AppIcon { name: "close"; size: Ui.r(18) }
                onClicked: picker.close()
            }
        }
        TextField {
            id: searchField
            objectName: "addonPickerSearch"
            Layout.fillWidth: true
            placeholderText: "Search addons..."
            leftPadding: LayoutMirroring.enabled ? Ui.w(10) : Ui.w(36)
            rightPadding: LayoutMirroring.enabled ? Ui.w(36) : Ui.w(10)
            onTextEdited: picker.search = text.trim().toLowerCase()
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                anchors.left: parent.left
                anchors.leftMargin: Ui.w(10)
                name: "search"
                size: Ui.r(16)
                color: "#94A3B8"
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            BusyIndicator {
                objectName: "addonPickerLoading"
                anchors.centerIn: parent
                visible: picker.controller ? picker.controller.isLoadingAddons : false
                running: visible
            }
            Label {
                objectName: "noAddonsFound"
                anchors.centerIn: parent
                visible: !(picker.controller && picker.controller.isLoadingAddons) && picker.rows.length === 0
                text: "No addons found"
                color: "#64748B"
            }
            ListView {
                objectName: "addonPickerRows"
                anchors.fill: parent
                clip: true
                visible: !(picker.controller && picker.controller.isLoadingAddons)
                model: picker.rows
                delegate: ItemDelegate {
                    id: entry
                    objectName: "addonPickerRow"
                    required property var modelData
                    required property int index
                    width: ListView.view.width
                    contentItem: RowLayout {
                        ColumnLayout {
                            Layout.fillWidth: true
                            Label {
                                text: entry.modelData.name
                                horizontalAlignment: Text.AlignLeft
                                font.bold: true
                                elide: Text.ElideRight
                                Layout.fillWidth: true
                            }
                            // Read in the page's direction, whichever script the Arabic name puts first.
                            Label {
                                text: (Translator.rightToLeft ? "\u200F" : "\u200E") + entry.modelData.subtitle
                                horizontalAlignment: Text.AlignLeft
                                color: "#64748B"
                                font.pixelSize: Ui.sp(11)
                                Layout.fillWidth: true
                                elide: Text.ElideRight
                            }
                        }
                        Label { text: entry.modelData.amount; font.bold: true; color: "#2563EB" }
                    }
                    onClicked: {
                        InventoryScreens.controller().addExistingAddon(entry.modelData.addonId)
                        picker.close()
                    }
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: "#E5E7EB"; visible: entry.index > 0 }
                }
            }
        }
    }
}
