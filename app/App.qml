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
    readonly property ChartScreen screen: screen

    fontFamily: "Inter"

    KitSurface {
        anchors.fill: parent
        color: root.dark ? "#111114" : "#ffffff"
        contentColor: root.dark ? "#f4f4f5" : "#18181b"

        ChartScreen {
            id: screen
            anchors.fill: parent
            anchors.leftMargin: root.sidebarInset
            model: root.screenModel
            dark: root.dark
            nativeChrome: root.nativeChrome
        }
    }
}
