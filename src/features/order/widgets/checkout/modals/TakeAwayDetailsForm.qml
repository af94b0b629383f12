import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Order

// The staff name of a take-away order, always typed. "apply" starts sending it and answers true;
// every other ending is a cancel. The typed name stays in the order controller either way.
CheckoutFormFrame {
    id: form
    objectName: "takeAwayDetailsForm"

    title: qsTrId("staff_details_take_away")

    TakeAwayFormState { id: takeAway }

    FormLabel { sheet: form.sheet; text: qsTrId("staff_name") }
    FormTextField {
        id: nameField
        objectName: "takeAwayStaffField"
        sheet: form.sheet
        placeholderText: qsTrId("enter_staff_name")
        inputMethodHints: Qt.ImhNone
        Component.onCompleted: text = takeAway.staffName
        onEdited: text => takeAway.staffName = text
    }
    Item { width: 1; height: Ui.h(4) }
    FormButton {
        objectName: "takeAwayApplyButton"
        width: form.bodyWidth
        buttonHeight: form.sheet ? 40 : 48
        text: qsTrId("apply")
        onClicked: {
            takeAway.apply()
            Dialogs.finish(form.dialogId, true)
        }
    }
}
