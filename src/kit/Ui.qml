pragma Singleton
import QtQuick
import Valdrin.Kit

// Design units for screens; calls inside bindings follow the window size.
QtObject {
    function w(value) { return value * Units.widthRatio }
    function h(value) { return value * Units.heightRatio }
    function r(value) { return value * Units.radiusRatio }
    function sp(value) { return value * Units.fontRatio }
}
