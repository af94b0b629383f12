import QtQuick
import QtQuick.Controls
import Valdrin.Kit
import Valdrin.Core
import Valdrin.Tables

// The tables' actions in the dashboard's phone top bar: the branch drop-down, while there is more than
// one branch, and a refresh with the loading indicator.
Row {
    id: actions
    spacing: Ui.w(4)

    readonly property TableController tables: TablesScreens.list()

    ComboBox {
        objectName: "tablePhoneBranchChoice"
        anchors.verticalCenter: parent.verticalCenter
        visible: actions.tables !== null && actions.tables.branches.length > 1
        width: Ui.w(130)
        textRole: "name"
        valueRole: "id"
        displayText: currentIndex < 0 ? qsTrId("branch") : currentText
        model: actions.tables ? [{ id: null, name: "All Branches" }].concat(actions.tables.branches) : []
        currentIndex: {
            if (!actions.tables)
                return -1
            const chosen = actions.tables.selectedBranchId
            for (let i = 0; i < model.length; ++i)
                if (model[i].id === chosen || (chosen === undefined && model[i].id === null))
                    return i
            return -1
        }
        onActivated: index => actions.tables.chooseBranch(model[index].id)
    }
    ToolButton {
        objectName: "tablePhoneRefresh"
        anchors.verticalCenter: parent.verticalCenter
        ToolTip.text: "Refresh"
        ToolTip.visible: hovered
        contentItem: AppIcon { name: "refresh"; size: Ui.w(22) }
        onClicked: if (actions.tables) actions.tables.refresh()
    }
}
