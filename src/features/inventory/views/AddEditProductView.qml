import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Inventory

// The product form over the inventory controller's form state: names and descriptions, pricing and
// stock, the type with its add-on rows, the picture and the organisation. Inside the dashboard
// `embedded` is set and leaving asks for the product list's tab; as its own route it closes itself.
Page {
    id: screen
    objectName: "addEditProductView"

    property bool embedded: false
    signal navigate(int tab)

    readonly property InventoryController controller: InventoryScreens.controller()
    readonly property bool wide: ProductScreens.isWide(width)
    readonly property bool twoColumns: ProductScreens.hasTwoColumns(body.availableWidth)
    readonly property bool editing: controller ? controller.isEditingProduct : false
    readonly property string currency: ProductScreens.currency()

    background: Rectangle { color: "#F5F7FB" }

    DashboardStatus { id: dashboard }

    function leave() {
        if (embedded)
            navigate(6)
        else
            Navigator.pop()
    }

    Connections {
        target: screen.controller
        function onProductFormLeft() { screen.leave() }
    }

    component Card: Rectangle {
        id: card
        property string title
        default property alias content: cardBody.data
        Layout.fillWidth: true
        implicitHeight: cardColumn.implicitHeight + Ui.h(32)
        radius: Ui.r(12)
        color: "white"
        border.color: "#E5E7EB"
        ColumnLayout {
            id: cardColumn
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: Ui.w(16)
            spacing: Ui.h(12)
            Label {
                text: card.title
                font.bold: true
                font.pixelSize: Ui.sp(15)
                color: "#0F172A"
                visible: card.title !== ""
            }
            Rectangle { Layout.fillWidth: true; height: 1; color: "#E5E7EB"; visible: card.title !== "" }
            ColumnLayout {
                id: cardBody
                Layout.fillWidth: true
                spacing: Ui.h(10)
            }
        }
    }

    component FieldLabel: Label {
        // Set, so that the page's mirroring puts the English label at the right in Arabic.
        horizontalAlignment: Text.AlignLeft
        font.pixelSize: Ui.sp(12)
        font.bold: true
        color: "#334155"
    }

    // A field that shows its text holder, also when the form is refilled after the user typed;
    // a `numeric` one takes Arabic digits and a comma or "٫" as the decimal point.
    component FormField: TextField {
        id: field
        property TextHolder holder
        property bool numeric: false
        text: holder ? holder.text : ""
        onTextEdited: {
            const kept = numeric ? ProductScreens.numberInput(text) : text
            if (kept !== text)
                text = kept
            holder.text = kept
        }
        Connections {
            target: field.holder
            function onTextChanged() {
                if (field.text !== field.holder.text)
                    field.text = field.holder.text
            }
        }
        Layout.fillWidth: true
        font.pixelSize: Ui.sp(13)
        background: Rectangle {
            radius: Ui.r(8)
            color: "#F8FAFC"
            border.color: "#CBD5E1"
        }
    }

    // The label of an Arabic field with its pair's translate control.
    component TranslatedLabel: RowLayout {
        property string text
        property bool translating: false
        signal translateRequested()
        Layout.fillWidth: true
        FieldLabel { text: parent.text; Layout.fillWidth: true }
        BusyIndicator {
            visible: parent.translating
            running: visible
            Layout.preferredWidth: Ui.r(16)
            Layout.preferredHeight: Ui.r(16)
        }
        Label {
            visible: parent.translating
            text: qsTrId("translating")
            font.pixelSize: Ui.sp(11)
            color: "#2563EB"
        }
        ToolButton {
            objectName: "translateLink"
            visible: !parent.translating
            implicitHeight: Ui.r(24)
            contentItem: RowLayout {
                spacing: Ui.w(4)
                AppIcon { name: "language"; size: Ui.r(14); color: "#2563EB" }
                Label { text: qsTrId("auto_translate"); font.pixelSize: Ui.sp(11); color: "#2563EB" }
            }
            onClicked: parent.translateRequested()
        }
    }

    ExistingAddonPicker { id: addonPicker }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            objectName: "productFormHeader"
            visible: screen.wide
            NoticeClearance.keepClear: true
            Layout.fillWidth: true
            Layout.margins: Ui.w(16)
            spacing: Ui.w(12)
            Button {
                objectName: "productFormMenu"
                implicitWidth: Ui.r(44)
                implicitHeight: Ui.r(44)
                contentItem: AppIcon { name: "menu"; size: Ui.r(22); color: "white" }
                background: Rectangle { radius: Ui.r(10); color: "#2563EB" }
                onClicked: dashboard.showNavigationDrawer()
            }
            Label {
                horizontalAlignment: Text.AlignLeft
                objectName: "productFormTitle"
                text: screen.editing ? "Edit Product" : "Add New Product"
                font.pixelSize: Ui.sp(20)
                font.bold: true
                Layout.fillWidth: true
                elide: Text.ElideRight
            }
            Button {
                objectName: "productFormCancel"
                text: "Cancel"
                flat: true
                onClicked: screen.leave()
            }
            Button {
                id: saveButton
                objectName: "saveProductButton"
                readonly property bool saving: screen.controller ? screen.controller.isSaving : false
                enabled: !saving
                text: saving ? "Saving..." : "Save Product"
                onClicked: screen.controller.saveProductForm()
                background: Rectangle { radius: Ui.r(8); color: saveButton.enabled ? "#2563EB" : "#93C5FD" }
                contentItem: RowLayout {
                    spacing: Ui.w(6)
                    BusyIndicator {
                        visible: saveButton.saving
                        running: visible
                        Layout.preferredWidth: Ui.r(16)
                        Layout.preferredHeight: Ui.r(16)
                    }
                    AppIcon { visible: !saveButton.saving; name: "check"; size: Ui.r(16); color: "white" }
                    Label { text: saveButton.text; color: "white"; font.bold: true }
                }
            }
        }

        ScrollView {
            id: body
            objectName: "productFormBody"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            clip: true

            GridLayout {
                width: body.availableWidth - Ui.w(32)
                x: Ui.w(16)
                columns: screen.twoColumns ? 2 : 1
                columnSpacing: Ui.w(16)
                rowSpacing: Ui.h(16)

                ColumnLayout {
                    objectName: "productFormLeftColumn"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 7
                    Layout.alignment: Qt.AlignTop
                    spacing: Ui.h(16)

                    Card {
                        title: "Basic Information"
                        GridLayout {
                            Layout.fillWidth: true
                            columns: screen.wide ? 2 : 1
                            columnSpacing: Ui.w(12)
                            ColumnLayout {
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                FieldLabel { text: "Product Name (English) *" }
                                FormField {
                                    objectName: "productNameField"
                                    placeholderText: "Enter product name"
                                    holder: screen.controller ? screen.controller.titleController : null
                                    onTextEdited: screen.controller.onProductNameEnChanged(text)
                                }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                TranslatedLabel {
                                    text: "Product Name (Arabic) *"
                                    translating: screen.controller ? screen.controller.isTranslatingProductName : false
                                    onTranslateRequested: screen.controller.translateProductNameNow()
                                }
                                FormField {
                                    objectName: "productNameArField"
                                    placeholderText: "أدخل اسم المنتج"
                                    // Arabic text stands at the right in both interface languages.
                                    LayoutMirroring.enabled: false
                                    horizontalAlignment: TextInput.AlignRight
                                    holder: screen.controller ? screen.controller.titleArController : null
                                }
                            }
                        }
                        FieldLabel { text: "Description (English) *" }
                        TextArea {
                            objectName: "productDescriptionField"
                            Layout.fillWidth: true
                            Layout.preferredHeight: Ui.h(80)
                            placeholderText: "Enter detailed description..."
                            wrapMode: TextEdit.Wrap
                            text: screen.controller ? screen.controller.descriptionController.text : ""
                            onTextChanged: if (activeFocus) {
                                screen.controller.descriptionController.text = text
                                screen.controller.onProductDescEnChanged(text)
                            }
                            background: Rectangle { radius: Ui.r(8); color: "#F8FAFC"; border.color: "#CBD5E1" }
                        }
                        TranslatedLabel {
                            text: "Description (Arabic) *"
                            translating: screen.controller ? screen.controller.isTranslatingProductDesc : false
                            onTranslateRequested: screen.controller.translateProductDescNow()
                        }
                        TextArea {
                            objectName: "productDescriptionArField"
                            Layout.fillWidth: true
                            Layout.preferredHeight: Ui.h(80)
                            placeholderText: "أدخل وصفاً تفصيلياً..."
                            LayoutMirroring.enabled: false
                            horizontalAlignment: TextEdit.AlignRight
                            wrapMode: TextEdit.Wrap
                            text: screen.controller ? screen.controller.descriptionArController.text : ""
                            onTextChanged: if (activeFocus) screen.controller.descriptionArController.text = text
                            background: Rectangle { radius: Ui.r(8); color: "#F8FAFC"; border.color: "#CBD5E1" }
                        }
                    }

                    Card {
                        title: "Pricing & Inventory"
                        FieldLabel { text: "Regular Price *" }
                        FormField {
                            objectName: "productPriceField"
                            placeholderText: screen.currency + " 0.000"
                            inputMethodHints: Qt.ImhFormattedNumbersOnly
                            holder: screen.controller ? screen.controller.priceController : null
                            numeric: true
                        }
                        Rectangle {
                            objectName: "offerPanel"
                            Layout.fillWidth: true
                            implicitHeight: offerColumn.implicitHeight + Ui.h(24)
                            radius: Ui.r(10)
                            color: "#F8FAFC"
                            border.color: "#E2E8F0"
                            ColumnLayout {
                                id: offerColumn
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.top: parent.top
                                anchors.margins: Ui.w(12)
                                RowLayout {
                                    Layout.fillWidth: true
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        // Wrapped, so that on a phone the panel and its offer field keep
                                        // to the card's width.
                                        FieldLabel {
                                            text: "Special Offer / Discount"
                                            Layout.fillWidth: true
                                            wrapMode: Text.Wrap
                                        }
                                        Label {
                                            text: "Enable promotional pricing for this item."
                                            Layout.fillWidth: true
                                            wrapMode: Text.Wrap
                                            horizontalAlignment: Text.AlignLeft
                                            font.pixelSize: Ui.sp(11)
                                            color: "#64748B"
                                        }
                                    }
                                    Switch {
                                        objectName: "offerSwitch"
                                        checked: screen.controller ? screen.controller.isOffer : false
                                        onToggled: screen.controller.isOffer = checked
                                    }
                                }
                                FormField {
                                    objectName: "offerPriceField"
                                    visible: screen.controller ? screen.controller.isOffer : false
                                    placeholderText: "Offer Price (" + screen.currency + ")"
                                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                                    holder: screen.controller ? screen.controller.offerPriceController : null
                                    numeric: true
                                }
                            }
                        }
                        FieldLabel { text: "Availability Status" }
                        RowLayout {
                            RadioButton {
                                text: "Active"
                                checked: screen.controller ? screen.controller.productStatus === "Active" : true
                                onClicked: screen.controller.productStatus = "Active"
                            }
                            RadioButton {
                                text: "Inactive"
                                checked: screen.controller ? screen.controller.productStatus === "Inactive" : false
                                onClicked: screen.controller.productStatus = "Inactive"
                            }
                        }
                        GridLayout {
                            Layout.fillWidth: true
                            columns: screen.wide ? 2 : 1
                            RowLayout {
                                Layout.fillWidth: !screen.wide
                                Layout.preferredWidth: screen.wide ? Ui.w(180) : -1
                                FieldLabel { text: "Is Quantity Available?"; Layout.fillWidth: true }
                            }
                            RowLayout {
                                Layout.fillWidth: true
                                RadioButton {
                                    objectName: "quantityYes"
                                    text: "Yes"
                                    checked: screen.controller ? screen.controller.isQuantityTracked : false
                                    onClicked: screen.controller.chooseQuantityTracked(true)
                                }
                                RadioButton {
                                    objectName: "quantityNo"
                                    text: "No"
                                    checked: screen.controller ? !screen.controller.isQuantityTracked : true
                                    onClicked: screen.controller.chooseQuantityTracked(false)
                                }
                            }
                            FieldLabel {
                                text: "Quantity"
                                Layout.preferredWidth: screen.wide ? Ui.w(180) : -1
                            }
                            FormField {
                                objectName: "quantityField"
                                placeholderText: "0"
                                inputMethodHints: Qt.ImhDigitsOnly
                                enabled: screen.controller ? screen.controller.isQuantityTracked : false
                                holder: screen.controller ? screen.controller.quantityController : null
                                numeric: true
                            }
                        }
                        FieldLabel { text: "Product Type *" }
                        ComboBox {
                            objectName: "productTypeChoice"
                            Layout.fillWidth: true
                            model: [{ text: "Simple", value: "Simple" }, { text: "Variable Product", value: "Variable" },
                                    { text: "Addon", value: "Addon" }]
                            textRole: "text"
                            valueRole: "value"
                            // Read again once the rows are in, as the category's choice is.
                            currentIndex: {
                                count
                                return screen.controller ? Math.max(0, indexOfValue(screen.controller.productType)) : 0
                            }
                            onActivated: screen.controller.chooseProductType(currentValue)
                        }
                    }

                    Rectangle {
                        objectName: "addonsCard"
                        visible: screen.controller ? screen.controller.productType.toLowerCase() === "addon" : false
                        Layout.fillWidth: true
                        implicitHeight: addonsColumn.implicitHeight + Ui.h(32)
                        radius: Ui.r(12)
                        color: "white"
                        border.color: "#E5E7EB"
                        ColumnLayout {
                            id: addonsColumn
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.top: parent.top
                            anchors.margins: Ui.w(16)
                            spacing: Ui.h(10)
                            Flow {
                                id: addonsHeader
                                Layout.fillWidth: true
                                spacing: Ui.w(8)
                                ColumnLayout {
                                    width: Math.min(implicitWidth, parent.width)
                                    Label { text: "Addons / Sub Products"; font.bold: true; font.pixelSize: Ui.sp(15) }
                                    Label {
                                        objectName: "addonsCardNote"
                                        text: "Define customizable options, extras, and sub-items for this product."
                                        Layout.maximumWidth: addonsHeader.width
                                        horizontalAlignment: Text.AlignLeft
                                        font.pixelSize: Ui.sp(11)
                                        color: "#64748B"
                                        wrapMode: Text.Wrap
                                    }
                                }
                                Button {
                                    objectName: "selectExistingAddon"
                                    text: "Select Existing"
                                    onClicked: {
                                        screen.controller.openAddonPicker()
                                        addonPicker.open()
                                    }
                                }
                                Button {
                                    objectName: "addNewAddon"
                                    text: "+ Add New"
                                    onClicked: screen.controller.addEmptyProductAddonItem()
                                    palette.button: "#1E3A8A"
                                    palette.buttonText: "white"
                                }
                            }
                            Rectangle { Layout.fillWidth: true; height: 1; color: "#E5E7EB" }
                            ColumnLayout {
                                objectName: "noAddonsState"
                                visible: addonRows.count === 0
                                Layout.fillWidth: true
                                AppIcon { name: "grid"; size: Ui.r(28); color: "#94A3B8"; Layout.alignment: Qt.AlignHCenter }
                                Label { text: "No add-ons configured yet."; Layout.alignment: Qt.AlignHCenter; font.bold: true }
                                Label {
                                    text: "Click \"+ Add Addon\" above to add custom options, add-ons, or upgrades."
                                    Layout.alignment: Qt.AlignHCenter
                                    color: "#64748B"
                                    font.pixelSize: Ui.sp(12)
                                }
                                Button {
                                    objectName: "addFirstAddon"
                                    text: "Add First Addon"
                                    Layout.alignment: Qt.AlignHCenter
                                    onClicked: screen.controller.addEmptyProductAddonItem()
                                }
                            }
                            Repeater {
                                id: addonRows
                                model: screen.controller ? screen.controller.productAddonItems : null
                                delegate: ProductAddonRow {
                                    required property var model
                                    required property int index
                                    readonly property InventoryController inventory: InventoryScreens.controller()
                                    Layout.fillWidth: true
                                    item: model.item
                                    rowIndex: index
                                    onRemoveRequested: inventory.removeProductAddonItem(index)
                                }
                            }
                        }
                    }
                }

                ProductFormSideColumn {
                    objectName: "productFormRightColumn"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 3
                    Layout.alignment: Qt.AlignTop
                }

                Item { Layout.columnSpan: screen.twoColumns ? 2 : 1; implicitHeight: Ui.h(16) }
            }
        }
    }
}
