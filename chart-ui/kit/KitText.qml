import QtQuick
import Pindrake.Kit

// The kit's one text, the same in both looks. It draws `text` in `style` (by default
// the text style in effect), in `color` if given, else the style's colour, else the
// content colour in effect; `fontSize` and `fontWeight` replace the style's size and
// weight when given. It wraps at word boundaries and shows at most `maxLines` lines,
// cutting the rest without an ellipsis. Lines are exactly the style's line height,
// the text centred in each.
Text {
    id: root

    property kitTextStyle style: Kit.textStyle
    property real fontSize: 0
    property int fontWeight: 0
    property int maxLines: 2147483647

    readonly property real effectiveSize: fontSize > 0 ? fontSize : style.size > 0 ? style.size : 14

    color: style.color.valid ? style.color : Kit.contentColor
    font.family: style.family !== "" ? style.family : Application.font.family
    font.pixelSize: effectiveSize
    font.weight: fontWeight > 0 ? fontWeight : style.weight > 0 ? style.weight : Font.Normal
    font.letterSpacing: style.letterSpacing
    // Every line the style's line height with the text centred in it. Qt puts a fixed
    // line's text at the line's top, so it moves down by half the spare room. Qt's text
    // height is whole lines, except that a line lower than the font reaches down to the
    // font's own bottom (rounded up): the bottom padding takes that back off.
    lineHeightMode: style.lineHeight > 0 ? Text.FixedHeight : Text.ProportionalHeight
    lineHeight: style.lineHeight > 0 ? style.lineHeight : 1
    topPadding: style.lineHeight > 0 ? (style.lineHeight - metrics.height) / 2 : 0
    bottomPadding: {
        const h = style.lineHeight
        if (h <= 0) return 0
        // With a whole line height the take-back is the same for any number of lines:
        // reading the line count then would only tie the padding to the layout it shapes.
        const lines = Number.isInteger(h) ? 1 : Math.max(1, lineCount)
        const qtHeight = Math.max(lines * h, Math.ceil((lines - 1) * h + metrics.height))
        return lines * h - qtHeight - topPadding
    }

    FontMetrics {
        id: metrics
        font: root.font
    }
    textFormat: Text.PlainText
    wrapMode: Text.WordWrap
    maximumLineCount: maxLines
    elide: Text.ElideNone
}
