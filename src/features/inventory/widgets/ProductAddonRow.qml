import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Inventory

// One add-on row of the product form, laid out by the width it has: one line above 700, two above
// 420, stacked with a numbered heading below that.
Rectangle {
    id: addonRow
    objectName: "productAddonRow"

    property ProductAddonFormItem item
    property int rowIndex: 0
    signal removeRequested()

    readonly property int band: ProductScreens.addonRowBand(width)
    readonly property bool stacked: band === ProductScreens.Stacked

    implicitHeight: content.implicitHeight + Ui.h(24)
    radius: Ui.r(10)
    color: "white"
    border.color: "#E2E8F0"

    component SubLabel: Label {
        // Set, so that the page's mirroring puts the English label at the right in Arabic.
        horizontalAlignment: Text.AlignLeft
        font.pixelSize: Ui.sp(11)
        font.weight: Font.DemiBold
        color: "#64748B"
    }

    component RowField: TextField {
        Layout.fillWidth: true
        font.pixelSize: Ui.sp(13)
        topPadding: Ui.h(10)
        bottomPadding: Ui.h(10)
        background: Rectangle {
            radius: Ui.r(8)
            color: "#F8FAFC"
            border.color: parent.activeFocus ? "#2563EB" : "#E2E8F0"
            border.width: parent.activeFocus ? 2 : 1
        }
    }

    GridLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: Ui.w(12)
        columns: addonRow.band === ProductScreens.OneLine ? 7 : (addonRow.band === ProductScreens.TwoLines ? 5 : 3)
        columnSpacing: Ui.w(8)
        rowSpacing: Ui.h(8)

        RowLayout {
            visible: addonRow.stacked
            Layout.columnSpan: 3
            Layout.fillWidth: true
            Label {
                horizontalAlignment: Text.AlignLeft
                objectName: "addonRowHeading"
                text: "Addon Sr. No. " + (addonRow.rowIndex + 1)
                font.bold: true
                Layout.fillWidth: true
            }
            ToolButton {
                objectName: "addonRowClose"
                contentItem: AppIcon { name: "close"; size: Ui.r(18); color: "#DC2626" }
                onClicked: addonRow.removeRequested()
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 3
            Layout.columnSpan: addonRow.band === ProductScreens.OneLine ? 1 : (addonRow.stacked ? 3 : 2)
            SubLabel { text: "Addon Name *" }
            RowField {
                objectName: "addonNameField"
                placeholderText: "Addon name"
                text: addonRow.item ? addonRow.item.nameController.text : ""
                onTextEdited: {
                    addonRow.item.nameController.text = text
                    if (!addonRow.stacked)
                        addonRow.item.onNameEnChanged(text)
                }
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 3
            Layout.columnSpan: addonRow.band === ProductScreens.OneLine ? 1 : (addonRow.stacked ? 3 : 3)
            RowLayout {
                SubLabel { objectName: "addonArabicNameLabel"; text: "Arabic Name"; Layout.fillWidth: true }
                BusyIndicator {
                    visible: !addonRow.stacked && addonRow.item && addonRow.item.isTranslating
                    running: visible
                    Layout.preferredWidth: Ui.r(16)
                    Layout.preferredHeight: Ui.r(16)
                }
                ToolButton {
                    objectName: "addonTranslate"
                    visible: !addonRow.stacked && !(addonRow.item && addonRow.item.isTranslating)
                    implicitHeight: Ui.r(20)
                    contentItem: AppIcon { name: "language"; size: Ui.r(16); color: "#2563EB" }
                    onClicked: addonRow.item.translateNameNow()
                }
            }
            RowField {
                objectName: "addonNameArField"
                placeholderText: "Addon Arabic name"
                // Arabic text stands at the right in both interface languages.
                LayoutMirroring.enabled: false
                horizontalAlignment: TextInput.AlignRight
                text: addonRow.item ? addonRow.item.nameArController.text : ""
                onTextEdited: addonRow.item.nameArController.text = text
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 2
            SubLabel { text: "Price (" + ProductScreens.currency() + ")" }
            RowField {
                placeholderText: "0.00"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                text: addonRow.item ? addonRow.item.priceController.text : ""
                onTextEdited: addonRow.item.priceController.text = ProductScreens.numberInput(text)
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            SubLabel { text: "Min" }
            RowField {
                placeholderText: "0"
                inputMethodHints: Qt.ImhDigitsOnly
                text: addonRow.item ? addonRow.item.minController.text : ""
                onTextEdited: addonRow.item.minController.text = ProductScreens.numberInput(text)
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            SubLabel { text: "Max" }
            RowField {
                placeholderText: "1"
                inputMethodHints: Qt.ImhDigitsOnly
                text: addonRow.item ? addonRow.item.maxController.text : ""
                onTextEdited: addonRow.item.maxController.text = ProductScreens.numberInput(text)
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 2
            Layout.columnSpan: addonRow.stacked ? 3 : 1
            SubLabel { text: "Status" }
            ComboBox {
                Layout.fillWidth: true
                model: ["Active", "Inactive"]
                currentIndex: addonRow.item && addonRow.item.status === "Inactive" ? 1 : 0
                onActivated: addonRow.item.status = currentText
            }
        }
        Button {
            objectName: "addonRowRemove"
            visible: !addonRow.stacked
            Layout.alignment: Qt.AlignBottom
            implicitWidth: Ui.r(52)
            implicitHeight: Ui.r(44)
            background: Rectangle { radius: Ui.r(8); color: "#4F46E5" }
            contentItem: AppIcon { name: "close"; size: Ui.r(18); color: "white" }
            onClicked: addonRow.removeRequested()
        }
    }
}
