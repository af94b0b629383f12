import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Order

// The label over a field of a checkout form.
Label {
    property bool sheet: false
    width: parent ? parent.width : implicitWidth
    font.pixelSize: Ui.sp(sheet ? 14 : 16)
    font.weight: Font.DemiBold
    color: OrderTheme.text
    wrapMode: Text.Wrap
}
