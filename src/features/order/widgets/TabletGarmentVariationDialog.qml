import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Order

// The variation picker as a dialog of the wide layout: everything in one scrolling column, closed by
// its close icon, "CANCEL", a tap outside or a confirmed pick.
Pane {
    id: dialog
    objectName: "tabletGarmentVariationDialog"

    property int dialogId: -1
    property VariationPickerState form
    readonly property var colour: form ? form.colourAttribute : ({})

    font.family: OrderTheme.fontFamily
    implicitWidth: Ui.w(640)
    implicitHeight: Math.min(Units.windowHeight * 0.92, body.contentHeight + Ui.h(40))
    padding: Ui.w(20)
    background: Rectangle { radius: Ui.r(20); color: "white" }

    Flickable {
        id: body
        objectName: "variationScroll"
        anchors.fill: parent
        contentHeight: content.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: content
            width: body.width
            spacing: Ui.h(14)

            Item {
                width: parent.width
                height: Math.max(image.height, headerText.implicitHeight)
                AppCachedImage {
                    id: image
                    anchors.left: parent.left
                    width: Ui.w(130)
                    height: width
                    imageUrl: dialog.form ? dialog.form.imageUrl : ""
                    cacheWidth: 200
                    cacheHeight: 200
                    errorBuilder: Component { Rectangle { color: "#EEEEEE" } }
                }
                Column {
                    id: headerText
                    anchors.left: image.right
                    anchors.leftMargin: Ui.w(16)
                    anchors.right: closeIcon.left
                    anchors.rightMargin: Ui.w(8)
                    spacing: Ui.h(4)
                    Row {
                        width: parent.width
                        spacing: Ui.w(8)
                        Label {
                            objectName: "variationTitle"
                            width: Math.min(implicitWidth, parent.width - variantBadge.width - Ui.w(8))
                            text: dialog.form ? dialog.form.title : ""
                            maximumLineCount: 2
                            wrapMode: Text.Wrap
                            elide: Text.ElideRight
                            font.pixelSize: Ui.sp(20)
                            font.bold: true
                            color: OrderTheme.text
                        }
                        Rectangle {
                            id: variantBadge
                            visible: dialog.form && dialog.form.hasVariations
                            width: visible ? variantText.implicitWidth + Ui.w(10) : 0
                            height: variantText.implicitHeight + Ui.h(4)
                            radius: Ui.r(6)
                            color: "#F3F4F6"
                            Label { id: variantText; anchors.centerIn: parent; text: "VARIANT"; font.pixelSize: Ui.sp(10); font.bold: true; color: OrderTheme.mutedText }
                        }
                    }
                    Label {
                        objectName: "variationCodeLine"
                        width: parent.width
                        horizontalAlignment: Text.AlignLeft
                        text: dialog.form ? dialog.form.wideCodeLine : ""
                        font.pixelSize: Ui.sp(12)
                        color: OrderTheme.mutedText
                    }
                    Label { width: parent.width; horizontalAlignment: Text.AlignLeft; text: "PRICE"; font.pixelSize: Ui.sp(11); font.bold: true; color: OrderTheme.mutedText }
                    VariationPriceBlock { width: parent.width; picker: dialog.form }
                }
                AppIcon {
                    id: closeIcon
                    objectName: "variationClose"
                    anchors.right: parent.right
                    name: "close"
                    size: Ui.w(24)
                    color: OrderTheme.mutedText
                    MouseArea { anchors.fill: parent; onClicked: Dialogs.close(dialog.dialogId) }
                }
            }

            Rectangle { width: parent.width; height: 1; color: OrderTheme.border }

            Column {
                width: parent.width
                spacing: Ui.h(8)
                visible: dialog.colour.values !== undefined
                Item {
                    width: parent.width
                    height: colourHeader.implicitHeight
                    Label { id: colourHeader; anchors.left: parent.left; text: "SELECT COLOR"; font.pixelSize: Ui.sp(13); font.bold: true; color: OrderTheme.text }
                    Label {
                        objectName: "variationSelectedColour"
                        anchors.right: parent.right
                        text: dialog.colour.selectedName || ""
                        font.pixelSize: Ui.sp(13)
                        font.bold: true
                        color: "#2563EB"
                    }
                }
                Flow {
                    width: parent.width
                    spacing: Ui.w(10)
                    Repeater {
                        // By count, so a pick updates the cards in place instead of making them again.
                        model: (dialog.colour.values || []).length
                        delegate: Rectangle {
                            required property int index
                            readonly property var modelData: dialog.colour.values[index]
                            objectName: "colourSwatchCard"
                            width: Ui.w(84)
                            height: Ui.h(86)
                            radius: Ui.r(12)
                            color: modelData.selected ? "#EFF6FF" : "white"
                            border.width: modelData.selected ? 2 : 1
                            border.color: modelData.selected ? "#2563EB" : OrderTheme.border
                            VariationSwatch {
                                anchors.horizontalCenter: parent.horizontalCenter
                                y: Ui.h(10)
                                width: Ui.w(36)
                                height: width
                                swatchColour: modelData.colour
                                light: modelData.light
                                selected: modelData.selected
                            }
                            Label {
                                anchors.bottom: parent.bottom
                                anchors.bottomMargin: Ui.h(8)
                                width: parent.width - Ui.w(8)
                                anchors.horizontalCenter: parent.horizontalCenter
                                horizontalAlignment: Text.AlignHCenter
                                text: modelData.name.toUpperCase()
                                elide: Text.ElideRight
                                font.pixelSize: Ui.sp(11)
                                font.bold: modelData.selected
                                color: modelData.selected ? "#2563EB" : "#424242"
                            }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: dialog.form.selectAttribute(dialog.colour.id, modelData.id)
                            }
                        }
                    }
                }
            }

            Repeater {
                model: dialog.form ? dialog.form.otherAttributes.length : 0
                delegate: Column {
                    id: attributeSection
                    required property int index
                    readonly property var modelData: dialog.form.otherAttributes[index]
                    width: content.width
                    spacing: Ui.h(8)
                    Label { width: parent.width; horizontalAlignment: Text.AlignLeft; text: "SELECT " + attributeSection.modelData.name; font.pixelSize: Ui.sp(13); font.bold: true; color: OrderTheme.text }
                    Flow {
                        width: parent.width
                        spacing: Ui.w(10)
                        Repeater {
                            model: attributeSection.modelData.values.length
                            delegate: VariationValueCard {
                                required property int index
                                readonly property var modelData: attributeSection.modelData.values[index]
                                objectName: "sizeCard"
                                width: Ui.w(100)
                                height: Ui.h(58)
                                name: modelData.name
                                outOfStock: modelData.stock < 1
                                selected: modelData.selected
                                statusLine: outOfStock ? "OUT OF STOCK" : selected ? "SELECTED" : "IN STOCK"
                                statusColour: outOfStock ? "#E53935" : selected ? "#2563EB" : "#16A34A"
                                onTapped: dialog.form.selectAttribute(attributeSection.modelData.id, modelData.id)
                            }
                        }
                    }
                }
            }

            VariationAddonsSection { width: parent.width; picker: dialog.form }

            Item {
                width: parent.width
                height: Ui.h(40)
                Label {
                    objectName: "variationQuantityLabel"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: dialog.form && dialog.form.availabilityText !== "" ? "QUANTITY " + dialog.form.availabilityText : "QUANTITY"
                    font.pixelSize: Ui.sp(13)
                    font.bold: true
                    color: OrderTheme.text
                }
                VariationQuantityStepper {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    picker: dialog.form
                }
            }

            VariationTipBox { width: parent.width }

            Row {
                width: parent.width
                spacing: Ui.w(12)
                Button {
                    objectName: "variationCancel"
                    width: (parent.width - parent.spacing) / 3
                    height: Ui.h(52)
                    text: "CANCEL"
                    font.bold: true
                    onClicked: Dialogs.close(dialog.dialogId)
                    background: Rectangle { radius: Ui.r(12); color: "white"; border.color: OrderTheme.border }
                }
                VariationConfirmButton {
                    width: (parent.width - parent.spacing) * 2 / 3
                    picker: dialog.form
                    text: dialog.form && dialog.form.confirmAvailable
                          ? dialog.form.confirmLabel + " • " + dialog.form.totalText
                          : (dialog.form ? dialog.form.confirmLabel : "")
                    showCartIcon: true
                }
            }
        }
    }
}
