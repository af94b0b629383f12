import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Order

// The order's discount as a percentage of the subtotal or as a flat amount, with a live preview of
// what it takes off. The form edits its own copy; Apply and Remove hand over to the order controller,
// which closes the form when its work ends. Any other ending leaves the discount as it was.
CheckoutFormFrame {
    id: form
    objectName: "discountForm"

    title: sheet ? qsTrId("apply_discount") : qsTrId("discount_selection")
    showClose: !sheet
    dialogWidth: 760

    DiscountFormState {
        id: discount
        sheet: form.sheet
        onFieldTextReset: text => valueField.text = text
    }

    // The back office's discount is read once the form has shown.
    Timer {
        interval: 0
        running: true
        onTriggered: discount.refresh()
    }

    function chooseType(type) {
        discount.chooseType(type)
        valueField.text = ""
    }

    component TypeButton: AbstractButton {
        id: typeButton
        property DiscountFormState formState
        property string type
        property string iconName
        readonly property bool sheet: formState ? formState.sheet : false
        readonly property bool selected: formState !== null && formState.type === type
        signal picked(string type)
        width: (parent.width - Ui.w(10)) / 2
        height: Ui.h(sheet ? 44 : 72)
        focusPolicy: Qt.NoFocus
        background: Rectangle {
            radius: Ui.r(10)
            color: typeButton.selected ? OrderTheme.paleAccent : "white"
            border.width: typeButton.selected ? 2 : 1
            border.color: typeButton.selected ? OrderTheme.accent : OrderTheme.border
        }
        contentItem: Column {
            spacing: Ui.h(4)
            topPadding: (typeButton.height - implicitHeight) / 2
            AppIcon {
                visible: !typeButton.sheet
                anchors.horizontalCenter: parent.horizontalCenter
                name: typeButton.iconName
                size: Ui.sp(22)
                color: typeButton.selected ? OrderTheme.accent : OrderTheme.mutedText
            }
            Label {
                objectName: "typeButtonLabel"
                width: typeButton.width
                horizontalAlignment: Text.AlignHCenter
                text: typeButton.text
                font.pixelSize: Ui.sp(typeButton.sheet ? 13 : 14)
                font.bold: typeButton.selected
                color: typeButton.selected ? OrderTheme.accent : OrderTheme.text
                elide: Text.ElideRight
            }
        }
        onClicked: picked(type)
    }

    component Heading: Label {
        property string key
        property bool sheet
        width: parent ? parent.width : implicitWidth
        text: sheet ? qsTrId(key) : qsTrId(key).toUpperCase()
        font.pixelSize: Ui.sp(sheet ? 14 : 13)
        font.weight: Font.DemiBold
        font.letterSpacing: sheet ? 0 : 1
        color: sheet ? OrderTheme.text : OrderTheme.mutedText
    }

    component PreviewLine: Item {
        property string label
        property string amount
        property bool strong: false
        width: parent ? parent.width : 0
        height: Math.max(lineLabel.implicitHeight, lineAmount.implicitHeight)
        Label {
            id: lineLabel
            anchors.left: parent.left
            anchors.right: lineAmount.left
            text: parent.label
            font.pixelSize: Ui.sp(parent.strong ? 16 : 14)
            font.bold: parent.strong
            color: OrderTheme.text
            elide: Text.ElideRight
        }
        Label {
            id: lineAmount
            objectName: "previewAmount"
            anchors.right: parent.right
            text: OrderTheme.isolated(parent.amount)
            font.pixelSize: Ui.sp(parent.strong ? 16 : 14)
            font.bold: parent.strong
            color: OrderTheme.text
        }
    }

    Row {
        id: columns
        width: parent.width
        spacing: form.sheet ? 0 : Ui.w(20)

        Column {
            id: inputs
            width: form.sheet ? columns.width : (columns.width - columns.spacing) * 0.6
            spacing: Ui.h(10)

            Heading { key: "discount_type"; sheet: form.sheet }
            Row {
                width: parent.width
                spacing: Ui.w(10)
                TypeButton {
                    objectName: "percentageTypeButton"
                    formState: discount
                    onPicked: type => form.chooseType(type)
                    type: "percentage"
                    iconName: "percent"
                    text: qsTrId("percentage_symbol")
                }
                TypeButton {
                    objectName: "amountTypeButton"
                    formState: discount
                    onPicked: type => form.chooseType(type)
                    type: "amount"
                    iconName: "money"
                    text: qsTrId("flat_kd")
                }
            }
            Heading { key: "discount_value"; sheet: form.sheet }
            Item {
                width: parent.width
                height: valueField.height
                TextField {
                    id: valueField
                    objectName: "discountValueField"
                    anchors.left: parent.left
                    anchors.right: unit.left
                    anchors.rightMargin: Ui.w(8)
                    height: Ui.h(form.sheet ? 48 : 60)
                    font.pixelSize: Ui.sp(form.sheet ? 18 : 26)
                    font.bold: true
                    color: OrderTheme.text
                    placeholderText: form.sheet ? "0.00" : "0.000"
                    placeholderTextColor: OrderTheme.disabled
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    leftPadding: Ui.w(12)
                    verticalAlignment: TextInput.AlignVCenter
                    selectByMouse: true
                    background: Rectangle {
                        radius: Ui.r(10)
                        color: "white"
                        border.width: valueField.activeFocus ? 2 : 1
                        border.color: valueField.activeFocus ? OrderTheme.accent : OrderTheme.border
                    }
                    Component.onCompleted: text = discount.startText()
                    onTextEdited: {
                        const shown = discount.edit(text)
                        if (shown !== text) {
                            text = shown
                            cursorPosition = text.length
                        }
                    }
                }
                Item {
                    id: unit
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: form.sheet ? Ui.w(28) : Math.max(unitLabel.implicitWidth, Ui.w(28))
                    height: valueField.height
                    Label {
                        id: unitLabel
                        objectName: "discountUnit"
                        visible: !form.sheet
                        anchors.centerIn: parent
                        text: discount.unitText
                        font.pixelSize: Ui.sp(20)
                        font.bold: true
                        color: OrderTheme.mutedText
                    }
                    AppIcon {
                        objectName: "discountUnitIcon"
                        visible: form.sheet
                        anchors.centerIn: parent
                        name: discount.unitIcon
                        size: Ui.sp(22)
                        color: OrderTheme.mutedText
                    }
                }
            }
            Row {
                visible: !form.sheet
                width: parent.width
                spacing: Ui.w(10)
                FormButton {
                    objectName: "discountRemoveButton"
                    width: (parent.width - parent.spacing) / 2
                    outlined: true
                    fill: OrderTheme.error
                    iconName: "delete"
                    text: qsTrId("remove")
                    onClicked: form.removeDiscount()
                }
                FormButton {
                    objectName: "discountCancelButton"
                    width: (parent.width - parent.spacing) / 2
                    fill: OrderTheme.page
                    textColor: OrderTheme.text
                    text: qsTrId("cancel")
                    onClicked: form.close()
                }
            }
        }

        Rectangle {
            id: preview
            objectName: "discountPreview"
            width: form.sheet ? 0 : columns.width - columns.spacing - inputs.width
            visible: !form.sheet
            height: Math.max(inputs.height, previewColumn.implicitHeight + Ui.h(32))
            radius: Ui.r(12)
            color: OrderTheme.page
            Column {
                id: previewColumn
                anchors.fill: parent
                anchors.margins: Ui.w(16)
                spacing: Ui.h(10)
                Label {
                    text: qsTrId("live_preview")
                    font.pixelSize: Ui.sp(15)
                    font.bold: true
                    color: OrderTheme.text
                }
                PreviewLines { formState: discount }
                Label {
                    objectName: "finalAmountLarge"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: OrderTheme.isolated(discount.finalText)
                    font.pixelSize: Ui.sp(28)
                    font.bold: true
                    color: OrderTheme.accent
                }
                FormButton {
                    objectName: "discountApplyButton"
                    width: parent.width
                    fill: OrderTheme.orange
                    iconName: "check"
                    enabled: discount.applyEnabled
                    busy: discount.busy
                    text: qsTrId("apply_discount")
                    onClicked: discount.apply()
                }
            }
        }
    }

    component PreviewLines: Column {
        property DiscountFormState formState
        width: parent ? parent.width : 0
        spacing: Ui.h(8)
        PreviewLine {
            objectName: "previewSubtotal"
            label: qsTrId("total_before_discount")
            amount: parent.formState ? parent.formState.subtotalText : ""
        }
        PreviewLine {
            objectName: "previewDiscount"
            label: qsTrId("discount_amount")
            amount: parent.formState ? parent.formState.discountText : ""
        }
        Rectangle { width: parent.width; height: 1; color: OrderTheme.border }
        PreviewLine {
            objectName: "previewFinal"
            label: qsTrId("final_total")
            amount: parent.formState ? parent.formState.finalText : ""
            strong: true
        }
    }

    function removeDiscount() {
        valueField.text = ""
        discount.remove()
    }

    Rectangle {
        visible: form.sheet
        width: parent.width
        height: visible ? sheetPreview.implicitHeight + Ui.h(24) : 0
        radius: Ui.r(12)
        color: OrderTheme.page
        PreviewLines {
            id: sheetPreview
            formState: discount
            x: Ui.w(12)
            y: Ui.h(12)
            width: parent.width - Ui.w(24)
        }
    }

    Row {
        visible: form.sheet
        width: parent.width
        spacing: Ui.w(10)
        FormButton {
            objectName: "discountRemoveButton"
            width: (parent.width - parent.spacing) / 2
            buttonHeight: 44
            textSize: 14
            fill: OrderTheme.error
            iconName: "delete"
            text: qsTrId("remove")
            onClicked: form.removeDiscount()
        }
        FormButton {
            objectName: "discountApplyButton"
            width: (parent.width - parent.spacing) / 2
            buttonHeight: 44
            textSize: 14
            enabled: discount.applyEnabled
            busy: discount.busy
            text: qsTrId("apply_discount")
            onClicked: discount.apply()
        }
    }
}
