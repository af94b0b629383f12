import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Tables

// Adding a menu item to a table's order: a search, the hits, then the chosen item's quantity and
// sub-products with the running total.
Pane {
    id: dialog
    objectName: "addTableItemDialog"

    property int dialogId: -1
    property AddTableItemDialogState form
    readonly property bool choosing: form !== null && form.hasRecipe

    font.family: TableDialogTheme.fontFamily
    implicitWidth: Math.min(Ui.w(480), 480)
    implicitHeight: Math.round(Math.min(Ui.h(640), (Overlay.overlay ? Overlay.overlay.height : Ui.h(640)) * 0.85))
    padding: Ui.w(20)
    background: Rectangle { radius: Ui.r(20); color: "white" }

    TableDialogHeader {
        id: header
        width: parent.width
        icon: "cartPlus"
        title: qsTrId("add_items")
        subtitle: dialog.form ? dialog.form.tableLabel : ""
        extra: Rectangle {
            width: chipLabel.implicitWidth + Ui.w(12)
            height: Ui.h(18)
            radius: height / 2
            color: TableDialogTheme.strip
            border.color: TableDialogTheme.border
            Label {
                id: chipLabel
                objectName: "addItemOrderChip"
                anchors.centerIn: parent
                text: TableDialogTheme.isolated(dialog.form ? dialog.form.orderChip : "")
                font.pixelSize: Ui.sp(11)
                color: TableDialogTheme.mutedText
            }
        }
        onCloseRequested: Dialogs.close(dialog.dialogId)
    }

    TextField {
        id: searchField
        objectName: "addItemSearchField"
        anchors.top: header.bottom
        anchors.topMargin: Ui.h(12)
        width: parent.width
        height: Ui.h(44)
        leftPadding: Ui.w(40)
        rightPadding: Ui.w(40)
        placeholderText: qsTrId("search_menu_items")
        font.pixelSize: Ui.sp(14)
        background: Rectangle { radius: Ui.r(10); color: TableDialogTheme.strip; border.color: TableDialogTheme.border }
        onTextEdited: dialog.form.search(text)
        AppIcon {
            anchors.left: parent.left
            anchors.leftMargin: Ui.w(12)
            anchors.verticalCenter: parent.verticalCenter
            name: "search"
            size: Ui.w(18)
            color: TableDialogTheme.mutedText
        }
        ToolButton {
            objectName: "addItemClearSearch"
            visible: searchField.text.length > 0
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            contentItem: AppIcon { name: "close"; size: Ui.w(16); color: TableDialogTheme.mutedText }
            onClicked: {
                searchField.clear()
                dialog.form.search("")
            }
        }
    }

    Item {
        id: middle
        anchors.top: searchField.bottom
        anchors.topMargin: Ui.h(12)
        anchors.bottom: footer.visible ? footer.top : parent.bottom
        anchors.bottomMargin: footer.visible ? Ui.h(12) : 0
        width: parent.width

        BusyIndicator {
            anchors.centerIn: parent
            visible: !dialog.choosing && dialog.form !== null && dialog.form.isSearching
            running: visible
        }

        Column {
            objectName: "addItemHint"
            anchors.centerIn: parent
            visible: !dialog.choosing && dialog.form !== null && !dialog.form.isSearching && dialog.form.results.length === 0
            spacing: Ui.h(8)
            AppIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "search"; size: Ui.w(40); color: TableDialogTheme.border }
            Label {
                text: "Type in the search box to find items"
                font.pixelSize: Ui.sp(13)
                color: TableDialogTheme.mutedText
            }
        }

        ListView {
            id: hits
            objectName: "addItemResults"
            anchors.fill: parent
            clip: true
            visible: !dialog.choosing && dialog.form !== null && !dialog.form.isSearching && dialog.form.results.length > 0
            model: dialog.form ? dialog.form.results : []
            boundsBehavior: Flickable.StopAtBounds
            delegate: ItemDelegate {
                required property var modelData
                required property int index
                objectName: "addItemHit"
                width: hits.width
                height: Ui.h(56)
                onClicked: dialog.form.choose(index)
                contentItem: Item {
                    AppIcon {
                        id: food
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        name: "fastFood"
                        size: Ui.w(22)
                        color: TableDialogTheme.success
                    }
                    Column {
                        anchors.left: food.right
                        anchors.leftMargin: Ui.w(10)
                        anchors.right: addonChip.left
                        anchors.verticalCenter: parent.verticalCenter
                        Label {
                            width: parent.width
                            text: modelData.title
                            horizontalAlignment: Text.AlignLeft
                            elide: Text.ElideRight
                            font.pixelSize: Ui.sp(14)
                            color: TableDialogTheme.text
                        }
                        Label {
                            text: TableDialogTheme.isolated(modelData.priceText)
                            font.pixelSize: Ui.sp(12)
                            color: TableDialogTheme.mutedText
                        }
                    }
                    Rectangle {
                        id: addonChip
                        anchors.right: plus.left
                        anchors.rightMargin: Ui.w(8)
                        anchors.verticalCenter: parent.verticalCenter
                        visible: modelData.hasSubproducts
                        width: visible ? chip.implicitWidth + Ui.w(12) : 0
                        height: Ui.h(20)
                        radius: height / 2
                        color: TableDialogTheme.paleSuccess
                        Label { id: chip; anchors.centerIn: parent; text: "Addons"; font.pixelSize: Ui.sp(11); color: TableDialogTheme.success }
                    }
                    AppIcon {
                        id: plus
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        name: "addCircle"
                        size: Ui.w(22)
                        color: TableDialogTheme.success
                    }
                }
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: TableDialogTheme.border }
            }
        }

        Flickable {
            id: customise
            objectName: "addItemCustomise"
            anchors.fill: parent
            visible: dialog.choosing
            clip: true
            contentHeight: customiseColumn.implicitHeight
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: customiseColumn
                width: customise.width
                spacing: Ui.h(10)

                Rectangle {
                    width: parent.width
                    height: Ui.h(64)
                    radius: Ui.r(12)
                    color: TableDialogTheme.strip
                    border.color: TableDialogTheme.border
                    Column {
                        anchors.left: parent.left
                        anchors.leftMargin: Ui.w(12)
                        anchors.right: stepper.left
                        anchors.verticalCenter: parent.verticalCenter
                        Label {
                            objectName: "addItemRecipeTitle"
                            width: parent.width
                            text: dialog.form ? dialog.form.recipeTitle : ""
                            horizontalAlignment: Text.AlignLeft
                            elide: Text.ElideRight
                            font.bold: true
                            font.pixelSize: Ui.sp(15)
                            color: TableDialogTheme.text
                        }
                        Label {
                            text: TableDialogTheme.isolated(dialog.form ? dialog.form.recipePriceText : "")
                            font.pixelSize: Ui.sp(12)
                            color: TableDialogTheme.mutedText
                        }
                    }
                    Row {
                        id: stepper
                        anchors.right: parent.right
                        anchors.rightMargin: Ui.w(8)
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: Ui.w(4)
                        ToolButton {
                            objectName: "addItemMinus"
                            contentItem: AppIcon { name: "minus"; size: Ui.w(18) }
                            onClicked: dialog.form.decrement()
                        }
                        Label {
                            objectName: "addItemQuantity"
                            width: Ui.w(28)
                            horizontalAlignment: Text.AlignHCenter
                            anchors.verticalCenter: parent.verticalCenter
                            text: dialog.form ? dialog.form.quantity : 1
                            font.bold: true
                            font.pixelSize: Ui.sp(15)
                        }
                        ToolButton {
                            objectName: "addItemPlus"
                            contentItem: AppIcon { name: "plus"; size: Ui.w(18) }
                            onClicked: dialog.form.increment()
                        }
                    }
                }

                BusyIndicator {
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: dialog.form !== null && dialog.form.isLoadingSubproducts
                    running: visible
                }

                Label {
                    visible: dialog.form !== null && !dialog.form.isLoadingSubproducts && dialog.form.options.length > 0
                    text: qsTrId("addon_selection")
                    font.bold: true
                    font.pixelSize: Ui.sp(13)
                    color: TableDialogTheme.text
                }

                Repeater {
                    model: dialog.form && !dialog.form.isLoadingSubproducts ? dialog.form.options : []
                    delegate: Rectangle {
                        required property var modelData
                        objectName: "addItemOption"
                        width: customiseColumn.width
                        height: Ui.h(46)
                        radius: Ui.r(10)
                        color: modelData.chosen ? TableDialogTheme.paleSuccess : "white"
                        border.color: modelData.chosen ? TableDialogTheme.success : TableDialogTheme.border
                        CheckBox {
                            id: tick
                            anchors.left: parent.left
                            anchors.verticalCenter: parent.verticalCenter
                            checked: modelData.chosen
                        }
                        Label {
                            anchors.left: tick.right
                            anchors.right: optionPrice.left
                            anchors.verticalCenter: parent.verticalCenter
                            text: modelData.name
                            horizontalAlignment: Text.AlignLeft
                            elide: Text.ElideRight
                            font.bold: modelData.chosen
                            font.pixelSize: Ui.sp(13)
                            color: TableDialogTheme.text
                        }
                        Label {
                            id: optionPrice
                            anchors.right: parent.right
                            anchors.rightMargin: Ui.w(12)
                            anchors.verticalCenter: parent.verticalCenter
                            text: TableDialogTheme.isolated(modelData.priceText)
                            font.pixelSize: Ui.sp(12)
                            color: TableDialogTheme.mutedText
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: dialog.form.toggle(modelData.id)
                        }
                    }
                }
            }
        }
    }

    Item {
        id: footer
        visible: dialog.choosing
        anchors.bottom: parent.bottom
        width: parent.width
        height: Ui.h(96)

        Item {
            id: totalRow
            width: parent.width
            height: Ui.h(36)
            Label {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: qsTrId("total")
                font.pixelSize: Ui.sp(14)
                color: TableDialogTheme.mutedText
            }
            Label {
                objectName: "addItemTotal"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: TableDialogTheme.isolated(dialog.form ? dialog.form.totalText : "")
                font.bold: true
                font.pixelSize: Ui.sp(16)
                color: TableDialogTheme.success
            }
        }

        Row {
            anchors.bottom: parent.bottom
            width: parent.width
            height: Ui.h(48)
            spacing: Ui.w(12)
            Button {
                objectName: "addItemBack"
                width: (parent.width - parent.spacing) / 3
                height: parent.height
                text: "Back"
                background: Rectangle { radius: Ui.r(12); color: "white"; border.color: TableDialogTheme.border }
                onClicked: dialog.form.back()
            }
            Button {
                objectName: "addItemSubmit"
                width: (parent.width - parent.spacing) * 2 / 3
                height: parent.height
                enabled: dialog.form !== null && !dialog.form.isAdding
                background: Rectangle { radius: Ui.r(12); color: TableDialogTheme.success }
                contentItem: Item {
                    BusyIndicator {
                        anchors.centerIn: parent
                        visible: dialog.form !== null && dialog.form.isAdding
                        running: visible
                        width: Ui.w(22)
                        height: width
                    }
                    Row {
                        anchors.centerIn: parent
                        visible: !(dialog.form && dialog.form.isAdding)
                        spacing: Ui.w(8)
                        AppIcon { name: "check"; size: Ui.w(18); color: "white"; anchors.verticalCenter: parent.verticalCenter }
                        Label {
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTrId("add_to_table")
                            color: "white"
                            font.bold: true
                            font.pixelSize: Ui.sp(14)
                        }
                    }
                }
                onClicked: dialog.form.submit()
            }
        }
    }
}
