import QtQuick
import QtQuick.Controls
import Valdrin.Kit

// Shows what Dialogs asks for: dialogs centred over a dimmed window, bottom sheets along the bottom
// edge. A tap outside or Escape closes either, like the content's own close button.
Item {
    id: host
    anchors.fill: parent

    property var popups: ({})

    Component {
        id: popupComponent
        Popup {
            id: popup
            property int dialogId: -1
            property bool bottomSheet: false
            property url page
            property var pageProperties: ({})

            parent: Overlay.overlay
            modal: true
            dim: true
            focus: true
            padding: 0
            // A page opened with "dismissible" false (a busy indicator) closes only when asked to.
            closePolicy: pageProperties.dismissible === false ? Popup.NoAutoClose
                                                              : Popup.CloseOnEscape | Popup.CloseOnPressOutside
            background: null
            x: bottomSheet ? 0 : Math.round((parent.width - width) / 2)
            y: bottomSheet ? parent.height - height : Math.round((parent.height - height) / 2)
            width: bottomSheet ? parent.width : Math.min(implicitWidth, parent.width)
            height: Math.min(implicitHeight, parent.height)

            contentItem: Loader {
                id: loader
                objectName: "dialogContent"
                // Popups live on the window's overlay, outside the root's mirroring.
                LayoutMirroring.enabled: Translator.rightToLeft
                LayoutMirroring.childrenInherit: true
                Component.onCompleted: {
                    const properties = Object.assign({ dialogId: popup.dialogId }, popup.pageProperties)
                    setSource(popup.page, properties)
                }
            }

            onClosed: {
                Dialogs.closed(dialogId)
                delete host.popups[dialogId]
                popup.destroy()
            }
        }
    }

    // A new stack of routes leaves no dialog of the old one behind.
    Connections {
        target: Navigator
        function onReplacedAll(page, name) {
            for (const id in host.popups)
                Dialogs.close(Number(id))
        }
    }

    Connections {
        target: Dialogs
        function onOpenRequested(id, page, bottomSheet, properties) {
            const popup = popupComponent.createObject(host, {
                dialogId: id, bottomSheet: bottomSheet, page: page, pageProperties: properties
            })
            host.popups[id] = popup
            popup.open()
        }
        function onCloseRequested(id) {
            const popup = host.popups[id]
            if (popup)
                popup.close()
        }
    }
}
