import QtQuick
import Valdrin.Core

// Leave this store but stay signed in to the account.
ConfirmSessionDialog {
    objectName: "switchStoreDialog"
    iconName: "store"
    accent: "#2563EB"
    title: qsTrId("switch_store")
    message: qsTrId("switch_store_confirmation")
    confirmText: qsTrId("switch_store")
    onConfirmed: AppUtils.confirmSwitchStore()
}
