import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Order

// An empty cart: the counter picture, or a cart mark when it cannot be shown, over the hint.
Item {
    id: empty
    objectName: "cartEmptyState"
    property real pictureSize: Ui.w(220)

    Column {
        anchors.centerIn: parent
        width: parent.width - Ui.w(32)
        spacing: Ui.h(16)
        Item {
            width: empty.pictureSize
            height: empty.pictureSize * 0.8
            anchors.horizontalCenter: parent.horizontalCenter
            Image {
                id: counter
                objectName: "cartEmptyPicture"
                anchors.fill: parent
                source: "qrc:/Valdrin/Order/assets/images/counter.webp"
                fillMode: Image.PreserveAspectFit
                visible: status === Image.Ready
            }
            AppIcon {
                visible: counter.status === Image.Error
                anchors.centerIn: parent
                name: "cart"
                size: parent.height * 0.6
                color: OrderTheme.disabled
                strokeWidth: 1.5
            }
        }
        Label {
            objectName: "cartEmptyHint"
            width: parent.width
            text: qsTrId("cart_empty_hint")
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: OrderTheme.mutedText
            font.family: OrderTheme.fontFamily
            font.pixelSize: Ui.sp(Units.tablet ? 14 : 13)
        }
    }
}
