import QtQuick
import Pindrake.Kit

// A key's caption on one line, in `style` and `color`. Music symbols (the block
// U+1D100–U+1D1FF and the signs ♩ to ♯, U+2669–U+266F) come from a face that draws most
// of them at the scale of a staff, a few pixels high beside letters: a caption made of
// such symbols (and spaces) whose ink is lower than a capital's is drawn larger, its ink
// as tall as the style's capitals and centred on them. Either way the caption takes the
// height of a line of letters.
Item {
    id: root

    property string text
    property kitTextStyle style: Kit.textStyle
    property color color: Kit.contentColor

    readonly property rect capital: KitMath.inkBounds(letters.font, "H")
    readonly property rect unscaled: musicOnly(text) ? KitMath.inkBounds(letters.font, text) : Qt.rect(0, 0, 0, 0)
    readonly property bool enlarged: unscaled.height > 0 && unscaled.height < capital.height

    function musicOnly(t) {
        let symbols = 0
        for (const c of t) {
            const code = c.codePointAt(0)
            if ((code >= 0x1D100 && code <= 0x1D1FF) || (code >= 0x2669 && code <= 0x266F)) symbols += 1
            else if (c !== " ") return false
        }
        return symbols > 0
    }

    implicitWidth: enlarged ? symbol.implicitWidth : letters.implicitWidth
    implicitHeight: letters.implicitHeight

    // The caption; in place of enlarged symbols a capital, whose line and ink they follow.
    KitText {
        id: letters
        visible: !root.enlarged
        text: root.enlarged ? "H" : root.text
        style: root.style
        color: root.color
        maxLines: 1
        wrapMode: Text.NoWrap
    }
    KitText {
        id: symbol
        readonly property rect ink: KitMath.inkBounds(font, text)

        visible: root.enlarged
        text: root.enlarged ? root.text : ""
        style: root.style
        color: root.color
        fontSize: root.enlarged ? Math.round(letters.effectiveSize * root.capital.height / root.unscaled.height) : 0
        maxLines: 1
        wrapMode: Text.NoWrap
        // The ink's middle on the capital's middle.
        y: Math.round(letters.baselineOffset + root.capital.y + root.capital.height / 2
                      - baselineOffset - ink.y - ink.height / 2)
    }
}
