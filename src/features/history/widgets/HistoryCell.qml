import QtQuick
import QtQuick.Controls
import Valdrin.Kit

// A one-line text cell of the wide table, cut with an ellipsis.
Label {
    height: parent ? parent.height : 0
    verticalAlignment: Text.AlignVCenter
    horizontalAlignment: Text.AlignLeft
    rightPadding: Ui.w(6)
    leftPadding: 0
    elide: Text.ElideRight
    maximumLineCount: 1
    font.pixelSize: Ui.sp(13)
    color: "#1F2937"
}
