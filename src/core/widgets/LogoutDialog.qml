import QtQuick
import Valdrin.Core

// Sign out of the account completely.
ConfirmSessionDialog {
    objectName: "logoutDialog"
    iconName: "logout"
    accent: "#DC2626"
    title: qsTrId("logout")
    message: qsTrId("logout_confirmation")
    confirmText: qsTrId("logout")
    onConfirmed: AppUtils.confirmLogout()
}
