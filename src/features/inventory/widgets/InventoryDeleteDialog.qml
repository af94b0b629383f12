import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Inventory

// Asks before a category or an add-on is deleted; "Delete" closes it and starts the delete.
Rectangle {
    id: dialog
    objectName: "inventoryDeleteDialog"
    property int dialogId: -1
    // "category" or "addon".
    property string kind
    property var itemId
    property string itemName

    readonly property InventoryController controller: InventoryScreens.controller()

    implicitWidth: Ui.w(420)
    implicitHeight: column.implicitHeight + Ui.h(48)
    radius: Ui.r(16)
    color: "white"

    Column {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: Ui.w(24)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Ui.h(14)

        Label {
            objectName: "deleteDialogTitle"
            width: parent.width
            text: dialog.kind === "addon" ? "Delete Addon" : "Delete Category"
            // Set, so that the page's mirroring puts the English text at the right in Arabic.
            horizontalAlignment: Text.AlignLeft
            font.pixelSize: Ui.sp(18)
            font.bold: true
            color: "#111827"
            wrapMode: Text.Wrap
        }
        Label {
            objectName: "deleteDialogMessage"
            width: parent.width
            text: "Are you sure you want to delete \"" + dialog.itemName + "\"?"
            horizontalAlignment: Text.AlignLeft
            font.pixelSize: Ui.sp(14)
            color: "#4B5563"
            wrapMode: Text.Wrap
        }
        Row {
            anchors.right: parent.right
            spacing: Ui.w(12)
            Button {
                objectName: "deleteDialogCancel"
                text: "Cancel"
                flat: true
                onClicked: Dialogs.close(dialog.dialogId)
            }
            Button {
                id: confirmButton
                objectName: "deleteDialogConfirm"
                onClicked: {
                    const controller = dialog.controller
                    const id = dialog.itemId
                    const kind = dialog.kind
                    Dialogs.close(dialog.dialogId)
                    if (!controller)
                        return
                    if (kind === "addon")
                        controller.deleteAddonWithId(id)
                    else
                        controller.deleteCategoryWithId(id)
                }
                background: Rectangle {
                    radius: Ui.r(10)
                    color: "#DC2626"
                    opacity: confirmButton.down ? 0.85 : 1
                }
                contentItem: Label {
                    text: "Delete"
                    color: "white"
                    font.weight: Font.DemiBold
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }
}
