import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Order

// The order total divided over the store's other payment methods, one amount row each, with the total
// and what remains to be covered. "apply" needs the amounts to meet the total; the order controller
// closes the form once the back office accepts "apply" or "remove". Closing it otherwise drops the
// edited amounts.
CheckoutFormFrame {
    id: form
    objectName: "splitPaymentForm"

    title: qsTrId("enter_split_amount")
    dialogWidth: 550
    sheetTopGap: 0.1
    liftsForKeyboard: false
    readonly property real lineSize: sheet ? 11 : 16

    SplitPaymentFormState { id: split }

    fixedContent: [
        Item {
            id: amounts
            // Side by side where both fit, else the remainder under the total.
            readonly property bool stacked: totalLabel.implicitWidth + remainingLabel.implicitWidth + Ui.w(12) > width
            width: parent ? parent.width : 0
            height: stacked ? totalLabel.implicitHeight + Ui.h(4) + remainingLabel.implicitHeight
                            : Math.max(totalLabel.implicitHeight, remainingLabel.implicitHeight)
            Label {
                id: totalLabel
                objectName: "splitTotalText"
                anchors.left: parent.left
                text: qsTrId("total_amount") + " : " + OrderTheme.isolated(split.totalText)
                font.pixelSize: Ui.sp(form.lineSize)
                font.bold: true
                color: OrderTheme.text
            }
            Label {
                id: remainingLabel
                objectName: "splitRemainingText"
                anchors.left: amounts.stacked ? parent.left : undefined
                anchors.right: amounts.stacked ? undefined : parent.right
                anchors.bottom: parent.bottom
                text: qsTrId("remaining") + " : " + OrderTheme.isolated(split.remainingText)
                font.pixelSize: Ui.sp(form.lineSize)
                font.bold: true
                color: split.balanced ? "#166534" : OrderTheme.error
            }
        }
    ]

    BusyIndicator {
        objectName: "splitMethodsSpinner"
        visible: split.waitingForMethods
        running: visible
        anchors.horizontalCenter: parent.horizontalCenter
        width: Ui.h(36)
        height: width
    }

    Repeater {
        model: split.rows
        delegate: Item {
            id: row
            objectName: "splitPaymentRow"
            required property var modelData
            readonly property string methodName: modelData.name
            width: parent ? parent.width : 0
            height: Ui.h(form.sheet ? 44 : 56)

            Item {
                id: picture
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: Ui.w(form.sheet ? 20 : 24)
                height: width
                AppCachedImage {
                    anchors.fill: parent
                    visible: row.modelData.thumbUrl !== ""
                    imageUrl: row.modelData.thumbUrl
                    fit: Image.PreserveAspectFit
                    cacheWidth: 100
                    cacheHeight: 100
                }
                AppIcon {
                    anchors.fill: parent
                    visible: row.modelData.thumbUrl === ""
                    name: "payment"
                    size: parent.width
                    color: OrderTheme.mutedText
                }
            }
            Label {
                objectName: "splitMethodName"
                anchors.left: picture.right
                anchors.leftMargin: Ui.w(10)
                anchors.right: amountField.left
                anchors.rightMargin: Ui.w(10)
                anchors.verticalCenter: parent.verticalCenter
                text: row.modelData.title
                // Beside its icon in either direction, also for a Latin name in Arabic.
                horizontalAlignment: Text.AlignLeft
                font.pixelSize: Ui.sp(form.sheet ? 13 : 14)
                color: OrderTheme.text
                elide: Text.ElideRight
            }
            FormTextField {
                id: amountField
                objectName: "splitAmountField"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: Ui.w(form.sheet ? 130 : 180)
                fieldHeight: form.sheet ? 35 : 48
                sheet: form.sheet
                placeholderText: "0.000"
                // Chooses the keyboard only: text that is no amount keeps the last amount.
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                Component.onCompleted: text = row.modelData.startText
                onEdited: typed => showValue(split.editAmount(row.methodName, typed))
            }
        }
    }

    Rectangle {
        visible: form.sheet
        width: parent.width
        height: 1
        color: OrderTheme.border
    }

    Row {
        width: parent.width
        spacing: Ui.w(12)
        FormButton {
            objectName: "splitRemoveButton"
            width: (parent.width - parent.spacing) / 2
            buttonHeight: form.sheet ? 40 : 52
            textSize: form.sheet ? 13 : 16
            fill: form.sheet ? OrderTheme.error : "#F87171"
            enabled: !split.busy
            busy: split.busy
            text: qsTrId("remove")
            onClicked: split.remove()
        }
        FormButton {
            objectName: "splitApplyButton"
            width: (parent.width - parent.spacing) / 2
            buttonHeight: form.sheet ? 40 : 52
            textSize: form.sheet ? 13 : 16
            enabled: split.canApply
            busy: split.busy
            text: qsTrId("apply")
            onClicked: split.apply()
        }
    }
}
