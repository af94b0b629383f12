import QtQuick
import QtQuick.Controls
import Valdrin.Kit

// The dashboard.
Page {
    objectName: "homeView"
    background: Rectangle { color: "#F5F5F5" }

    Label {
        anchors.centerIn: parent
        text: qsTrId("order")
        font.pixelSize: Ui.sp(24)
        color: "#1F2937"
    }
}
