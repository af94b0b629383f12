import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core

// One filter of the wide screen: a label, a count badge and an icon; it opens a menu 45 below it of
// {text, value} entries, marked by a check (`radio` false) or by radio marks with pictures.
AbstractButton {
    id: button

    property string label
    property bool isActive: false
    property int activeCount: 0
    property string iconName: "chevronDown"
    property var entries: []
    property var current
    property bool radio: false
    // The icon of an entry without a picture, in radio menus.
    property string placeholderIcon: "payment"

    readonly property bool shownActive: isActive || activeCount > 0
    readonly property color accent: "#2563EB"

    signal chosen(var value)

    implicitHeight: Ui.h(40)
    implicitWidth: row.implicitWidth + Ui.w(24)
    onClicked: menu.open()

    background: Rectangle {
        radius: Ui.r(8)
        color: button.shownActive ? "#EFF6FF" : "white"
        border.color: button.shownActive ? button.accent : "#E2E8F0"
    }
    contentItem: Item {
        RowLayout {
            id: row
            anchors.centerIn: parent
            spacing: Ui.w(6)
            Label {
                objectName: "filterLabel"
                text: button.label
                font.pixelSize: Ui.sp(13)
                font.bold: button.shownActive
                color: button.shownActive ? button.accent : "#64748B"
            }
            Rectangle {
                objectName: "filterCount"
                visible: button.activeCount > 0
                implicitWidth: Math.max(Ui.r(18), countText.implicitWidth + Ui.w(8))
                implicitHeight: Ui.r(18)
                radius: height / 2
                color: button.accent
                Label {
                    id: countText
                    anchors.centerIn: parent
                    text: button.activeCount
                    color: "white"
                    font.pixelSize: Ui.sp(10)
                    font.bold: true
                }
            }
            AppIcon {
                name: button.iconName
                size: Ui.sp(16)
                color: button.shownActive ? button.accent : "#64748B"
            }
        }
    }

    Popup {
        id: menu
        objectName: "filterPopup"
        y: Ui.h(45)
        padding: Ui.h(4)
        width: Math.max(button.width, Ui.w(220))
        background: PopupSurface {}
        contentItem: Column {
            Repeater {
                model: button.entries
                delegate: ItemDelegate {
                    id: entry
                    required property var modelData
                    readonly property bool selected: button.current !== undefined && button.current !== null
                                                     && String(button.current) === String(modelData.value)
                    objectName: "filterEntry"
                    width: menu.availableWidth
                    height: Ui.h(48)
                    onClicked: {
                        menu.close()
                        button.chosen(modelData.value)
                    }
                    contentItem: RowLayout {
                        spacing: Ui.w(8)
                        Item {
                            visible: button.radio
                            implicitWidth: Ui.r(24)
                            implicitHeight: Ui.r(24)
                            AppCachedImage {
                                anchors.fill: parent
                                visible: (entry.modelData.imageUrl || "") !== ""
                                imageUrl: entry.modelData.imageUrl || ""
                                fit: Image.PreserveAspectFit
                                cacheWidth: 100
                                cacheHeight: 100
                            }
                            AppIcon {
                                anchors.centerIn: parent
                                visible: (entry.modelData.imageUrl || "") === ""
                                name: button.placeholderIcon
                                size: Ui.r(20)
                                color: "#94A3B8"
                            }
                        }
                        Label {
                            objectName: "filterEntryText"
                            Layout.fillWidth: true
                            text: entry.modelData.text
                            elide: Text.ElideRight
                            font.pixelSize: Ui.sp(13)
                            font.bold: !button.radio && entry.selected
                            color: !button.radio && entry.selected ? button.accent : "#1F2937"
                            horizontalAlignment: Text.AlignLeft
                        }
                        AppIcon {
                            visible: !button.radio && entry.selected
                            name: "check"
                            size: Ui.r(18)
                            color: button.accent
                        }
                        Rectangle {
                            visible: button.radio
                            implicitWidth: Ui.r(18)
                            implicitHeight: Ui.r(18)
                            radius: width / 2
                            color: "transparent"
                            border.width: 2
                            border.color: entry.selected ? button.accent : "#CBD5E1"
                            Rectangle {
                                anchors.centerIn: parent
                                width: parent.width / 2
                                height: width
                                radius: width / 2
                                color: button.accent
                                visible: entry.selected
                            }
                        }
                    }
                }
            }
        }
    }
}
