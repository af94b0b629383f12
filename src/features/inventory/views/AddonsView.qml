import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Inventory

// The add-ons catalogue: search (after a pause in typing) and status over the back office's list,
// refresh, add, edit in the add-on dialog and delete after a confirmation.
Page {
    id: screen
    objectName: "addonsView"

    readonly property InventoryController controller: InventoryScreens.controller()
    readonly property bool wide: width > 600
    readonly property color accent: "#2563EB"
    readonly property bool loadingAddons: controller ? controller.isLoadingAddons : false
    readonly property bool busy: controller ? (controller.isLoadingAddons || controller.isLoading) : false
    readonly property int addonCount: controller ? controller.addons.count : 0
    readonly property string storedSearch: controller ? controller.addonSearchQuery : ""
    readonly property bool filtered: controller ? (controller.addonSearchQuery !== ""
                                                   || controller.addonStatusFilter !== undefined) : false
    readonly property string currency: controller ? controller.currencyCode() : ""

    function showAddonDialog() {
        Dialogs.openDialog(Qt.resolvedUrl("../widgets/AddonDialog.qml"), {})
    }
    function addAddon() {
        controller.prepareNewAddonForm()
        showAddonDialog()
    }
    function editAddon(id) {
        controller.prepareAddonFormWithId(id)
        showAddonDialog()
    }
    function askDelete(id, name) {
        Dialogs.openDialog(Qt.resolvedUrl("../widgets/InventoryDeleteDialog.qml"),
                           { kind: "addon", itemId: id, itemName: name })
    }
    function clearFilters() {
        search.text = ""
        controller.clearAddonFilters()
    }

    // The first load, after the first frame, with the filters the controller kept.
    Component.onCompleted: Qt.callLater(function() { if (screen.controller) screen.controller.reloadAddons() })

    background: Rectangle { color: "#F5F6FA" }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: screen.wide ? Ui.w(24) : Ui.w(12)
        spacing: Ui.h(16)

        RowLayout {
            objectName: "addonsHeader"
            Layout.fillWidth: true
            spacing: screen.wide ? Ui.w(16) : Ui.w(8)
            InventoryMenuButton { side: screen.wide ? Ui.r(44) : Ui.r(36) }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Ui.h(2)
                Label {
                    horizontalAlignment: Text.AlignLeft
                    objectName: "screenTitle"
                    Layout.fillWidth: true
                    text: "Addons Management"
                    font.pixelSize: screen.wide ? Ui.sp(22) : Ui.sp(18)
                    font.bold: true
                    color: "#111827"
                    elide: Text.ElideRight
                }
                Label {
                    horizontalAlignment: Text.AlignLeft
                    visible: screen.wide
                    Layout.fillWidth: true
                    text: "Configure add-ons, options, and customization limits."
                    font.pixelSize: Ui.sp(13)
                    color: "#6B7280"
                    elide: Text.ElideRight
                }
            }
            InventoryButton {
                objectName: "refreshAddonsButton"
                visible: screen.wide
                label: "Refresh"
                iconName: "refresh"
                outlined: true
                busy: screen.loadingAddons
                onClicked: screen.controller.reloadAddons()
            }
            ToolButton {
                objectName: "refreshAddonsIcon"
                visible: !screen.wide
                onClicked: screen.controller.reloadAddons()
                contentItem: Item {
                    implicitWidth: Ui.r(24)
                    implicitHeight: Ui.r(24)
                    BusyIndicator { anchors.fill: parent; visible: screen.loadingAddons; running: visible }
                    AppIcon { anchors.centerIn: parent; visible: !screen.loadingAddons; name: "refresh"; size: Ui.r(20) }
                }
            }
            InventoryButton {
                objectName: "addAddonButton"
                label: screen.wide ? "Add New Addon" : "Add"
                iconName: "plus"
                onClicked: screen.addAddon()
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: filterBar.implicitHeight + Ui.h(24)
            radius: Ui.r(12)
            color: "white"
            border.color: "#E5E7EB"
            GridLayout {
                id: filterBar
                x: Ui.w(12)
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 2 * x
                columns: screen.wide ? 3 : 2
                columnSpacing: Ui.w(12)
                rowSpacing: Ui.h(10)
                TextField {
                    id: search
                    objectName: "addonSearchField"
                    Layout.columnSpan: screen.wide ? 1 : 2
                    Layout.fillWidth: true
                    Layout.preferredWidth: 3
                    Layout.preferredHeight: Ui.h(44)
                    placeholderText: "Search addons or options..."
                    leftPadding: Ui.w(40)
                    rightPadding: Ui.w(40)
                    text: screen.storedSearch
                    onTextEdited: screen.controller.onAddonSearchChanged(text)
                    AppIcon {
                        anchors.left: parent.left
                        anchors.leftMargin: Ui.w(12)
                        anchors.verticalCenter: parent.verticalCenter
                        name: "search"
                        size: Ui.r(18)
                        color: "#9CA3AF"
                    }
                    ToolButton {
                        objectName: "addonSearchClear"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        visible: screen.storedSearch !== ""
                        contentItem: AppIcon { name: "close"; size: Ui.r(16); color: "#6B7280" }
                        onClicked: {
                            search.text = ""
                            screen.controller.onAddonSearchChanged("")
                        }
                    }
                }
                ComboBox {
                    objectName: "addonStatusFilter"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 2
                    Layout.preferredHeight: Ui.h(44)
                    textRole: "text"
                    model: [
                        { text: "All Status", value: null },
                        { text: "Active Only", value: 1 },
                        { text: "Inactive Only", value: 0 }
                    ]
                    readonly property var stored: screen.controller ? screen.controller.addonStatusFilter : undefined
                    currentIndex: stored === 1 ? 1 : stored === 0 ? 2 : 0
                    onActivated: index => screen.controller.chooseAddonStatusFilter(model[index].value)
                }
                Rectangle {
                    objectName: "addonCountBadge"
                    implicitWidth: badgeText.implicitWidth + Ui.w(20)
                    implicitHeight: Ui.h(32)
                    radius: Ui.r(8)
                    color: "#EFF6FF"
                    Label {
                        id: badgeText
                        objectName: "addonCountText"
                        anchors.centerIn: parent
                        text: screen.addonCount + " Addons"
                        color: screen.accent
                        font.weight: Font.DemiBold
                    }
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "addonsSpinner"
                anchors.centerIn: parent
                visible: screen.busy
                running: visible
            }

            Column {
                objectName: "addonsEmpty"
                anchors.centerIn: parent
                width: parent.width
                visible: !screen.busy && screen.addonCount === 0
                spacing: Ui.h(12)
                AppIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "puzzle"
                    size: Ui.r(72)
                    color: "#CBD5E1"
                }
                Label {
                    objectName: "addonsEmptyText"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: screen.filtered ? "No addons found matching the search/filter criteria."
                                          : "No addons configured yet."
                    font.pixelSize: Ui.sp(15)
                    color: "#6B7280"
                }
                InventoryButton {
                    objectName: "clearAddonFilters"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: screen.filtered
                    label: "Clear Filters"
                    outlined: true
                    onClicked: screen.clearFilters()
                }
            }

            ListView {
                objectName: "addonList"
                anchors.fill: parent
                visible: !screen.busy && screen.addonCount > 0
                clip: true
                spacing: Ui.h(8)
                model: screen.controller ? screen.controller.addons : null
                delegate: Item {
                    id: row
                    required property var addonId
                    required property string title
                    required property string titleAr
                    required property string description
                    required property real price
                    required property int min
                    required property int max
                    required property int groupId
                    required property int status
                    width: ListView.view.width
                    implicitHeight: addonTile.implicitHeight
                    AddonItemTile {
                        id: addonTile
                        width: parent.width
                        wide: screen.wide
                        title: row.title
                        titleAr: row.titleAr
                        description: row.description
                        price: row.price
                        min: row.min
                        max: row.max
                        groupId: row.groupId
                        status: row.status
                        currency: screen.currency
                        onEditRequested: screen.editAddon(row.addonId)
                        onDeleteRequested: screen.askDelete(row.addonId, row.title)
                    }
                }
            }
        }
    }
}
