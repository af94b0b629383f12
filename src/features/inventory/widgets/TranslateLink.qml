import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core

// The end of an Arabic field's label line: a spinner while its translation runs, else a link that
// translates now.
Item {
    id: link
    property bool translating: false
    property string busyText
    property string linkText
    signal triggered()

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    RowLayout {
        id: row
        spacing: Ui.w(6)
        BusyIndicator {
            objectName: "translatingSpinner"
            visible: link.translating
            running: visible
            Layout.preferredWidth: Ui.r(16)
            Layout.preferredHeight: Ui.r(16)
        }
        Label {
            visible: link.translating
            text: link.busyText
            font.italic: true
            font.pixelSize: Ui.sp(12)
            color: "#2563EB"
        }
        AbstractButton {
            objectName: "translateLink"
            visible: !link.translating
            implicitWidth: linkRow.implicitWidth
            implicitHeight: linkRow.implicitHeight
            onClicked: link.triggered()
            contentItem: RowLayout {
                id: linkRow
                spacing: Ui.w(4)
                AppIcon { name: "translate"; size: Ui.r(16); color: "#2563EB" }
                Label { text: link.linkText; font.pixelSize: Ui.sp(12); color: "#2563EB" }
            }
        }
    }
}
