import QtQuick
import QtTest
import Pindrake.Kit

// The macOS look's push button, round icon button and key, drawn in both appearances.
Item {
    id: root
    width: 400
    height: 300

    KitTheme {
        id: theme
        anchors.fill: parent
        look: KitLook.MAC
        Rectangle {
            id: window
            anchors.fill: parent
            color: theme.Kit.macPalette.window
        }
        Item {
            id: host
            x: 50
            y: 50
            width: 300
            height: 200
            Item {
                id: start
                focus: true
                activeFocusOnTab: true
            }
        }
    }

    Component {
        id: button
        MacButton {
            property int clicks: 0
            onClick: clicks++
        }
    }
    Component {
        id: swatch
        Rectangle {
            width: 6
            height: 6
            color: Kit.contentColor
        }
    }
    Component {
        id: iconButton
        MacIconButton {
            property int clicks: 0
            onClick: clicks++
        }
    }
    Component {
        id: key
        MacKey {
            property int clicks: 0
            onClick: clicks++
        }
    }

    ProbeCase {
        name: "MacButtons"

        readonly property var palettes: ({
            light: {buttonFace: "#FFFFFFFF", buttonPressed: "#FFDCDCDC", plainHover: "#0F000000",
                    plainPressed: "#1F000000", bezel: "#33000000", window: "#FFECECEC",
                    accent: "#FF007AFF", accentPressed: "#FF005CC4", text: "#D9000000"},
            dark: {buttonFace: "#FF5D5D5D", buttonPressed: "#FF787878", plainHover: "#14FFFFFF",
                   plainPressed: "#26FFFFFF", bezel: "#26FFFFFF", window: "#FF323232",
                   accent: "#FF0A84FF", accentPressed: "#FF0664C4", text: "#D9FFFFFF"}
        })

        function init() { theme.dark = false }

        function make(component, properties, content) {
            const control = createTemporaryObject(component, host, properties || {})
            if (content) createTemporaryObject(content, control.contentItem)
            return control
        }

        function setState(control, state) {
            if (state === "hovered") mouseMove(control, control.width / 2, control.height / 2)
            if (state === "pressed") mousePress(control, control.width / 2, control.height / 2)
        }

        function halfAlpha(color) { return KitMath.withAlpha(color, Qt.color(color).a * 0.5) }

        function test_buttonFaces_data() {
            const rows = []
            const kinds = [["PRIMARY", KitButtonKind.PRIMARY], ["SECONDARY", KitButtonKind.SECONDARY],
                           ["PLAIN", KitButtonKind.PLAIN]]
            for (const appearance of ["light", "dark"]) {
                const p = palettes[appearance]
                const faces = {
                    PRIMARY: {normal: p.accent, hovered: p.accent, pressed: p.accentPressed,
                              disabled: halfAlpha(p.accent)},
                    SECONDARY: {normal: p.buttonFace, hovered: p.buttonFace, pressed: p.buttonPressed,
                                disabled: halfAlpha(p.buttonFace)},
                    PLAIN: {normal: "transparent", hovered: p.plainHover, pressed: p.plainPressed,
                            disabled: "transparent"}
                }
                for (const [name, kind] of kinds) {
                    for (const state of ["normal", "hovered", "pressed", "disabled"]) {
                        rows.push({tag: `${appearance} ${name} ${state}`, dark: appearance === "dark",
                                   kind: kind, state: state, face: faces[name][state], under: p.window})
                    }
                }
            }
            // A disabled PLAIN button shows no face even under the pointer.
            rows.push({tag: "light PLAIN disabled and hovered", dark: false, kind: KitButtonKind.PLAIN,
                       state: "disabled hovered", face: "transparent", under: palettes.light.window})
            return rows
        }
        function test_buttonFaces(data) {
            theme.dark = data.dark
            const b = make(button, {kind: data.kind, enabled: !data.state.startsWith("disabled")}, swatch)
            setState(b, data.state.endsWith("hovered") ? "hovered" : data.state)
            compareColorAt(b, 3, b.height / 2, data.face, data.under, data.tag)
            mouseRelease(b, b.width / 2, b.height / 2)
        }

        function test_buttonContentColour_data() {
            const rows = []
            for (const appearance of ["light", "dark"]) {
                const p = palettes[appearance]
                rows.push({tag: `${appearance} PRIMARY`, dark: appearance === "dark",
                           kind: KitButtonKind.PRIMARY, enabled: true, content: "#FFFFFFFF",
                           face: p.accent, under: p.window})
                rows.push({tag: `${appearance} SECONDARY`, dark: appearance === "dark",
                           kind: KitButtonKind.SECONDARY, enabled: true, content: p.text,
                           face: p.buttonFace, under: p.window})
                rows.push({tag: `${appearance} SECONDARY disabled`, dark: appearance === "dark",
                           kind: KitButtonKind.SECONDARY, enabled: false,
                           content: KitMath.withAlpha(p.text, Qt.color(p.text).a * 0.4),
                           face: halfAlpha(p.buttonFace), under: p.window})
                rows.push({tag: `${appearance} PRIMARY disabled`, dark: appearance === "dark",
                           kind: KitButtonKind.PRIMARY, enabled: false, content: "#66FFFFFF",
                           face: halfAlpha(p.accent), under: p.window})
            }
            return rows
        }
        function test_buttonContentColour(data) {
            theme.dark = data.dark
            const b = make(button, {kind: data.kind, enabled: data.enabled}, swatch)
            const under = KitMath.compositeOver(data.face, data.under)
            compareColorAt(b, b.width / 2, b.height / 2, data.content, under, data.tag)
        }

        function test_secondaryBezelLiesOverTheFace() {
            const b = make(button, {kind: KitButtonKind.SECONDARY}, swatch)
            const face = KitMath.compositeOver(palettes.light.buttonFace, palettes.light.window)
            compareColorAt(b, 0, b.height / 2, palettes.light.bezel, face, "left edge")
            compareColorAt(b, b.width / 2, 0, palettes.light.bezel, face, "top edge")
            const p = make(button, {kind: KitButtonKind.PRIMARY}, swatch)
            compareColorAt(p, 0, p.height / 2, palettes.light.accent, undefined, "no border")
        }

        function test_buttonSizes_data() {
            return [
                {tag: "SECONDARY, no content", kind: KitButtonKind.SECONDARY, content: 0, padding: null, size: [24, 22]},
                {tag: "PLAIN, no content", kind: KitButtonKind.PLAIN, content: 0, padding: null, size: [12, 22]},
                {tag: "PRIMARY around 40 × 10", kind: KitButtonKind.PRIMARY, content: 40, padding: null, size: [64, 22]},
                {tag: "PLAIN around 40 × 10", kind: KitButtonKind.PLAIN, content: 40, padding: null, size: [52, 22]},
                {tag: "given padding replaces the default", kind: KitButtonKind.PLAIN, content: 40,
                 padding: {left: 4, top: 10, right: 2, bottom: 10}, size: [46, 30]},
                {tag: "given padding, SECONDARY", kind: KitButtonKind.SECONDARY, content: 40,
                 padding: {left: 0, top: 0, right: 0, bottom: 0}, size: [40, 22]},
            ]
        }
        function test_buttonSizes(data) {
            const b = make(button, {kind: data.kind, contentPadding: data.padding})
            if (data.content > 0)
                Qt.createQmlObject("import QtQuick; Rectangle { width: 40; height: 10 }", b.contentItem)
            waitForItemPolished(b.contentItem)
            compare([b.implicitWidth, b.implicitHeight], data.size)
        }

        function test_contentStaysCentredInALargerButton() {
            const b = make(button, {width: 200, height: 60}, swatch)
            const r = b.contentItem
            const centre = r.mapToItem(b, r.width / 2, r.height / 2)
            compare([centre.x, centre.y], [100, 30])
        }

        function test_buttonClicksOnlyWhenEnabled() {
            const b = make(button, {}, swatch)
            mouseClick(b)
            compare(b.clicks, 1)
            // A press dragged off the button and released elsewhere is no click.
            mousePress(b, 5, 5)
            mouseMove(b, -40, 5)
            mouseRelease(b, -40, 5)
            compare(b.clicks, 1)
            b.enabled = false
            mouseClick(b)
            compare(b.clicks, 1)
            compare(b.Accessible.role, Accessible.Button)
        }

        function test_buttonClicksFromTheKeyboard() {
            const b = make(button, {}, swatch)
            start.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Space)
            compare(b.clicks, 1)
            keyClick(Qt.Key_Return)
            compare(b.clicks, 2)
            // Holding a key down clicks once, on release.
            keyPress(Qt.Key_Space)
            keyPress(Qt.Key_Space, Qt.NoModifier, -1)
            compare(b.clicks, 2)
            keyRelease(Qt.Key_Space)
            compare(b.clicks, 3)
        }

        function test_iconButton() {
            const b = make(iconButton, {}, swatch)
            compare([b.implicitWidth, b.implicitHeight], [28, 28])
            compareColorAt(b, 6, 14, palettes.light.accent, undefined, "face")
            compareColorAt(b, 14, 14, "#FFFFFFFF", undefined, "onAccent content")
            compareColorAt(b, 1, 1, palettes.light.window, undefined, "round: corner outside")
            setState(b, "hovered")
            compareColorAt(b, 6, 14, palettes.light.accent, undefined, "no hover tint")
            setState(b, "pressed")
            compareColorAt(b, 6, 14, palettes.light.accentPressed, undefined, "pressed")
            mouseRelease(b, 14, 14)
            compare(b.clicks, 1)
            const big = createTemporaryObject(iconButton, host)
            Qt.createQmlObject("import QtQuick; Rectangle { width: 40; height: 36 }", big.contentItem)
            compare([big.implicitWidth, big.implicitHeight], [40, 36])
        }

        function test_keySizes_data() {
            return [
                {tag: "short label", label: "C", wide: false, width: 32},
                {tag: "empty label", label: "", wide: false, width: 32},
                {tag: "wide", label: "C", wide: true, width: 96},
                {tag: "a long label widens the key", label: "Insert a space before the bar", wide: true, width: -1},
            ]
        }
        function test_keySizes(data) {
            const k = make(key, {label: data.label, wide: data.wide})
            compare(k.implicitHeight, 26)
            if (data.width > 0) compare(k.implicitWidth, data.width)
            else verify(k.implicitWidth > 96)
        }

        function test_keyFaces_data() {
            const rows = []
            for (const appearance of ["light", "dark"]) {
                const p = palettes[appearance]
                const d = appearance === "dark"
                rows.push({tag: `${appearance} plain`, dark: d, accent: false, enabled: true, pressed: false,
                           face: p.buttonFace, label: p.text, edge: p.bezel, under: p.window})
                rows.push({tag: `${appearance} plain pressed`, dark: d, accent: false, enabled: true, pressed: true,
                           face: p.buttonPressed, label: p.text, edge: p.bezel, under: p.window})
                rows.push({tag: `${appearance} plain disabled`, dark: d, accent: false, enabled: false, pressed: false,
                           face: KitMath.withAlpha(p.buttonFace, 0.5), label: KitMath.withAlpha(p.text, 0.35),
                           edge: p.bezel, under: p.window})
                rows.push({tag: `${appearance} accent`, dark: d, accent: true, enabled: true, pressed: false,
                           face: p.accent, label: "#FFFFFFFF", edge: "transparent", under: p.window})
                rows.push({tag: `${appearance} accent pressed`, dark: d, accent: true, enabled: true, pressed: true,
                           face: p.accentPressed, label: "#FFFFFFFF", edge: "transparent", under: p.window})
                rows.push({tag: `${appearance} accent disabled`, dark: d, accent: true, enabled: false, pressed: false,
                           face: KitMath.withAlpha(p.accent, 0.5), label: KitMath.withAlpha("#FFFFFFFF", 0.35),
                           edge: "transparent", under: p.window})
            }
            return rows
        }
        function test_keyFaces(data) {
            theme.dark = data.dark
            const k = make(key, {label: "█", accent: data.accent, enabled: data.enabled, wide: true})
            if (data.pressed) setState(k, "pressed")
            const face = KitMath.compositeOver(data.face, data.under)
            compareColorAt(k, 4, k.height / 2, data.face, data.under, "face")
            compareColorAt(k, k.width / 2, k.height / 2, data.label, face, "label", 3)
            compareColorAt(k, 0, k.height / 2, data.edge, face, "border")
            if (data.pressed) mouseRelease(k, k.width / 2, k.height / 2)
        }

        function test_keyHasNoHoverLookAndClicksWhenEnabled() {
            const k = make(key, {label: "C"})
            setState(k, "hovered")
            compareColorAt(k, 4, k.height / 2, palettes.light.buttonFace, palettes.light.window, "hovered")
            mouseClick(k)
            compare(k.clicks, 1)
            k.enabled = false
            mouseClick(k)
            compare(k.clicks, 1)
            compare(k.Accessible.role, Accessible.Button)
        }
    }
}
