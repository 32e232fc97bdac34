import QtQuick
import QtTest
import Pindrake.Kit

// KitText and KitSurface, the same in both looks.
Item {
    id: root
    width: 400
    height: 300

    KitTheme {
        id: theme
        anchors.fill: parent
        look: KitLook.MAC
        KitSurface {
            id: surface
            anchors.fill: parent
            color: "#20406080"
            contentColor: "#336699"
            Column {
                KitText { id: plain; text: "Plain" }
                KitText { id: styled; text: "Styled"; style: Kit.type.title }
                KitText { id: coloured; text: "Coloured"; style: Kit.type.title; color: "#C0392B" }
                KitText { id: sized; text: "Sized"; style: Kit.type.body; fontSize: 20; fontWeight: Font.Bold }
                KitText {
                    id: oneLine
                    width: 80
                    maxLines: 1
                    style: Kit.type.body
                    text: "Medium Up Swing Bossa Nova Waltz"
                }
                KitText {
                    id: wrapped
                    width: 80
                    style: Kit.type.body
                    text: "Medium Up Swing Bossa Nova Waltz"
                }
                KitText { id: block; text: "████"; style: Kit.type.display; color: "#112233" }
            }
        }
    }

    ProbeCase {
        name: "Text"

        function cleanup() { theme.look = KitLook.MAC }

        function test_plainTextTakesTheAmbientStyleAndTheSurfacesContentColour() {
            compareColor(plain.color, "#336699", "content colour")
            compare(plain.font.pixelSize, 13)
            compare(plain.font.family, "Inter")
        }

        function test_aStyleColourWinsOverTheContentColourAndAGivenColourOverBoth() {
            compare(styled.font.pixelSize, 15)
            compare(styled.font.weight, Font.Medium)
            compare(styled.height, 20)
            compareColor(styled.color, "#336699", "a style without colour")
            compareColor(coloured.color, "#C0392B", "given")
        }

        function test_sizeAndWeightReplaceTheStyles() {
            compare(sized.font.pixelSize, 20)
            compare(sized.font.weight, Font.Bold)
            compare(sized.font.family, "Inter")
            compare(sized.height, 16)
        }

        function test_maxLinesCutsTheRestWithoutAnEllipsis() {
            compare(oneLine.lineCount, 1)
            compare(oneLine.height, 16)
            verify(wrapped.lineCount > 2)
            compare(wrapped.height, wrapped.lineCount * 16)
            verify(oneLine.truncated)
            compare(oneLine.elide, Text.ElideNone)
        }

        function test_textIsDrawnInItsColourOnTheSurface() {
            // The surface's fill is exactly its colour, never tinted.
            compareColorAt(surface, 390, 290, "#20406080", "white")
            // Inside a full block the glyph covers its pixels completely.
            compareColorAt(block, block.width / 8, block.height / 2, "#112233", "#20406080",
                           "block", 3)
        }

        function test_theSameInTheMaterialLookApartFromWhatTheThemeProvides() {
            theme.look = KitLook.MATERIAL
            compareColor(coloured.color, "#C0392B", "given")
            compareColor(plain.color, "#336699", "the surface's content colour")
            compare(sized.font.pixelSize, 20)
            compare(sized.font.weight, Font.Bold)
            compare(plain.font.pixelSize, 16)  // bodyLarge of the Material typography
            compare(styled.height, 24)         // titleMedium's line height
        }
    }
}
