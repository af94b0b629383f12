import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Login

// No store to show: the account has none, or the search matches none.
Column {
    id: empty
    signal refresh()
    signal switchAccount()

    objectName: "storeEmptyState"
    spacing: Ui.h(14)

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: Ui.w(Units.tablet ? 96 : 80)
        height: width
        radius: width / 2
        color: "#F3F4F6"
        AppIcon {
            anchors.centerIn: parent
            name: "store"
            color: "#9CA3AF"
            size: parent.width * 0.45
            strokeWidth: 1.5
        }
    }
    Label {
        width: parent.width
        text: SignInText.of("no_stores_found", "No Stores Found")
        font.pixelSize: Ui.sp(Units.tablet ? 20 : 18)
        font.bold: true
        color: "#111827"
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
    Label {
        width: parent.width
        text: SignInText.of("no_stores_found_desc", "There are no POS stores associated with this master account.")
        font.pixelSize: Ui.sp(Units.tablet ? 14 : 13)
        color: "#6B7280"
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
    Flow {
        id: buttons
        // Centred on one line when they fit, one under the other when they do not.
        width: Math.min(parent.width, refreshButton.implicitWidth + switchButton.implicitWidth + spacing)
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: Ui.w(12)

        Button {
            id: refreshButton
            objectName: "emptyRefreshButton"
            onClicked: empty.refresh()
            leftPadding: Ui.w(18)
            rightPadding: Ui.w(18)
            background: Rectangle {
                radius: Ui.r(10)
                color: refreshButton.down ? "#EFF6FF" : "white"
                border.color: "#2563EB"
            }
            contentItem: Row {
                spacing: Ui.w(6)
                AppIcon { name: "refresh"; color: "#2563EB"; size: Ui.w(18); anchors.verticalCenter: parent.verticalCenter }
                Label {
                    text: SignInText.of("refresh", "Refresh")
                    color: "#2563EB"
                    font.weight: Font.DemiBold
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
        Button {
            id: switchButton
            objectName: "emptySwitchAccountButton"
            onClicked: empty.switchAccount()
            leftPadding: Ui.w(18)
            rightPadding: Ui.w(18)
            background: Rectangle {
                radius: Ui.r(10)
                color: switchButton.down ? "#1D4ED8" : "#2563EB"
            }
            contentItem: Row {
                spacing: Ui.w(6)
                AppIcon { name: "logout"; color: "white"; size: Ui.w(18); anchors.verticalCenter: parent.verticalCenter }
                Label {
                    text: Translator.languageCode === "ar" ? "تبديل الحساب" : "Switch Account"
                    color: "white"
                    font.weight: Font.DemiBold
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
    }
}
