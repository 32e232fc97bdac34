import QtQuick
import Pindrake.Kit
import Pindrake.Chart

// The chart's title block: the title centred on the first line; the style in
// parentheses (with a bar-length mark) at the left and the composer at the right of a
// second line. The second line starts 17.5 below the title's top, beside the title, when
// both its ends fit beside the title; otherwise it stands below the title, and a composer
// too long for the room right of the style wraps there. The header is as tall as its
// texts, so what is laid out beneath it starts clear of them.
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
    readonly property real innerWidth: Math.max(0, width - 13)
    // Room on either side of the title's widest line.
    readonly property real besideTitle: (innerWidth - titleText.contentWidth) / 2 - 12
    readonly property bool secondLineBeside: titleText.lineCount <= 1
        && leftGroup.implicitWidth <= besideTitle && composerText.implicitWidth <= besideTitle
    // Where the second line starts below the header's top inset.
    readonly property real secondLineY: secondLineBeside ? 17.5 : titleText.height + 2
    readonly property real secondLineHeight:
        Math.max(styleText.height, markText.height, composerText.height)

    z: 1
    implicitHeight: Math.ceil(8.5 + Math.max(titleText.height, secondLineY + secondLineHeight) + 4)

    KitText {
        id: titleText
        objectName: "titleText"
        x: 7
        y: 8.5
        width: root.innerWidth
        horizontalAlignment: Text.AlignHCenter
        text: root.title
        style: ChartStyles.titleStyle(root.dark)
    }

    Item {
        x: 7
        y: 8.5 + root.secondLineY
        width: root.innerWidth
        height: root.secondLineHeight

        Row {
            id: leftGroup
            Item {
                width: styleText.width
                height: Math.max(styleText.height, markText.height)
                KitText {
                    id: styleText
                    objectName: "styleText"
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
            objectName: "composerText"
            anchors.right: parent.right
            // Beside the style it keeps clear of it, wrapping onto further lines.
            width: Math.min(implicitWidth, Math.max(0, root.innerWidth - leftGroup.implicitWidth - 12))
            horizontalAlignment: Text.AlignRight
            y: lineCount > 1 ? 0 : (Math.max(styleText.height, markText.height) - height) / 2
            text: root.composer
            style: ChartStyles.lineStyle(root.dark)
        }
    }
}
