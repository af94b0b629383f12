import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Login

// The stores of the signed-in master account: search, pull to refresh, and a tap opens one.
// Everything it shows comes from LoginController; it keeps no state of its own beyond the pull.
Page {
    id: view
    objectName: "storeSelectionView"
    background: Rectangle { color: "#F3F4F6" }

    readonly property LoginController controller: LoginScreens.controller()
    readonly property bool wide: Units.tablet
    readonly property var stores: controller ? controller.stores : []
    readonly property var filteredStores: controller ? controller.filteredStores : []
    readonly property bool loading: controller ? controller.isLoadingStores : false
    readonly property bool connectingStore: controller ? controller.isConnectingStore : false
    readonly property string connectingSlug: controller ? controller.connectingSlug : ""
    readonly property string accountName: {
        const user = controller ? controller.masterUser : null
        if (!user)
            return ""
        return user.name || user.username || ""
    }
    readonly property string switchAccountText: Translator.languageCode === "ar" ? "تبديل الحساب" : "Switch Account"
    // A pull-to-refresh keeps its ring until the load it started is over.
    property bool pullRefreshing: false

    function pulled() {
        if (!controller)
            return
        pullRefreshing = true
        controller.startRefreshStores()
        if (!controller.isLoadingStores)
            pullRefreshing = false
    }

    Connections {
        target: view.controller
        function onIsLoadingStoresChanged() {
            if (!view.controller.isLoadingStores)
                view.pullRefreshing = false
        }
    }

    // The screen may be gone again by then (a start that leads straight back to the sign-in screen).
    Component.onCompleted: Qt.callLater(function () {
        if (view && view.controller && view.controller.stores.length === 0 && !view.controller.isLoadingStores)
            view.controller.startLoadStores()
    })

    header: ToolBar {
        objectName: "storeTopBar"
        height: Ui.h(view.wide ? 80 : 64)
        background: Rectangle {
            color: "white"
            Rectangle {
                anchors.top: parent.bottom
                width: parent.width
                height: Ui.h(3)
                gradient: Gradient {
                    GradientStop { position: 0; color: "#14000000" }
                    GradientStop { position: 1; color: "#00000000" }
                }
            }
        }

        Item {
            anchors.fill: parent
            anchors.leftMargin: Ui.w(view.wide ? 16 : 4)
            anchors.rightMargin: Ui.w(view.wide ? 16 : 8)

            ToolButton {
                id: backButton
                objectName: "backToSignIn"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                ToolTip.visible: hovered
                ToolTip.text: view.switchAccountText
                onClicked: if (view.controller) view.controller.startSwitchAccount()
                contentItem: AppIcon { name: "arrowBack"; size: Ui.w(view.wide ? 24 : 22) }
            }

            // Anchored rather than a Row, so the title's width never depends on where a mirrored
            // layout puts it.
            Item {
                anchors.left: backButton.right
                anchors.leftMargin: Ui.w(8)
                anchors.right: trailingRow.left
                anchors.rightMargin: Ui.w(8)
                anchors.top: parent.top
                anchors.bottom: parent.bottom

                Item {
                    id: logoSlot
                    height: Ui.h(view.wide ? 56 : 44)
                    width: logo.status === Image.Ready && logo.sourceSize.height > 0
                           ? height * logo.sourceSize.width / logo.sourceSize.height : fallbackLogo.width
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    Image {
                        id: logo
                        anchors.fill: parent
                        source: "qrc:/Valdrin/Login/assets/images/valdrin_logo_vertical.png"
                        fillMode: Image.PreserveAspectFit
                        visible: status === Image.Ready
                    }
                    AppIcon {
                        id: fallbackLogo
                        anchors.centerIn: parent
                        visible: logo.status !== Image.Ready
                        name: "store"
                        color: "#2563EB"
                        size: parent.height * 0.7
                    }
                }
                Label {
                    anchors.left: logoSlot.right
                    anchors.leftMargin: Ui.w(10)
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: SignInText.of("select_store", "Select Store")
                    font.pixelSize: Ui.sp(view.wide ? 20 : 17)
                    font.bold: true
                    color: "#111827"
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }

            Row {
                id: trailingRow
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: Ui.w(8)

                Rectangle {
                    id: accountChip
                    objectName: "accountChip"
                    visible: view.accountName.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    height: Ui.h(view.wide ? 40 : 34)
                    width: chipRow.implicitWidth + Ui.w(view.wide ? 16 : 6)
                    radius: height / 2
                    color: "#EFF6FF"
                    border.color: "#BFDBFE"
                    Row {
                        id: chipRow
                        anchors.centerIn: parent
                        spacing: Ui.w(8)
                        Rectangle {
                            width: accountChip.height - Ui.h(8)
                            height: width
                            radius: width / 2
                            color: "#2563EB"
                            anchors.verticalCenter: parent.verticalCenter
                            Label {
                                objectName: "accountInitial"
                                anchors.centerIn: parent
                                text: view.accountName.charAt(0).toUpperCase()
                                color: "white"
                                font.bold: true
                            }
                        }
                        Label {
                            objectName: "accountName"
                            visible: view.wide
                            width: Math.min(implicitWidth, Ui.w(140))
                            anchors.verticalCenter: parent.verticalCenter
                            text: view.accountName
                            color: "#1D4ED8"
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                        }
                    }
                }
                ToolButton {
                    objectName: "topBarLogout"
                    anchors.verticalCenter: parent.verticalCenter
                    ToolTip.visible: hovered
                    ToolTip.text: qsTrId("logout")
                    onClicked: if (view.controller) view.controller.startSwitchAccount()
                    contentItem: AppIcon { name: "logout"; color: "#DC2626"; size: Ui.w(view.wide ? 24 : 22) }
                }
            }
        }
    }

    Item {
        id: body
        anchors.fill: parent
        anchors.topMargin: Ui.h(view.wide ? 32 : 20)

        Column {
            id: bodyColumn
            width: Math.min(parent.width - 2 * Ui.w(view.wide ? 64 : 32), Ui.w(view.wide ? 1800 : 1200))
            height: parent.height
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: Ui.h(12)

            Label {
                width: parent.width
                text: SignInText.of("available_stores", "Your Stores")
                font.pixelSize: Ui.sp(view.wide ? 26 : 20)
                font.bold: true
                color: "#111827"
                wrapMode: Text.Wrap
            }
            Label {
                width: parent.width
                text: SignInText.of("select_store_desc", "Choose a store to launch Point of Sale session")
                font.pixelSize: Ui.sp(view.wide ? 15 : 13)
                color: "#6B7280"
                wrapMode: Text.Wrap
            }
            SignInField {
                id: searchField
                objectName: "storeSearchField"
                width: parent.width
                iconName: "search"
                placeholderText: SignInText.of("search_stores_hint", "Search by store name, slug, or plan...")
                text: view.controller ? view.controller.storeSearchController.text : ""
                onTextEdited: if (view.controller) view.controller.storeSearchController.text = text
                trailing: ToolButton {
                    objectName: "clearSearch"
                    anchors.fill: parent
                    visible: view.filteredStores.length !== view.stores.length
                    focusPolicy: Qt.NoFocus
                    onClicked: if (view.controller) view.controller.storeSearchController.text = ""
                    contentItem: AppIcon { name: "close"; size: Ui.w(16); color: "#6B7280" }
                    background: null
                }
            }
            Row {
                spacing: Ui.w(10)
                Label {
                    objectName: "storeCount"
                    anchors.verticalCenter: parent.verticalCenter
                    text: view.filteredStores.length + " " + (view.filteredStores.length === 1 ? "store" : "stores")
                          + " found"
                    font.pixelSize: Ui.sp(view.wide ? 14 : 13)
                    font.weight: Font.DemiBold
                    color: "#4B5563"
                }
                BusyIndicator {
                    objectName: "countLineRing"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: view.loading
                    running: visible
                    width: Ui.h(18)
                    height: width
                    palette.dark: "#2563EB"
                }
            }

            Item {
                id: storeArea
                objectName: "storeArea"
                width: parent.width
                height: parent.height - y
                clip: true

                readonly property string shows: view.loading && view.stores.length === 0 ? "loading"
                                               : view.filteredStores.length === 0 ? "empty"
                                               : view.wide ? "grid" : "list"

                BusyIndicator {
                    objectName: "storeAreaRing"
                    anchors.centerIn: parent
                    visible: storeArea.shows === "loading"
                    running: visible
                    palette.dark: "#2563EB"
                }

                BusyIndicator {
                    objectName: "pullRefreshRing"
                    z: 2
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: Ui.h(4)
                    visible: view.pullRefreshing
                    running: visible
                    width: Ui.h(32)
                    height: width
                    palette.dark: "#2563EB"
                }

                Flickable {
                    id: emptyScroller
                    anchors.fill: parent
                    visible: storeArea.shows === "empty"
                    contentHeight: Math.max(height + 1, emptyState.implicitHeight + Ui.h(48))
                    boundsBehavior: Flickable.DragOverBounds
                    onDragEnded: if (verticalOvershoot < -Ui.h(64)) view.pulled()
                    StoreEmptyState {
                        id: emptyState
                        width: Math.min(parent.width, Ui.w(520))
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: Math.max(0, (emptyScroller.height - implicitHeight) / 3)
                        onRefresh: if (view.controller) view.controller.startRefreshStores()
                        onSwitchAccount: if (view.controller) view.controller.startSwitchAccount()
                    }
                }

                GridView {
                    id: storeGrid
                    objectName: "storeGrid"
                    anchors.fill: parent
                    visible: storeArea.shows === "grid"
                    model: visible ? view.filteredStores : []
                    // Two columns, 16 units apart both ways; each cell 2.2 times as wide as high.
                    readonly property real gap: Ui.w(16)
                    cellWidth: width / 2
                    cellHeight: (cellWidth - gap / 2) / 2.2 + gap
                    boundsBehavior: Flickable.DragOverBounds
                    onDragEnded: if (verticalOvershoot < -Ui.h(64)) view.pulled()
                    delegate: Item {
                        required property var modelData
                        required property int index
                        width: storeGrid.cellWidth
                        height: storeGrid.cellHeight
                        StoreCard {
                            // The outer column edges stay flush; the gap sits between the columns.
                            anchors.left: index % 2 === 0 ? parent.left : undefined
                            anchors.right: index % 2 === 0 ? undefined : parent.right
                            width: parent.width - storeGrid.gap / 2
                            height: parent.height - storeGrid.gap
                            store: parent.modelData
                            index: parent.index
                            connecting: view.connectingStore && view.connectingSlug === store.slug
                            busy: view.connectingStore
                            onChosen: function (index) { view.controller.startSelectStore(index) }
                        }
                    }
                }

                ListView {
                    id: storeList
                    objectName: "storeList"
                    anchors.fill: parent
                    visible: storeArea.shows === "list"
                    model: visible ? view.filteredStores : []
                    spacing: Ui.h(12)
                    boundsBehavior: Flickable.DragOverBounds
                    onDragEnded: if (verticalOvershoot < -Ui.h(64)) view.pulled()
                    delegate: StoreCard {
                        required property var modelData
                        width: storeList.width
                        store: modelData
                        connecting: view.connectingStore && view.connectingSlug === store.slug
                        busy: view.connectingStore
                        onChosen: function (index) { view.controller.startSelectStore(index) }
                    }
                }
            }
        }
    }
}
