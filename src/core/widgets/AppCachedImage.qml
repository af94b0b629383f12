import QtQuick
import Valdrin.Core

// A product, category, order-source or payment-method picture: the local copy when there is one;
// otherwise the picture from the network (while the cache fetches its copy), a spinner while it
// loads, and the fallback picture when there is no usable address or it cannot be loaded.
Item {
    id: root

    property string imageUrl
    property string baseUrl
    // How the picture fills the box (Image.PreserveAspectCrop is "cover").
    property int fit: Image.PreserveAspectCrop
    // The size the picture is decoded and kept at; 0 keeps the picture's own.
    property int cacheWidth: 0
    property int cacheHeight: 0
    // Replaces the fallback picture; its item gets `reason` ("empty_url", "invalid_url" or the load error).
    property Component errorBuilder: null

    // "local", "network" or "fallback".
    readonly property string shown: d.mode
    readonly property string fallbackReason: d.reason

    QtObject {
        id: d
        property string mode: ""
        property string reason: ""
        property string localSource: ""
        property string networkSource: ""

        function build() {
            const address = (root.imageUrl || "").trim()
            if (address === "") {
                fallback("empty_url")
                return
            }
            let local = ""
            try {
                local = LocalImageLookup.localFileUrl(address)
            } catch (error) {
                local = ""
            }
            if (local !== "") {
                localSource = local
                mode = "local"
                return
            }
            try {
                LocalImageLookup.queueImageDownload(address, root.baseUrl)
            } catch (error) {
            }
            network(address)
        }

        function network(address) {
            let url = address
            try {
                url = LocalImageLookup.resolveFullUrl(address, root.baseUrl)
            } catch (error) {
                url = address
            }
            if (!url.startsWith("http://") && !url.startsWith("https://")) {
                fallback("invalid_url")
                return
            }
            networkSource = url
            mode = "network"
        }

        function fallback(why) {
            reason = why
            mode = "fallback"
        }
    }

    onImageUrlChanged: d.build()
    onBaseUrlChanged: d.build()
    Component.onCompleted: d.build()

    Image {
        id: localImage
        objectName: "localPicture"
        anchors.fill: parent
        visible: d.mode === "local"
        source: d.mode === "local" ? d.localSource : ""
        fillMode: root.fit
        sourceSize: Qt.size(root.cacheWidth, root.cacheHeight)
        asynchronous: true
        // A copy that does not decode gives way to the network picture.
        onStatusChanged: if (status === Image.Error && d.mode === "local") d.network((root.imageUrl || "").trim())
    }

    Image {
        id: networkImage
        objectName: "networkPicture"
        anchors.fill: parent
        visible: d.mode === "network" && status === Image.Ready
        source: d.mode === "network" ? d.networkSource : ""
        fillMode: root.fit
        sourceSize: Qt.size(root.cacheWidth, root.cacheHeight)
        asynchronous: true
        onStatusChanged: if (status === Image.Error && d.mode === "network") d.fallback("network_load_failed")
    }

    Rectangle {
        objectName: "loadingPlaceholder"
        anchors.fill: parent
        visible: d.mode === "network" && networkImage.status !== Image.Ready
        color: "#F5F5F5"

        Item {
            id: spinner
            anchors.centerIn: parent
            width: 18
            height: 18
            Canvas {
                id: ring
                anchors.fill: parent
                onPaint: {
                    const context = getContext("2d")
                    context.reset()
                    context.lineWidth = 2
                    context.strokeStyle = "#BDBDBD"
                    context.beginPath()
                    context.arc(width / 2, height / 2, width / 2 - 1, 0, Math.PI * 1.5)
                    context.stroke()
                }
            }
            RotationAnimator on rotation {
                from: 0
                to: 360
                duration: 1000
                loops: Animation.Infinite
                running: spinner.visible
            }
        }
    }

    Image {
        objectName: "fallbackPicture"
        anchors.fill: parent
        visible: d.mode === "fallback" && root.errorBuilder === null
        source: visible ? "qrc:/Valdrin/Core/assets/images/no_image.jpeg" : ""
        fillMode: root.fit
    }

    Loader {
        id: builder
        objectName: "fallbackBuilder"
        anchors.fill: parent
        active: d.mode === "fallback" && root.errorBuilder !== null
        sourceComponent: root.errorBuilder
    }

    Binding {
        target: builder.item
        property: "reason"
        value: d.reason
        when: builder.item !== null && builder.item.hasOwnProperty("reason")
    }
}
