import QtQuick
import Valdrin.Kit
import Valdrin.Order

// The repeat choice as a dialog of the wide layout.
RepeatAddonChoice {
    objectName: "tabletRepeatAddonDialog"
    wideForm: true
    implicitWidth: Ui.w(420)
}
