import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Inventory

// Creates or edits one catalogue add-on; the form lives in the inventory controller, which the
// opener prepared. A successful save closes it, a failed one keeps everything typed.
Rectangle {
    id: dialog
    objectName: "addonDialog"
    property int dialogId: -1

    readonly property InventoryController controller: InventoryScreens.controller()
    readonly property bool wide: Units.tablet
    readonly property bool isEditing: controller ? controller.isEditingAddon : false
    readonly property bool saving: controller ? controller.isSaving : false
    readonly property color accent: "#2563EB"

    implicitWidth: wide ? Ui.w(540) : Units.windowWidth * 0.94
    implicitHeight: Math.min(Units.windowHeight * 0.88, header.height + body.contentHeight + footer.height)
    radius: Ui.r(16)
    color: "white"
    clip: true

    Connections {
        target: dialog.controller
        function onAddonSaveFinished(saved) {
            if (saved)
                Dialogs.close(dialog.dialogId)
        }
    }

    component FieldLabel: Label {
        font.weight: Font.DemiBold
        font.pixelSize: Ui.sp(13)
        color: "#374151"
    }
    // A field on one of the controller's texts; a `numeric` one takes Arabic digits and a comma or
    // "٫" as the decimal point.
    component Field: TextField {
        id: field
        property TextHolder holder
        property bool numeric: false
        signal edited(string text)
        Layout.fillWidth: true
        text: holder ? holder.text : ""
        onTextEdited: {
            if (numeric) {
                const kept = ProductScreens.numberInput(text)
                if (kept !== text)
                    text = kept
            }
            holder.text = text
            edited(text)
        }
        background: Rectangle {
            radius: Ui.r(8)
            border.color: field.activeFocus ? "#2563EB" : "#D1D5DB"
            color: "white"
        }
    }
    component AreaField: TextArea {
        id: area
        property TextHolder holder
        signal edited(string text)
        Layout.fillWidth: true
        Layout.preferredHeight: Ui.h(64)
        wrapMode: TextEdit.Wrap
        text: holder ? holder.text : ""
        onTextChanged: {
            if (!holder || holder.text === text)
                return
            holder.text = text
            edited(text)
        }
        background: Rectangle {
            radius: Ui.r(8)
            border.color: area.activeFocus ? "#2563EB" : "#D1D5DB"
            color: "white"
        }
    }

    RowLayout {
        id: header
        width: parent.width
        height: Ui.h(60)
        anchors.top: parent.top
        Label {
            horizontalAlignment: Text.AlignLeft
            objectName: "addonDialogTitle"
            Layout.fillWidth: true
            Layout.leftMargin: Ui.w(20)
            text: dialog.isEditing ? "Edit Addon" : "Add New Addon"
            font.pixelSize: Ui.sp(18)
            font.bold: true
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        ToolButton {
            objectName: "addonDialogClose"
            Layout.rightMargin: Ui.w(8)
            contentItem: AppIcon { name: "close"; size: Ui.r(20) }
            onClicked: Dialogs.close(dialog.dialogId)
        }
    }

    Flickable {
        id: body
        anchors.top: header.bottom
        anchors.bottom: footer.top
        width: parent.width
        contentHeight: form.implicitHeight + Ui.h(16)
        clip: true
        ColumnLayout {
            id: form
            x: Ui.w(20)
            width: body.width - 2 * x
            spacing: Ui.h(8)

            FieldLabel { text: "Title (English) *" }
            Field {
                objectName: "addonNameField"
                holder: dialog.controller ? dialog.controller.addonNameController : null
                placeholderText: "e.g. Gift Wrap, Custom Option"
                onEdited: text => dialog.controller.onAddonTitleEnChanged(text)
            }
            RowLayout {
                Layout.fillWidth: true
                FieldLabel { Layout.fillWidth: true; text: "Title (Arabic)" }
                TranslateLink {
                    objectName: "addonTitleTranslate"
                    translating: dialog.controller ? dialog.controller.isTranslatingAddonTitle : false
                    busyText: "Translating..."
                    linkText: "Auto-translate"
                    onTriggered: dialog.controller.translateAddonTitleNow()
                }
            }
            Field {
                objectName: "addonNameArField"
                holder: dialog.controller ? dialog.controller.addonNameArController : null
                LayoutMirroring.enabled: false
                horizontalAlignment: TextInput.AlignRight
                placeholderText: "مثال: خيار مخصص، تغليف"
            }
            FieldLabel { text: "Description (English)" }
            AreaField {
                objectName: "addonDescriptionField"
                holder: dialog.controller ? dialog.controller.addonDescriptionController : null
                placeholderText: "e.g. Custom options or add-ons"
                onEdited: text => dialog.controller.onAddonDescEnChanged(text)
            }
            RowLayout {
                Layout.fillWidth: true
                FieldLabel { Layout.fillWidth: true; text: "Description (Arabic)" }
                TranslateLink {
                    objectName: "addonDescTranslate"
                    translating: dialog.controller ? dialog.controller.isTranslatingAddonDesc : false
                    busyText: "Translating..."
                    linkText: "Auto-translate"
                    onTriggered: dialog.controller.translateAddonDescNow()
                }
            }
            AreaField {
                objectName: "addonDescriptionArField"
                holder: dialog.controller ? dialog.controller.addonDescriptionArController : null
                LayoutMirroring.enabled: false
                horizontalAlignment: TextEdit.AlignRight
                placeholderText: "خيارات أو ملحقات إضافية"
            }

            GridLayout {
                Layout.fillWidth: true
                columns: dialog.wide ? 2 : 1
                columnSpacing: Ui.w(12)
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    FieldLabel {
                        objectName: "addonPriceLabel"
                        text: "Price (" + (dialog.controller ? dialog.controller.currencyCode() : "") + ") *"
                    }
                    Field {
                        objectName: "addonPriceField"
                        holder: dialog.controller ? dialog.controller.addonPriceController : null
                        placeholderText: "0.000"
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        numeric: true
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    FieldLabel { text: "Addon Group No." }
                    ComboBox {
                        objectName: "addonGroupField"
                        Layout.fillWidth: true
                        model: 10
                        displayText: "Group No. " + (currentIndex + 1)
                        delegate: ItemDelegate {
                            required property int index
                            width: ListView.view ? ListView.view.width : implicitWidth
                            text: "Group No. " + (index + 1)
                        }
                        readonly property int stored: dialog.controller ? dialog.controller.addonGroupId : 1
                        currentIndex: stored >= 1 && stored <= 10 ? stored - 1 : 0
                        onActivated: index => dialog.controller.addonGroupId = index + 1
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: Ui.w(12)
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    FieldLabel { text: "Min Selection Limit" }
                    Field {
                        objectName: "addonMinField"
                        holder: dialog.controller ? dialog.controller.addonMinController : null
                        placeholderText: "0"
                        inputMethodHints: Qt.ImhDigitsOnly
                        numeric: true
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    FieldLabel { text: "Max Selection Limit" }
                    Field {
                        objectName: "addonMaxField"
                        holder: dialog.controller ? dialog.controller.addonMaxController : null
                        placeholderText: "1"
                        inputMethodHints: Qt.ImhDigitsOnly
                        numeric: true
                    }
                }
            }

            Rectangle {
                id: statusBox
                objectName: "addonStatusBox"
                readonly property bool active: dialog.controller ? dialog.controller.addonStatus === 1 : true
                Layout.fillWidth: true
                Layout.topMargin: Ui.h(6)
                implicitHeight: statusRow.implicitHeight + Ui.h(20)
                radius: Ui.r(10)
                color: "#F9FAFB"
                border.color: "#E5E7EB"
                RowLayout {
                    id: statusRow
                    x: Ui.w(12)
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 2 * x
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Ui.h(2)
                        Label {
                            objectName: "addonStatusText"
                            textFormat: Text.StyledText
                            text: "Status: " + (statusBox.active ? "<font color=\"#16A34A\">Active</font>"
                                                                            : "<font color=\"#6B7280\">Inactive</font>")
                            font.weight: Font.DemiBold
                        }
                        Label {
                            text: statusBox.active ? "Visible in POS catalog" : "Hidden from POS catalog"
                            font.pixelSize: Ui.sp(12)
                            color: "#6B7280"
                        }
                    }
                    Switch {
                        objectName: "addonStatusSwitch"
                        checked: dialog.controller ? dialog.controller.addonStatus === 1 : true
                        onToggled: dialog.controller.addonStatus = checked ? 1 : 0
                    }
                }
            }
        }
    }

    RowLayout {
        id: footer
        anchors.bottom: parent.bottom
        width: parent.width
        height: Ui.h(68)
        Item { Layout.fillWidth: true }
        InventoryButton {
            objectName: "addonDialogCancel"
            label: "Cancel"
            outlined: true
            onClicked: Dialogs.close(dialog.dialogId)
        }
        InventoryButton {
            objectName: "addonDialogSave"
            Layout.rightMargin: Ui.w(20)
            label: dialog.saving ? "Saving..." : dialog.isEditing ? "Update Addon" : "Save Addon"
            busy: dialog.saving
            enabled: !dialog.saving
            onClicked: dialog.controller.submitAddonForm()
        }
    }
}
