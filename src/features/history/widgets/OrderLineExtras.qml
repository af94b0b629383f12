import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core
import Valdrin.History

// Under an order line's name: its add-on lines (unlimited), its attribute lines (one line each) and
// its note in italics.
ColumnLayout {
    id: extras
    property var line: ({})

    readonly property var addonLines: (line.addonText || "").trim() !== "" ? AppUtils.parseAddonText(line.addonText) : []
    readonly property var attributeLines: HistoryScreens.attributeLines(line.variationName)
    readonly property string note: HistoryScreens.visibleNote(line.specialRequest)

    spacing: Ui.h(2)

    Repeater {
        model: extras.addonLines
        delegate: Label {
            required property string modelData
            objectName: "addonLine"
            Layout.fillWidth: true
            text: "• " + modelData
            wrapMode: Text.Wrap
            font.pixelSize: Ui.sp(11)
            color: "#64748B"
            horizontalAlignment: Text.AlignLeft
        }
    }
    Repeater {
        model: extras.attributeLines
        delegate: Label {
            required property string modelData
            objectName: "attributeLine"
            Layout.fillWidth: true
            text: "• " + modelData
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: Ui.sp(11)
            color: "#64748B"
            horizontalAlignment: Text.AlignLeft
        }
    }
    RowLayout {
        visible: extras.note !== ""
        Layout.fillWidth: true
        spacing: Ui.w(4)
        AppIcon { name: "notes"; size: Ui.sp(12); color: "#94A3B8" }
        Label {
            objectName: "lineNote"
            Layout.fillWidth: true
            text: qsTrId("note") + ": " + extras.note
            font.italic: true
            font.pixelSize: Ui.sp(11)
            color: "#64748B"
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
    }
}
