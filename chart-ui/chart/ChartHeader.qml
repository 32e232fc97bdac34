import QtQuick
import Pindrake.Kit
import Pindrake.Chart

// The chart's title block: the title centred on the first line; the style in
// parentheses (with a bar-length mark) at the left and the composer at the right of a
// second line that starts 17.5 below the title's top. The second line's last 6.5 hang
// below the header's own height, over what is laid out beneath it.
Item {
    id: root

    property string title
    property bool hasStyle: false
    property string styleName
    property string composer
    property string compStyle
    property bool dark: false

    readonly property string barLengthMark: ChartStyles.barLengthMark(compStyle)
    // What the second line shows at its left: the style text and where the mark starts.
    readonly property string styleLabel: styleText.text
    readonly property real markX: markText.mapToItem(root, 0, 0).x
    readonly property real secondLineHeight:
        Math.max(0, Math.round(Math.max(styleText.height, markText.height, composerText.height) - 6.5))

    z: 1
    implicitHeight: 8.5 + Math.max(titleText.height, 17.5 + secondLineHeight)

    KitText {
        id: titleText
        x: 7
        y: 8.5
        width: root.width - 13
        horizontalAlignment: Text.AlignHCenter
        text: root.title
        style: ChartStyles.titleStyle(root.dark)
    }

    Item {
        x: 7
        y: 8.5 + 17.5
        width: root.width - 13
        height: root.secondLineHeight

        Row {
            id: leftGroup
            Item {
                width: styleText.width
                height: Math.max(styleText.height, markText.height)
                KitText {
                    id: styleText
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.hasStyle ? "(" + root.styleName + ")" : ""
                    style: ChartStyles.lineStyle(root.dark)
                }
            }
            Item {
                visible: root.barLengthMark !== ""
                width: visible ? markText.width + 4 : 0
                height: Math.max(styleText.height, markText.height)
                KitText {
                    id: markText
                    x: 4
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.barLengthMark
                    style: ChartStyles.markStyle(root.dark)
                }
            }
        }
        KitText {
            id: composerText
            anchors.right: parent.right
            y: (Math.max(styleText.height, markText.height) - height) / 2
            text: root.composer
            style: ChartStyles.lineStyle(root.dark)
        }
    }
}
