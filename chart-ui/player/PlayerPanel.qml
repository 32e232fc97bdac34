import QtQuick
import QtQuick.Layouts
import Pindrake.Kit
import Pindrake.Player

// The column of playback controls beside the chart: the caller's tools, the transport,
// Repeats, Tempo and Key, the style picker and bar length, the master and part volumes,
// Count-in and Metronome. With `nativeChrome` the window's toolbar has play, stop,
// tempo and style, so the panel leaves those out.
Rectangle {
    id: root

    property ChartPlayer player
    property bool nativeChrome: false
    default property alias tools: toolsRow.data
    readonly property PlayerControls controls: panelControls

    color: Kit.colors.panel

    PlayerControls {
        id: panelControls
        player: root.player
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: scroller.width - 32
            spacing: 16

            RowLayout {
                id: toolsRow
                objectName: "toolsRow"
                Layout.fillWidth: true
                Layout.preferredHeight: implicitHeight
            }
            TransportRow {
                objectName: "transport"
                Layout.fillWidth: true
                player: root.player
                showButtons: !root.nativeChrome
            }
            Row {
                spacing: 20
                KitStepper {
                    objectName: "repeatsStepper"
                    label: "Repeats"
                    value: panelControls.repeatsText
                    onDecrement: panelControls.stepRepeats(-1)
                    onIncrement: panelControls.stepRepeats(1)
                }
                KitStepper {
                    objectName: "tempoStepper"
                    visible: !root.nativeChrome
                    label: "Tempo"
                    value: panelControls.tempoText
                    onDecrement: panelControls.stepTempo(-1)
                    onIncrement: panelControls.stepTempo(1)
                }
                KitStepper {
                    objectName: "keyStepper"
                    label: "Key"
                    value: root.player ? root.player.keyText : "\u2013"
                    onDecrement: panelControls.stepKey(-1)
                    onIncrement: panelControls.stepKey(1)
                }
            }
            Loader {
                objectName: "stylePicker"
                Layout.fillWidth: true
                active: root.player !== null && root.player.hasChart && !root.nativeChrome
                visible: active
                // Qt 6.4's Loader cannot create components bound to their file (pragma
                // ComponentBehavior: Bound); without it, Qt 6.4's qmllint reports each use of
                // the file's ids inside a component as unqualified access.
                // qmllint disable unqualified
                sourceComponent: StylePicker { controls: panelControls }
                // qmllint enable unqualified
            }
            BarLengthControl {
                objectName: "barLengthControl"
                visible: root.player !== null && root.player.hasChart
                controls: panelControls
            }
            KitDivider {}
            VolumeRow {
                objectName: "volumeRow"
                Layout.fillWidth: true
                label: "Volume"
                value: panelControls.volume
                onValueChange: (v) => panelControls.setVolume(v)
            }
            Repeater {
                model: 4
                PartRow {
                    required property int index
                    objectName: "partRow" + index
                    Layout.fillWidth: true
                    controls: panelControls // qmllint disable unqualified
                    part: index
                }
            }
            KitDivider {}
            Cycle {
                objectName: "countInCycle"
                label: "Count-in"
                value: panelControls.countInText
                onClick: panelControls.cycleCountIn()
            }
            Cycle {
                objectName: "metronomeCycle"
                label: "Metronome"
                value: panelControls.metronomeText
                onClick: panelControls.cycleMetronome()
            }
        }
    }
}
