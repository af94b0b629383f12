import QtQuick
import Valdrin.Kit
import Valdrin.Order

// The repeat choice as a bottom sheet of the phone layout.
RepeatAddonChoice {
    objectName: "mobileRepeatAddonSheet"
    wideForm: false
    implicitWidth: Units.windowWidth
}
