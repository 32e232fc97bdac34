import QtQuick
import QtTest
import Pindrake.Kit

// The theme: defaults with no theme, both looks, nesting, and values following items
// that move between themes.
Item {
    id: root
    width: 400
    height: 300

    Item {
        id: bare
        Item { id: bareChild }
    }
    KitTheme {
        id: macTheme
        look: KitLook.MAC
        fontFamily: "Liberation Sans Narrow"
        width: 200
        height: 150
        KitSurface {
            id: macSurface
            anchors.fill: parent
            color: Kit.macPalette.window
            contentColor: Kit.colors.text
            KitText { id: ambientText; text: "Tempo" }
            Item {
                id: holder
                KitTheme {
                    id: inner
                    dark: true
                    Item { id: innerChild }
                }
                Item { id: besideInner }
            }
            KitPopup {
                id: popup
                focusable: false
                Rectangle {
                    id: popupContent
                    width: 20
                    height: 20
                    color: Kit.colors.accent
                }
            }
        }
    }
    KitTheme {
        id: materialTheme
        x: 200
        width: 200
        height: 150
        fontFamily: "Inter"
        Item { id: materialChild }
    }
    Item {
        id: mover
        Item { id: moverChild }
    }

    ProbeCase {
        name: "Theme"

        readonly property string lightScheme: "KitColors(text=0xFF1C1B1F, secondaryText=0xFF49454F, accent=0xFF6750A4, onAccent=0xFFFFFFFF, selection=0xFFEADDFF, selectedSegment=0xFFE8DEF8, controlBackground=0xFFFFFBFE, controlBorder=0xFFCAC4D0, panel=0x66E7E0EC, scrim=0xFF000000)"
        readonly property string lightPalette: "MacPalette(window=0xFFECECEC, buttonFace=0xFFFFFFFF, buttonPressed=0xFFDCDCDC, bezel=0x33000000, plainHover=0x0F000000, plainPressed=0x1F000000, field=0xFFFFFFFF, fieldBorder=0x40000000, segmentTrack=0x14000000, segmentThumb=0xFFFFFFFF, sliderTrack=0x26000000, knob=0xFFFFFFFF, menu=0xFFF6F6F6, menuBorder=0x33000000, separator=0x1A000000, error=0xFFFF3B30)"

        function cleanup() {
            macTheme.dark = false
            materialTheme.dark = false
            materialTheme.look = KitLook.MATERIAL
            mover.parent = root
            popup.open = false
        }

        function test_noThemeGivesTheMaterialDefaults() {
            compare(bareChild.Kit.look, KitLook.MATERIAL)
            compare(bareChild.Kit.colors.toString(), lightScheme)
            const t = bareChild.Kit.type
            compare([t.caption.size, t.caption.weight, t.caption.lineHeight], [11, 500, 16])
            compare([t.label.size, t.body.size, t.emphasis.size, t.title.size, t.display.size],
                    [12, 14, 14, 16, 24])
            compare(t.body.family, "sans-serif")
            compare(bareChild.Kit.macPalette.toString(), lightPalette)
        }

        function test_materialLookOnTheDarkScheme() {
            materialTheme.dark = true
            compare(materialChild.Kit.look, KitLook.MATERIAL)
            compareColor(materialChild.Kit.colors.text, "#E6E1E5", "onSurface of the dark scheme")
            // Without a MAC look above, the macOS palette stays the light one.
            compare(materialChild.Kit.macPalette.toString(), lightPalette)
        }

        function test_materialTypographyCarriesTheFamily() {
            const t = materialChild.Kit.typography
            const styles = [t.displayLarge, t.displayMedium, t.displaySmall, t.headlineLarge,
                            t.headlineMedium, t.headlineSmall, t.titleLarge, t.titleMedium,
                            t.titleSmall, t.bodyLarge, t.bodyMedium, t.bodySmall, t.labelLarge,
                            t.labelMedium, t.labelSmall]
            for (const s of styles) compare(s.family, "Inter")
            compare(materialChild.Kit.type.body.toString(), t.bodyMedium.toString())
        }

        function test_materialPanelIsSurfaceVariantAtFortyPercent() {
            const panel = materialChild.Kit.colors.panel
            compare(Math.round(panel.a * 255), 102)
            compare(colorText(KitMath.withAlpha(panel, 1)), "#ffe7e0ec")
        }

        function test_macLookValues() {
            compare(ambientText.Kit.look, KitLook.MAC)
            compareColor(ambientText.Kit.colors.text, "#D9000000", "text")
            compare(ambientText.Kit.macPalette.toString(), lightPalette)
            compare(ambientText.Kit.colors.selectedSegment, ambientText.Kit.macPalette.segmentThumb)
            // The font family given to the theme reaches no style of the look.
            compare(ambientText.Kit.type.body.family, "Inter")
            compare(ambientText.Kit.type.title.weight, 500)
        }

        function test_appearanceSwitchSwapsTheAccentAndTheScheme() {
            compareColor(ambientText.Kit.colors.accent, "#007AFF", "light accent")
            compareColor(ambientText.Kit.scheme.primary, "#007AFF", "light primary")
            macTheme.dark = true
            compareColor(ambientText.Kit.colors.accent, "#0A84FF", "dark accent")
            compareColor(ambientText.Kit.scheme.primary, "#0A84FF", "dark primary")
            compareColor(ambientText.Kit.macPalette.window, "#323232", "dark window")
            compareColor(ambientText.Kit.colors.selectedSegment, "#656565", "dark thumb")
        }

        function test_textWithoutAStyleTakesTheKitsBody() {
            compare(ambientText.font.family, "Inter")
            compare(ambientText.font.pixelSize, 13)
            compare(ambientText.height, 16)
            compareColor(ambientText.color, "#D9000000", "the surface's content colour")
        }

        function test_nestedThemeOverridesForItsContentOnly() {
            compare(innerChild.Kit.look, KitLook.MATERIAL)
            compareColor(innerChild.Kit.colors.text, "#E6E1E5", "inner")
            compare(besideInner.Kit.look, KitLook.MAC)
            compareColor(besideInner.Kit.colors.text, "#D9000000", "beside")
        }

        function test_movedItemsTakeTheirNewPlacesValues() {
            compare(moverChild.Kit.look, KitLook.MATERIAL)
            mover.parent = holder
            compare(moverChild.Kit.look, KitLook.MAC)
            compareColor(moverChild.Kit.colors.text, "#D9000000", "under the MAC theme")
            mover.parent = inner
            compare(moverChild.Kit.look, KitLook.MATERIAL)
            compareColor(moverChild.Kit.colors.text, "#E6E1E5", "under the dark theme")
            mover.parent = root
            compareColor(moverChild.Kit.colors.text, "#1C1B1F", "with no theme")
        }

        function test_aValueSetLaterReachesEverythingBelow() {
            const child = moverChild
            compareColor(child.Kit.contentColor, "black", "the default content colour")
            mover.Kit.contentColor = "#336699"
            compareColor(child.Kit.contentColor, "#336699", "set on the parent")
            mover.Kit.contentColor = undefined
            compareColor(child.Kit.contentColor, "black", "reset")
        }

        // The popup's content is shown in the window's top layer, outside the theme's
        // items, and still takes the values of the popup's own place.
        function test_popupContentInheritsFromThePopup() {
            macTheme.dark = true
            popup.open = true
            verify(popupContent.parent !== popup)
            compare(popupContent.Kit.look, KitLook.MAC)
            compareColor(popupContent.color, "#0A84FF", "dark accent")
            macTheme.dark = false
            compareColor(popupContent.color, "#007AFF", "light accent")
        }

        function test_surfaceRedrawsInTheOtherAppearance() {
            compareColorAt(macSurface, 150, 140, "#ECECEC")
            macTheme.dark = true
            waitForRendering(macSurface)
            compareColorAt(macSurface, 150, 140, "#323232")
        }
    }
}
