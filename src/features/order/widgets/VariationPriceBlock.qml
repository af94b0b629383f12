import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Order

// The picker's prices (main, struck, discount badge), then the category and brand badges and the
// description, in their base texts.
Column {
    id: block
    property VariationPickerState picker
    spacing: Ui.h(6)

    // Wraps on a narrow phone rather than running past the sheet's edge.
    Flow {
        anchors.left: parent.left
        width: block.width
        spacing: Ui.w(8)
        Label {
            id: mainPrice
            objectName: "variationMainPrice"
            text: block.picker ? block.picker.mainPriceText : ""
            font.pixelSize: Ui.sp(22)
            font.bold: true
            color: "#2563EB"
        }
        Label {
            objectName: "variationStruckPrice"
            visible: text !== ""
            height: mainPrice.height
            verticalAlignment: Text.AlignVCenter
            text: block.picker ? block.picker.struckPriceText : ""
            font.pixelSize: Ui.sp(14)
            font.strikeout: true
            color: OrderTheme.mutedText
        }
        Item {
            visible: block.picker && block.picker.discountPercent > 0
            width: badgeBox.width
            height: mainPrice.height
            Rectangle {
                id: badgeBox
                anchors.verticalCenter: parent.verticalCenter
                width: badge.implicitWidth + Ui.w(10)
                height: badge.implicitHeight + Ui.h(4)
                radius: Ui.r(6)
                color: "#E53935"
                Label {
                    id: badge
                    objectName: "variationDiscountBadge"
                    anchors.centerIn: parent
                    text: block.picker ? "-" + block.picker.discountPercent + "%" : ""
                    font.pixelSize: Ui.sp(11)
                    font.bold: true
                    color: "white"
                }
            }
        }
    }
    Flow {
        anchors.left: parent.left
        width: block.width
        spacing: Ui.w(6)
        visible: block.picker && (block.picker.categoryName !== "" || block.picker.brandName !== "")
        Repeater {
            model: block.picker ? [
                { text: block.picker.categoryName, fill: "#DBEAFE", ink: "#1D4ED8" },
                { text: block.picker.brandName === "" ? "" : "Brand: " + block.picker.brandName, fill: "#EDE9FE", ink: "#6D28D9" }
            ].filter(entry => entry.text !== "") : []
            delegate: Rectangle {
                required property var modelData
                width: badgeText.implicitWidth + Ui.w(12)
                height: badgeText.implicitHeight + Ui.h(6)
                radius: Ui.r(6)
                color: modelData.fill
                Label { id: badgeText; anchors.centerIn: parent; text: modelData.text; font.pixelSize: Ui.sp(11); color: modelData.ink }
            }
        }
    }
    Label {
        objectName: "variationDescription"
        width: block.width
        horizontalAlignment: Text.AlignLeft
        visible: text !== ""
        text: block.picker ? block.picker.descriptionText : ""
        maximumLineCount: 2
        elide: Text.ElideRight
        wrapMode: Text.Wrap
        font.pixelSize: Ui.sp(12)
        color: OrderTheme.mutedText
    }
}
