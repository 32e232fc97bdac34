import QtQuick
import Pindrake.Kit
import Pindrake.App

// The window's content root: the kit's theme and a surface in the chart palette's paper
// and ink, holding the main screen inset at its left by the native sidebar's width.
KitTheme {
    id: root

    property ChartScreenModel screenModel: null
    property Startup startup: null
    property bool nativeChrome: false
    property real sidebarInset: 0
    // Set once the window has given the properties above: the screen is made then, with
    // them, rather than made first and every binding evaluated again for them.
    property bool ready: false

    fontFamily: "Inter"

    Loader {
        objectName: "screenLoader"
        anchors.fill: parent
        active: root.ready
        // Qt 6.4's Loader cannot create components bound to their file (pragma
        // ComponentBehavior: Bound); without it, Qt 6.4's qmllint reports each use of the
        // file's ids inside a component as unqualified access.
        // qmllint disable unqualified
        sourceComponent: KitSurface {
            color: root.dark ? "#111114" : "#ffffff"
            contentColor: root.dark ? "#f4f4f5" : "#18181b"

            // Sized by bindings, not anchors: anchors take effect only once the screen is
            // complete, and the screen would first be made at no width, every binding that
            // depends on it evaluated twice.
            ChartScreen {
                x: root.sidebarInset
                width: parent.width - root.sidebarInset
                height: parent.height
                model: root.screenModel
                startup: root.startup
                dark: root.dark
                nativeChrome: root.nativeChrome
            }
        }
        // qmllint enable unqualified
    }
}
