import QtQuick
import Pindrake.Kit
import Pindrake.App

// The window's content root: the kit's theme and a surface in the chart palette's paper
// and ink, holding the main screen inset at its left by the native sidebar's width.
KitTheme {
    id: root

    property ChartScreenModel screenModel: null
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
        sourceComponent: KitSurface {
            color: root.dark ? "#111114" : "#ffffff"
            contentColor: root.dark ? "#f4f4f5" : "#18181b"

            ChartScreen {
                anchors.fill: parent
                anchors.leftMargin: root.sidebarInset
                model: root.screenModel
                dark: root.dark
                nativeChrome: root.nativeChrome
            }
        }
    }
}
