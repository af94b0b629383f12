import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Login

// The sign-in screen: the master account's credentials, or the waiting panel of a single sign-on.
// Everything it shows comes from LoginController; it keeps no state of its own.
Page {
    id: view
    objectName: "loginView"
    background: Rectangle { color: "#F3F4F6" }

    readonly property LoginController controller: LoginScreens.controller()
    readonly property bool wide: Units.tablet
    readonly property bool ssoLoading: controller ? controller.isSsoLoading : false
    readonly property bool signingIn: controller ? controller.isSigningIn : false

    function submit() {
        if (controller && !signingIn)
            controller.startLogin()
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, content.implicitHeight + Ui.h(48))
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: content
            width: Math.min(scroller.width - Ui.w(view.wide ? 48 : 16), Ui.w(540))
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(Ui.h(24), (scroller.contentHeight - implicitHeight) / 2)
            spacing: Ui.h(view.wide ? 28 : 20)

            Item {
                objectName: "loginLogoArea"
                anchors.horizontalCenter: parent.horizontalCenter
                // The card and the line under it come first: the logo gives up height, down to half its
                // own, so that the card fits the window; only a shorter window scrolls.
                readonly property real fullHeight: Ui.h(view.wide ? 160 : 120)
                height: Math.max(fullHeight / 2,
                                 Math.min(fullHeight, scroller.height - Ui.h(48) - 2 * content.spacing
                                                      - card.height - poweredBy.implicitHeight))
                width: logo.status === Image.Ready && logo.sourceSize.height > 0
                       ? height * logo.sourceSize.width / logo.sourceSize.height : fallbackLogo.width
                Image {
                    id: logo
                    objectName: "loginLogo"
                    anchors.fill: parent
                    // Read once the first frame is on screen, so start-up decodes nothing it does not show.
                    source: CoreServices.firstFrameDrawn
                            ? "qrc:/Valdrin/Login/assets/images/valdrin_logo_vertical.png" : ""
                    asynchronous: true
                    fillMode: Image.PreserveAspectFit
                    visible: status === Image.Ready
                }
                AppIcon {
                    id: fallbackLogo
                    anchors.centerIn: parent
                    visible: logo.status === Image.Error
                    name: "store"
                    color: "#2563EB"
                    size: parent.height
                }
            }

            Rectangle {
                id: card
                objectName: "credentialCard"
                width: parent.width
                height: cardContent.implicitHeight + Ui.h(view.wide ? 96 : 64)
                radius: Ui.r(24)
                color: "white"
                border.color: "#EEF0F3"

                Rectangle {
                    // A soft shadow under the card.
                    z: -1
                    anchors.fill: parent
                    anchors.topMargin: Ui.h(6)
                    anchors.leftMargin: -Ui.w(2)
                    anchors.rightMargin: -Ui.w(2)
                    anchors.bottomMargin: -Ui.h(8)
                    radius: parent.radius
                    color: "#0F000000"
                }

                Item {
                    id: cardContent
                    anchors.left: parent.left
                    anchors.right: parent.right
                    // Room for "Welcome Back" on one line of the wide card.
                    anchors.leftMargin: Ui.w(view.wide ? 56 : 48)
                    anchors.rightMargin: anchors.leftMargin
                    anchors.verticalCenter: parent.verticalCenter
                    implicitHeight: view.ssoLoading ? waitingPanel.implicitHeight : form.implicitHeight

                    Column {
                        id: form
                        objectName: "signInForm"
                        visible: !view.ssoLoading
                        width: parent.width
                        spacing: Ui.h(12)

                        Label {
                            objectName: "welcomeTitle"
                            width: parent.width
                            text: SignInText.of("welcome_back", "Welcome Back")
                            font.pixelSize: Ui.sp(view.wide ? 48 : 44)
                            font.bold: true
                            color: "#111827"
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                        }
                        Label {
                            width: parent.width
                            text: SignInText.of("sign_in_master_account",
                                                "Sign in with your master credentials to continue")
                            font.pixelSize: Ui.sp(view.wide ? 28 : 26)
                            color: "#6B7280"
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                        }
                        Item { width: 1; height: Ui.h(8) }
                        Label {
                            text: qsTrId("user_id")
                            font.pixelSize: Ui.sp(14)
                            font.weight: Font.DemiBold
                            color: "#374151"
                        }
                        SignInField {
                            id: userIdField
                            objectName: "userIdField"
                            width: parent.width
                            iconName: "person"
                            placeholderText: qsTrId("enter_your_id")
                            text: view.controller ? view.controller.userIdController.text : ""
                            onTextEdited: if (view.controller) view.controller.userIdController.text = text
                            onAccepted: passwordField.forceActiveFocus()
                        }
                        Label {
                            text: qsTrId("password")
                            font.pixelSize: Ui.sp(14)
                            font.weight: Font.DemiBold
                            color: "#374151"
                        }
                        SignInField {
                            id: passwordField
                            objectName: "passwordField"
                            width: parent.width
                            iconName: "lock"
                            placeholderText: qsTrId("enter_password")
                            readonly property bool revealed: view.controller ? view.controller.isPasswordVisible : false
                            echoMode: revealed ? TextInput.Normal : TextInput.Password
                            passwordCharacter: "•"
                            text: view.controller ? view.controller.passwordController.text : ""
                            onTextEdited: if (view.controller) view.controller.passwordController.text = text
                            onAccepted: view.submit()
                            trailing: ToolButton {
                                objectName: "passwordEye"
                                anchors.fill: parent
                                focusPolicy: Qt.NoFocus
                                onClicked: if (view.controller) view.controller.togglePasswordVisibility()
                                contentItem: AppIcon {
                                    objectName: "passwordEyeIcon"
                                    name: "eye"
                                    struckThrough: !passwordField.revealed
                                    size: Ui.w(20)
                                    color: "#6B7280"
                                }
                                background: null
                            }
                        }
                        Item { width: 1; height: Ui.h(8) }
                        Button {
                            id: signInButton
                            objectName: "signInButton"
                            width: parent.width
                            height: Ui.h(52)
                            enabled: !view.signingIn
                            onClicked: view.submit()
                            background: Rectangle {
                                radius: Ui.r(12)
                                color: signInButton.down ? "#1D4ED8" : "#2563EB"
                                opacity: signInButton.enabled ? 1 : 0.75
                            }
                            contentItem: Item {
                                Row {
                                    anchors.centerIn: parent
                                    spacing: Ui.w(8)
                                    visible: !view.signingIn
                                    Label {
                                        objectName: "signInLabel"
                                        text: qsTrId("login")
                                        color: "white"
                                        font.pixelSize: Ui.sp(16)
                                        font.bold: true
                                        anchors.verticalCenter: parent.verticalCenter
                                    }
                                    AppIcon {
                                        name: "arrowForward"
                                        color: "white"
                                        size: Ui.w(20)
                                        anchors.verticalCenter: parent.verticalCenter
                                    }
                                }
                                // Spinners are built only while they spin, so the first frame does not wait for them.
                                Loader {
                                    objectName: "signInSpinner"
                                    anchors.centerIn: parent
                                    visible: view.signingIn
                                    active: visible
                                    sourceComponent: BusyIndicator {
                                        running: true
                                        width: Ui.h(28)
                                        height: Ui.h(28)
                                        palette.dark: "white"
                                    }
                                }
                            }
                        }
                    }

                    Column {
                        id: waitingPanel
                        objectName: "ssoWaitingPanel"
                        visible: view.ssoLoading
                        width: parent.width
                        spacing: Ui.h(16)
                        Loader {
                            anchors.horizontalCenter: parent.horizontalCenter
                            active: waitingPanel.visible
                            sourceComponent: BusyIndicator {
                                running: true
                                palette.dark: "#2563EB"
                            }
                        }
                        Label {
                            width: parent.width
                            text: SignInText.of("connecting_to_store", "Connecting to Store...")
                            font.pixelSize: Ui.sp(view.wide ? 36 : 32)
                            font.bold: true
                            color: "#111827"
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                        }
                        Label {
                            width: parent.width
                            text: SignInText.of("setting_up_pos", "Please wait while we set up your POS session")
                            font.pixelSize: Ui.sp(view.wide ? 26 : 24)
                            color: "#6B7280"
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }

            Label {
                id: poweredBy
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTrId("powered_by")
                font.pixelSize: Ui.sp(12)
                font.letterSpacing: 1.5
                color: "#9CA3AF"
            }
        }
    }
}
