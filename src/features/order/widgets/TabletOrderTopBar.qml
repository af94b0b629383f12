import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Order

// The first row of the wide catalogue: drawer button, search with barcode entry and scanning, the
// active event and branch, and the account menu.
Rectangle {
    id: bar
    objectName: "orderTopBar"

    property OrderController controller
    property DashboardStatus dashboard

    readonly property string userName: controller ? controller.userName : ""
    readonly property string logoUrl: controller ? OrderScreens.avatarUrl(controller.baseWebsiteUrl, controller.siteLogo) : ""
    readonly property bool showsLogo: controller !== null && controller.baseWebsiteUrl !== "" && controller.siteLogo !== ""

    implicitHeight: Ui.h(80)
    height: implicitHeight
    color: "white"
    NoticeClearance.keepClear: true

    onLogoUrlChanged: console.info("logo URL : " + logoUrl)

    // One entry of the account menu in the program's menu style; the menu sits on the window's overlay,
    // outside the root's mirroring, so each entry mirrors itself.
    component AccountMenuEntry: MenuItem {
        id: entry
        property string iconName
        property color tint: "#1F2937"

        implicitHeight: Ui.h(48)
        // A pointer over an entry marks it on every platform, not only where the style turns hover on.
        hoverEnabled: true
        leftPadding: Ui.w(12)
        rightPadding: Ui.w(12)
        LayoutMirroring.enabled: Translator.rightToLeft
        LayoutMirroring.childrenInherit: true
        contentItem: Row {
            spacing: Ui.w(12)
            // The icons are made anew each time the menu opens: the software scene graph of Qt 6.4 can
            // lose a shape's drawing when a closed menu, and the shapes in it, come back to the window.
            Loader {
                anchors.verticalCenter: parent.verticalCenter
                width: Ui.sp(18)
                height: width
                active: entry.menu !== null && entry.menu.visible
                sourceComponent: AppIcon {
                    name: entry.iconName
                    size: Ui.sp(18)
                    color: entry.tint
                }
            }
            Label {
                objectName: "accountEntryText"
                anchors.verticalCenter: parent.verticalCenter
                text: entry.text
                font.pixelSize: Ui.sp(13)
                color: entry.tint
            }
        }
        background: Rectangle {
            radius: Ui.r(8)
            color: entry.down ? "#E2E8F0" : entry.highlighted ? "#F1F5F9" : "transparent"
        }
    }

    Row {
        id: leading
        anchors.left: parent.left
        anchors.leftMargin: Ui.w(16)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Ui.w(12)

        Rectangle {
            objectName: "drawerButton"
            width: Ui.w(44)
            height: width
            radius: Ui.r(10)
            color: OrderTheme.accent
            anchors.verticalCenter: parent.verticalCenter
            AppIcon { anchors.centerIn: parent; name: "menu"; color: "white"; size: parent.width * 0.55 }
            MouseArea { anchors.fill: parent; onClicked: if (bar.dashboard) bar.dashboard.showNavigationDrawer() }
        }

        Rectangle {
            id: searchBox
            width: Ui.w(300)
            height: Ui.h(50)
            radius: Ui.r(12)
            color: OrderTheme.page
            anchors.verticalCenter: parent.verticalCenter
            AppIcon {
                id: searchIcon
                anchors.left: parent.left
                anchors.leftMargin: Ui.w(12)
                anchors.verticalCenter: parent.verticalCenter
                name: "search"
                size: Ui.w(20)
                color: OrderTheme.mutedText
            }
            TextField {
                id: searchField
                objectName: "topBarSearchField"
                anchors.left: searchIcon.right
                anchors.right: scanButton.left
                anchors.verticalCenter: parent.verticalCenter
                placeholderText: qsTrId("search_hint")
                font.pixelSize: Ui.sp(14)
                background: null
                text: bar.controller ? bar.controller.searchQuery : ""
                onTextEdited: if (bar.controller) bar.controller.searchProducts(text)
                onAccepted: {
                    focus = false
                    OrderScreens.submitSearch(text)
                }
            }
            ToolButton {
                id: scanButton
                objectName: "topBarScanButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                ToolTip.visible: hovered
                ToolTip.text: "Scan Barcode"
                contentItem: AppIcon { name: "qrScanner"; size: Ui.w(22); color: OrderTheme.accent }
                onClicked: OrderScreens.openCameraScanner()
            }
        }

        Rectangle {
            objectName: "eventChip"
            visible: bar.dashboard !== null && bar.dashboard.activeEventId !== ""
            anchors.verticalCenter: parent.verticalCenter
            height: Ui.h(40)
            width: eventRow.implicitWidth + Ui.w(20)
            radius: height / 2
            color: "#ECFDF5"
            border.color: "#A7F3D0"
            Row {
                id: eventRow
                anchors.centerIn: parent
                spacing: Ui.w(6)
                AppIcon { name: "event"; size: Ui.w(18); color: "#059669"; anchors.verticalCenter: parent.verticalCenter }
                Label {
                    text: bar.dashboard ? bar.dashboard.activeEventName : ""
                    color: "#065F46"
                    font.pixelSize: Ui.sp(13)
                    font.bold: true
                }
            }
            MouseArea { anchors.fill: parent; onClicked: bar.dashboard.showEventSelection() }
        }

        Rectangle {
            objectName: "branchChip"
            anchors.verticalCenter: parent.verticalCenter
            height: Ui.h(40)
            width: branchRow.implicitWidth + Ui.w(20)
            radius: height / 2
            color: OrderTheme.paleAccent
            Row {
                id: branchRow
                anchors.centerIn: parent
                spacing: Ui.w(6)
                AppIcon { name: "store"; size: Ui.w(18); color: OrderTheme.accent; anchors.verticalCenter: parent.verticalCenter }
                Label {
                    objectName: "branchName"
                    text: bar.dashboard && bar.dashboard.activeBranchName !== "" ? bar.dashboard.activeBranchName : qsTrId("select_branch")
                    color: OrderTheme.accent
                    font.pixelSize: Ui.sp(13)
                    font.bold: true
                }
                AppIcon { name: "chevronDown"; size: Ui.w(16); color: OrderTheme.accent; anchors.verticalCenter: parent.verticalCenter }
            }
            MouseArea { anchors.fill: parent; onClicked: if (bar.dashboard) bar.dashboard.showBranchSelection() }
        }
    }

    Item {
        id: account
        objectName: "accountMenuFace"
        anchors.right: parent.right
        anchors.rightMargin: Ui.w(16)
        anchors.verticalCenter: parent.verticalCenter
        width: faceRow.implicitWidth
        height: Ui.w(48)

        Row {
            id: faceRow
            anchors.verticalCenter: parent.verticalCenter
            spacing: Ui.w(10)
            Column {
                anchors.verticalCenter: parent.verticalCenter
                Label {
                    anchors.right: parent.right
                    text: bar.userName.toUpperCase()
                    font.pixelSize: Ui.sp(13)
                    font.bold: true
                    color: OrderTheme.text
                }
                Label {
                    anchors.right: parent.right
                    text: bar.controller ? bar.controller.userRole.toUpperCase() : ""
                    font.pixelSize: Ui.sp(11)
                    color: OrderTheme.mutedText
                }
            }
            Rectangle {
                objectName: "avatar"
                width: Ui.w(48)
                height: width
                radius: width / 2
                color: OrderTheme.paleAccent
                clip: true
                AppCachedImage {
                    visible: bar.showsLogo
                    anchors.fill: parent
                    imageUrl: bar.showsLogo ? bar.logoUrl : ""
                    cacheWidth: 100
                    cacheHeight: 100
                }
                Label {
                    objectName: "avatarInitials"
                    visible: !bar.showsLogo
                    anchors.centerIn: parent
                    text: OrderScreens.initials(bar.userName)
                    color: OrderTheme.accent
                    font.bold: true
                    font.pixelSize: Ui.sp(16)
                }
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: accountMenu.open()
        }

        Menu {
            id: accountMenu
            objectName: "accountMenu"
            // Just below the face (50 units below its top in the wide form), growing away from the
            // screen's edge; bound, since the entries are measured only once the menu first opens.
            x: Translator.rightToLeft ? 0 : account.width - width
            y: account.height + Ui.h(2)
            padding: Ui.h(4)
            // As wide as its widest entry.
            width: {
                let widest = Ui.r(200)
                for (let i = 0; i < count; ++i)
                    widest = Math.max(widest, itemAt(i).implicitWidth + leftPadding + rightPadding)
                return widest
            }
            background: PopupSurface {}
            AccountMenuEntry {
                objectName: "languageEntry"
                iconName: "language"
                text: Translator.languageCode === "en" ? qsTrId("arabic") : qsTrId("english")
                onTriggered: if (bar.controller) bar.controller.switchLanguage()
            }
            AccountMenuEntry {
                objectName: "settingsEntry"
                iconName: "settings"
                text: qsTrId("settings")
                onTriggered: Dialogs.openDialog("qrc:/Valdrin/Core/widgets/SettingsDialog.qml")
            }
            AccountMenuEntry {
                objectName: "refreshProductsEntry"
                iconName: "refresh"
                text: qsTrId("refresh_products")
                onTriggered: OrderScreens.refreshProducts()
            }
            AccountMenuEntry {
                objectName: "logoutEntry"
                iconName: "logout"
                tint: OrderTheme.error
                text: qsTrId("logout")
                onTriggered: AppUtils.showLogoutDialog()
            }
        }
    }
}
