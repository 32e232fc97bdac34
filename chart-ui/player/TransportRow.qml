import QtQuick
import QtQuick.Layouts
import Pindrake.Kit
import Pindrake.Player

// Stop and play or pause (when `showButtons`), and at the far end the elapsed time
// with the total under it while there is one.
RowLayout {
    id: root

    property ChartPlayer player
    property bool showButtons: true

    spacing: 12

    PlayerControls {
        id: texts
        player: root.player
    }

    KitButton {
        objectName: "stopButton"
        visible: root.showButtons
        implicitWidth: 40
        implicitHeight: 40
        contentPadding: ({left: 0, top: 0, right: 0, bottom: 0})
        onClick: root.player.stop()
        Item {
            implicitWidth: 12
            implicitHeight: 12
            Rectangle { x: 1.2; y: 1.2; width: 9.6; height: 9.6; color: Kit.colors.text }
        }
    }
    KitIconButton {
        objectName: "playButton"
        visible: root.showButtons
        implicitWidth: 40
        implicitHeight: 40
        onClick: root.player.togglePause()
        Canvas {
            id: glyph
            property bool playing: root.player ? root.player.isPlaying : false
            property color ink: Kit.colors.onAccent
            width: 14
            height: 14
            onPlayingChanged: requestPaint()
            onInkChanged: requestPaint()
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                ctx.fillStyle = ink
                if (playing) {
                    ctx.fillRect(0.05 * width, 0, 0.3 * width, height)
                    ctx.fillRect(0.65 * width, 0, 0.3 * width, height)
                } else {
                    ctx.beginPath()
                    ctx.moveTo(0.15 * width, 0)
                    ctx.lineTo(width, 0.5 * height)
                    ctx.lineTo(0.15 * width, height)
                    ctx.closePath()
                    ctx.fill()
                }
            }
        }
    }
    Item { Layout.fillWidth: true }
    ColumnLayout {
        spacing: 0
        KitText {
            objectName: "elapsedText"
            Layout.alignment: Qt.AlignRight
            text: texts.playedText
            style: Kit.type.body
        }
        KitText {
            objectName: "totalText"
            Layout.alignment: Qt.AlignRight
            visible: root.player !== null && root.player.totalSec > 0
            text: "(" + texts.elapsedText(root.player ? root.player.totalSec : 0) + ")"
            style: Kit.type.caption
            color: Kit.colors.secondaryText
        }
    }
}
