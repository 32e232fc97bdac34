pragma ComponentBehavior: Bound

import QtQuick
import Pindrake.Kit

// The count-in as rows of dots, one row per bar, filling as the clicks sound. It shows
// at once while `active` and fades out over 400 ms when the count-in ends, still
// showing the last state it had.
Item {
    id: root

    property bool active: false
    property int bars: 0
    property int beatsPerBar: 0
    property int counted: 0

    // The last progress shown, kept while the overlay fades out.
    property int lastBars: 0
    property int lastBeats: 0
    property int lastCounted: 0
    property bool hasLast: false

    function remember() {
        if (!active) return
        lastBars = bars
        lastBeats = beatsPerBar
        lastCounted = counted
        hasLast = true
    }
    onActiveChanged: {
        remember()
        if (active) {
            fade.stop()
            opacity = 1
        } else {
            fade.start()
        }
    }
    onBarsChanged: remember()
    onBeatsPerBarChanged: remember()
    onCountedChanged: remember()
    Component.onCompleted: {
        remember()
        opacity = active ? 1 : 0
    }

    implicitWidth: dots.implicitWidth
    implicitHeight: dots.implicitHeight
    visible: opacity > 0
    opacity: 0
    NumberAnimation {
        id: fade
        target: root
        property: "opacity"
        to: 0
        duration: 400
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.4, 0, 0.2, 1, 1, 1]
    }

    Rectangle {
        id: dots
        objectName: "countInDots"
        visible: root.hasLast
        implicitWidth: grid.implicitWidth + 40
        implicitHeight: grid.implicitHeight + 40
        width: implicitWidth
        height: implicitHeight
        radius: 16
        color: Kit.colors.accent

        Column {
            id: grid
            x: 20
            y: 20
            spacing: 14
            Repeater {
                model: root.lastBars
                Row {
                    id: barRow
                    required property int index
                    spacing: 14
                    Repeater {
                        model: root.lastBeats
                        Rectangle {
                            required property int index
                            width: 22
                            height: 22
                            radius: 11
                            color: Qt.rgba(Kit.colors.onAccent.r, Kit.colors.onAccent.g, Kit.colors.onAccent.b,
                                           barRow.index * root.lastBeats + index < root.lastCounted ? 1 : 0.25)
                        }
                    }
                }
            }
        }
    }
}
