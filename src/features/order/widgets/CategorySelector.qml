import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Order

// The phone catalogue's category strip: "All Items" first, then one circle per category.
HorizontalMouseScroll {
    id: selector
    objectName: "categorySelector"

    // Entries as OrderScreens.categories() gives them.
    property var categories: []
    property int selectedCategoryId: 0
    signal categorySelected(int id)

    readonly property OrderController controller: OrderScreens.controller()
    implicitHeight: Ui.h(104)

    builder: Component {
        ListView {
            required property HorizontalScrollController scrollController
            orientation: ListView.Horizontal
            spacing: Ui.w(14)
            clip: true
            model: selector.categories.length + 1
            delegate: Item {
                id: entry
                objectName: "categoryEntry"
                required property int index
                readonly property OrderController controller: OrderScreens.controller()
                readonly property var category: index === 0 ? null : selector.categories[index - 1]
                readonly property int categoryId: category ? category.id : 0
                readonly property bool selected: categoryId === selector.selectedCategoryId
                readonly property bool hasImage: category !== null && category.hasImage
                // As wide as its name, within bounds: a longer name is cut at the widest.
                width: Math.min(Math.max(Ui.w(72), label.implicitWidth), Ui.w(120))
                height: ListView.view.height

                Rectangle {
                    id: circle
                    width: Ui.w(60)
                    height: width
                    radius: width / 2
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.top: parent.top
                    anchors.topMargin: Ui.h(4)
                    color: entry.selected ? OrderTheme.accent : "white"
                    border.width: 2
                    border.color: entry.selected ? OrderTheme.accent : OrderTheme.border
                    clip: true

                    Rectangle {
                        visible: !entry.hasImage && !entry.selected
                        anchors.centerIn: parent
                        width: parent.width * 0.7
                        height: width
                        radius: width / 2
                        color: OrderTheme.paleAccent
                    }
                    AppIcon {
                        visible: !entry.hasImage
                        anchors.centerIn: parent
                        name: "grid"
                        size: parent.width * 0.4
                        color: entry.selected ? "white" : OrderTheme.accent
                    }
                    AppCachedImage {
                        visible: entry.hasImage
                        anchors.fill: parent
                        anchors.margins: 2
                        imageUrl: entry.hasImage ? entry.category.imageUrl : ""
                        baseUrl: entry.controller ? entry.controller.baseWebsiteUrl : ""
                        cacheWidth: 150
                        cacheHeight: 150
                    }
                }
                Rectangle {
                    // The soft glow of the selected entry.
                    visible: entry.selected
                    anchors.centerIn: circle
                    width: circle.width + Ui.w(8)
                    height: width
                    radius: width / 2
                    color: "transparent"
                    border.width: Ui.w(4)
                    border.color: Qt.rgba(0.145, 0.388, 0.922, 0.18)
                }
                Label {
                    id: label
                    objectName: "categoryLabel"
                    anchors.top: circle.bottom
                    anchors.topMargin: Ui.h(6)
                    width: parent.width
                    text: entry.category ? entry.category.name : qsTrId("all_items")
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.family: OrderTheme.fontFamily
                    font.pixelSize: Ui.sp(12)
                    font.weight: entry.selected ? Font.Bold : Font.Medium
                    color: entry.selected ? OrderTheme.accent : "black"
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: selector.categorySelected(entry.categoryId)
                }
            }
        }
    }
}
