import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Order

// The variation picker as the phone's bottom sheet: it opens at 0.88 of the window's height and its
// handle drags it between 0.5 and 0.95; the quantity and the confirm button stay in a bar under the
// scrolling content.
Pane {
    id: sheet
    objectName: "mobileGarmentVariationSheet"

    property int dialogId: -1
    property VariationPickerState form
    property real extent: 0.88
    readonly property var colour: form ? form.colourAttribute : ({})

    font.family: OrderTheme.fontFamily
    implicitWidth: Units.windowWidth
    implicitHeight: Units.windowHeight * extent
    padding: 0
    background: Rectangle {
        radius: Ui.r(20)
        color: "white"
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: parent.radius; color: "white" }
    }

    Item {
        id: handleArea
        objectName: "variationSheetHandle"
        width: parent.width
        height: Ui.h(24)
        Rectangle {
            anchors.centerIn: parent
            width: Ui.w(40)
            height: Ui.h(5)
            radius: height / 2
            color: OrderTheme.border
        }
        MouseArea {
            anchors.fill: parent
            property real startY: 0
            property real startExtent: 0
            onPressed: mouse => { startY = mapToItem(null, 0, mouse.y).y; startExtent = sheet.extent }
            onPositionChanged: mouse => {
                const moved = mapToItem(null, 0, mouse.y).y - startY
                sheet.extent = Math.max(0.5, Math.min(0.95, startExtent - moved / Units.windowHeight))
            }
        }
    }

    Flickable {
        id: body
        objectName: "variationScroll"
        anchors.top: handleArea.bottom
        anchors.bottom: bar.top
        width: parent.width
        contentHeight: content.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: content
            x: Ui.w(16)
            width: body.width - Ui.w(32)
            spacing: Ui.h(12)

            Item {
                width: parent.width
                height: Math.max(image.height, headerText.implicitHeight)
                AppCachedImage {
                    id: image
                    anchors.left: parent.left
                    width: Ui.w(110)
                    height: width
                    imageUrl: sheet.form ? sheet.form.imageUrl : ""
                    cacheWidth: 200
                    cacheHeight: 200
                    errorBuilder: Component { Rectangle { color: "#EEEEEE" } }
                }
                Column {
                    id: headerText
                    anchors.left: image.right
                    anchors.leftMargin: Ui.w(12)
                    anchors.right: parent.right
                    spacing: Ui.h(4)
                    Label {
                        objectName: "variationCodeLine"
                        width: parent.width
                        horizontalAlignment: Text.AlignLeft
                        text: sheet.form ? sheet.form.phoneCodeLine : ""
                        elide: Text.ElideRight
                        font.pixelSize: Ui.sp(10)
                        color: OrderTheme.mutedText
                    }
                    Label {
                        objectName: "variationTitle"
                        width: parent.width
                        horizontalAlignment: Text.AlignLeft
                        text: sheet.form ? sheet.form.title : ""
                        wrapMode: Text.Wrap
                        font.pixelSize: Ui.sp(18)
                        font.bold: true
                        color: OrderTheme.text
                    }
                    VariationPriceBlock { width: parent.width; picker: sheet.form }
                }
            }

            Rectangle { width: parent.width; height: 1; color: OrderTheme.border }

            Column {
                width: parent.width
                spacing: Ui.h(8)
                visible: sheet.colour.values !== undefined
                Item {
                    width: parent.width
                    height: colourHeader.implicitHeight
                    Label { id: colourHeader; anchors.left: parent.left; text: "SELECT COLOR"; font.pixelSize: Ui.sp(13); font.bold: true; color: OrderTheme.text }
                    Label {
                        anchors.right: parent.right
                        text: (sheet.colour.count || 0) + " VARIANTS"
                        font.pixelSize: Ui.sp(12)
                        font.bold: true
                        color: "#2563EB"
                    }
                }
                Flow {
                    width: parent.width
                    spacing: Ui.w(8)
                    Repeater {
                        // By count, so a pick updates the cards in place instead of making them again.
                        model: (sheet.colour.values || []).length
                        delegate: Rectangle {
                            required property int index
                            readonly property var modelData: sheet.colour.values[index]
                            objectName: "colourCard"
                            width: Ui.w(100)
                            height: Ui.h(92)
                            radius: Ui.r(12)
                            color: "white"
                            border.width: modelData.selected ? 2.5 : 1
                            border.color: modelData.selected ? "#2563EB" : OrderTheme.border
                            Column {
                                anchors.centerIn: parent
                                width: parent.width - Ui.w(8)
                                spacing: Ui.h(4)
                                VariationSwatch {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    width: Ui.w(30)
                                    height: width
                                    round: false
                                    swatchColour: modelData.colour
                                    light: modelData.light
                                    selected: modelData.selected
                                }
                                Label {
                                    width: parent.width
                                    horizontalAlignment: Text.AlignHCenter
                                    text: modelData.name
                                    elide: Text.ElideRight
                                    font.pixelSize: Ui.sp(12)
                                    font.bold: modelData.selected
                                    color: OrderTheme.text
                                }
                                Label {
                                    objectName: "colourCardStatus"
                                    width: parent.width
                                    horizontalAlignment: Text.AlignHCenter
                                    text: modelData.stockLine
                                    elide: Text.ElideRight
                                    font.pixelSize: Ui.sp(9)
                                    font.bold: true
                                    color: modelData.stock < 1 ? "#E53935" : modelData.stock <= 3 ? "#F57C00" : "#16A34A"
                                }
                            }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: sheet.form.selectAttribute(sheet.colour.id, modelData.id)
                            }
                        }
                    }
                }
            }

            Repeater {
                model: sheet.form ? sheet.form.otherAttributes.length : 0
                delegate: Column {
                    id: attributeSection
                    required property int index
                    readonly property var modelData: sheet.form.otherAttributes[index]
                    width: content.width
                    spacing: Ui.h(8)
                    Item {
                        width: parent.width
                        height: attributeHeader.implicitHeight
                        Label { id: attributeHeader; anchors.left: parent.left; text: "SELECT " + attributeSection.modelData.name; font.pixelSize: Ui.sp(13); font.bold: true; color: OrderTheme.text }
                        Label {
                            anchors.right: parent.right
                            text: "WAREHOUSE CHECK"
                            font.pixelSize: Ui.sp(11)
                            font.underline: true
                            color: "#2563EB"
                        }
                    }
                    Grid {
                        id: grid
                        columns: 3
                        spacing: Ui.w(8)
                        readonly property real cellWidth: (width - 2 * spacing) / 3
                        width: parent.width
                        Repeater {
                            model: attributeSection.modelData.values.length
                            delegate: VariationValueCard {
                                required property int index
                                readonly property var modelData: attributeSection.modelData.values[index]
                                objectName: "sizeCard"
                                phone: true
                                width: grid.cellWidth
                                height: grid.cellWidth / 1.5
                                name: modelData.name
                                outOfStock: modelData.stock < 1
                                selected: modelData.selected
                                statusLine: modelData.stockLine
                                statusColour: outOfStock ? "#BDBDBD" : modelData.stock <= 3 ? "#F57C00" : "#16A34A"
                                onTapped: sheet.form.selectAttribute(attributeSection.modelData.id, modelData.id)
                            }
                        }
                    }
                }
            }

            VariationAddonsSection { width: parent.width; picker: sheet.form }
            VariationTipBox { width: parent.width }
            Item { width: 1; height: Ui.h(110) }
        }
    }

    Rectangle {
        id: bar
        anchors.bottom: parent.bottom
        width: parent.width
        height: barColumn.implicitHeight + Ui.h(24)
        color: "white"
        Rectangle { width: parent.width; height: 1; color: OrderTheme.border }
        Column {
            id: barColumn
            x: Ui.w(16)
            y: Ui.h(12)
            width: parent.width - Ui.w(32)
            spacing: Ui.h(10)
            Item {
                width: parent.width
                height: Ui.h(40)
                Label {
                    objectName: "variationQuantityLabel"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: sheet.form && sheet.form.availabilityText !== "" ? "QUANTITY " + sheet.form.availabilityText : "QUANTITY"
                    font.pixelSize: Ui.sp(13)
                    font.bold: true
                    color: OrderTheme.text
                }
                VariationQuantityStepper {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    picker: sheet.form
                }
            }
            VariationConfirmButton {
                width: parent.width
                picker: sheet.form
                text: sheet.form && sheet.form.confirmAvailable
                      ? "• " + sheet.form.confirmLabel + "   " + sheet.form.totalText
                      : (sheet.form ? sheet.form.confirmLabel : "")
            }
        }
    }
}
