import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Valdrin.Kit
import Valdrin.Core

// A month calendar that picks a range of days; the selection's changes are the picker's report.
Item {
    id: picker
    objectName: "dateRangePicker"

    readonly property alias selection: rangeSelection
    property color accent: "#1976D2"

    implicitWidth: Ui.w(400)
    implicitHeight: Ui.w(400)

    DateRangeSelection {
        id: rangeSelection
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Ui.h(4)

        RowLayout {
            Layout.fillWidth: true
            ToolButton {
                objectName: "previousMonthButton"
                text: Translator.rightToLeft ? "›" : "‹"
                enabled: rangeSelection.canGoBack
                onClicked: rangeSelection.showPreviousMonth()
            }
            Label {
                objectName: "monthTitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: rangeSelection.monthTitle
                font.pixelSize: Ui.sp(15)
                font.bold: true
            }
            ToolButton {
                objectName: "nextMonthButton"
                text: Translator.rightToLeft ? "‹" : "›"
                enabled: rangeSelection.canGoForward
                onClicked: rangeSelection.showNextMonth()
            }
        }

        DayOfWeekRow {
            Layout.fillWidth: true
            locale: grid.locale
            font.pixelSize: Ui.sp(11)
        }

        MonthGrid {
            id: grid
            objectName: "monthGrid"
            Layout.fillWidth: true
            Layout.fillHeight: true
            month: rangeSelection.month - 1
            year: rangeSelection.year
            locale: Qt.locale(Translator.rightToLeft ? "ar_SA" : "en_US")

            delegate: Rectangle {
                id: cell
                required property var model
                readonly property bool inMonth: model.month === grid.month
                readonly property bool selectable: inMonth && rangeSelection.isSelectable(model.date)
                // Reading start and end ties the two to every change of the selection.
                readonly property bool picked: inMonth && (rangeSelection.start, rangeSelection.end,
                                                            rangeSelection.isInRange(model.date))
                readonly property bool edge: picked && rangeSelection.isRangeEdge(model.date)
                objectName: inMonth ? "day_" + model.day : ""
                radius: height / 2
                color: edge ? picker.accent : picked ? Qt.lighter(picker.accent, 1.8) : "transparent"

                Label {
                    anchors.centerIn: parent
                    text: cell.model.day
                    font.pixelSize: Ui.sp(13)
                    color: cell.edge ? "white" : !cell.inMonth ? "transparent"
                                                    : cell.selectable ? "#1F2937" : "#BDBDBD"
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: cell.selectable
                    onClicked: rangeSelection.pick(cell.model.date)
                }
            }
        }
    }
}
