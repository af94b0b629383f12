import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Order

// The add-ons on offer and the note field; a product without add-ons shows neither.
Column {
    id: section
    property VariationPickerState picker
    spacing: Ui.h(8)
    visible: picker && picker.addons.length > 0

    Label {
        width: section.width
        horizontalAlignment: Text.AlignLeft
        text: qsTrId("add_ons").toUpperCase()
        font.pixelSize: Ui.sp(13)
        font.bold: true
        color: OrderTheme.text
    }
    Repeater {
        model: section.picker ? section.picker.addons.length : 0
        delegate: VariationAddonRow {
            required property int index
            width: section.width
            picker: section.picker
            addon: section.picker.addons[index]
        }
    }
    Label {
        width: section.width
        horizontalAlignment: Text.AlignLeft
        text: qsTrId("special_instructions").toUpperCase()
        font.pixelSize: Ui.sp(13)
        font.bold: true
        color: OrderTheme.text
    }
    TextArea {
        objectName: "variationNote"
        width: section.width
        height: Ui.h(64)
        wrapMode: TextEdit.Wrap
        placeholderText: qsTrId("eg_extra_hot_no_sugar")
        Component.onCompleted: text = section.picker ? section.picker.note : ""
        onTextChanged: if (section.picker) section.picker.note = text
        background: Rectangle { radius: Ui.r(10); border.color: OrderTheme.border; color: "white" }
    }
}
