import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core

// The order's notes as a highlighted box under the header; absent without a note to show.
Rectangle {
    id: box
    objectName: "orderNotesBox"
    property string note

    visible: note !== ""
    implicitHeight: visible ? content.implicitHeight + Ui.h(24) : 0
    radius: Ui.r(10)
    color: "#FFFBEB"
    border.color: "#FDE68A"

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.margins: Ui.w(12)
        spacing: Ui.w(10)
        AppIcon {
            Layout.alignment: Qt.AlignTop
            name: "notes"
            size: Ui.sp(18)
            color: "#D97706"
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Ui.h(2)
            Label {
                text: qsTrId("order_notes")
                font.bold: true
                font.pixelSize: Ui.sp(13)
                color: "#92400E"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
            }
            Label {
                objectName: "orderNotesText"
                text: box.note
                wrapMode: Text.Wrap
                font.pixelSize: Ui.sp(13)
                color: "#78350F"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
            }
        }
    }
}
