import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Order

// Staff and table of a dine-in order, chosen from the store's lists when its options say so, else
// typed. "apply" starts sending them and answers true; every other ending is a cancel. What was typed
// or chosen stays in the order controller either way.
CheckoutFormFrame {
    id: form
    objectName: "dineInDetailsForm"

    title: qsTrId("staff_details_dine_in")
    readonly property real controlHeight: sheet ? 40 : 48

    DineInFormState { id: dineIn }

    FormLabel { sheet: form.sheet; text: qsTrId("staff_name") }
    DineInStaffDropdown {
        objectName: "dineInStaffDropdown"
        visible: dineIn.staffOptionEnabled
        sheet: form.sheet
        fieldHeight: form.controlHeight
        items: dineIn.staffNames
        heldIndex: dineIn.selectedIndex(dineIn.staffNames, dineIn.staffName)
        hint: qsTrId("select_staff")
        onChosen: value => dineIn.staffName = value
    }
    Loader {
        // The field is made afresh when the option turns off, starting from the held name.
        active: !dineIn.staffOptionEnabled
        visible: active
        width: parent.width
        sourceComponent: DineInTextField {
            objectName: "dineInStaffField"
            sheet: form.sheet
            fieldHeight: form.controlHeight
            initialValue: dineIn.staffName
            placeholderText: qsTrId("enter_staff_name")
            inputMethodHints: Qt.ImhNone
            onValueEdited: text => dineIn.staffName = text
        }
    }

    FormLabel { sheet: form.sheet; text: qsTrId("table_no") }
    DineInTableDropdown {
        objectName: "dineInTableDropdown"
        visible: dineIn.tableOptionEnabled
        sheet: form.sheet
        fieldHeight: form.controlHeight
        items: dineIn.tables
        heldIndex: dineIn.selectedIndex(dineIn.tableNumbers, dineIn.tableNumber)
        hint: qsTrId("select_table")
        onChosen: value => dineIn.tableNumber = value
    }
    Loader {
        active: !dineIn.tableOptionEnabled
        visible: active
        width: parent.width
        sourceComponent: DineInTextField {
            objectName: "dineInTableField"
            sheet: form.sheet
            fieldHeight: form.controlHeight
            initialValue: dineIn.tableNumber
            placeholderText: qsTrId("enter_table_no")
            // Chooses the keyboard only: a table number such as 12A is kept as typed.
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            onValueEdited: text => dineIn.tableNumber = text
        }
    }

    Item { width: 1; height: Ui.h(4) }
    FormButton {
        objectName: "dineInApplyButton"
        width: form.bodyWidth
        buttonHeight: form.controlHeight
        textSize: form.sheet ? 14 : 16
        text: qsTrId("apply")
        onClicked: {
            dineIn.apply()
            Dialogs.finish(form.dialogId, true)
        }
    }
}
