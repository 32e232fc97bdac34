import QtQuick
import QtQuick.Layouts
import QtTest
import Pindrake.Kit

// The kit's facade controls: what they hand to the macOS look, and their Material forms.
Item {
    id: root
    width: 1200
    height: 800

    KitTheme {
        id: theme
        anchors.fill: parent
        Rectangle {
            id: background
            anchors.fill: parent
            color: theme.look === KitLook.MAC ? theme.Kit.macPalette.window : theme.Kit.scheme.surface
        }
        Item {
            id: host
            x: 40
            y: 40
            width: 1120
            height: 720
        }
        Item {
            id: start
            focus: true
        }
    }

    Component {
        id: button
        KitButton {
            property int clicks: 0
            onClick: clicks++
            Rectangle { objectName: "swatch"; width: 10; height: 10; color: Kit.contentColor }
        }
    }
    Component {
        id: iconButton
        KitIconButton {
            property int clicks: 0
            onClick: clicks++
            Rectangle { width: 10; height: 10; color: Kit.contentColor }
        }
    }
    Component {
        id: divider
        ColumnLayout { width: 200; KitDivider {} }
    }
    Component {
        id: key
        KitKey {
            property int clicks: 0
            label: "█"
            onClick: clicks++
        }
    }
    Component {
        id: segmented
        KitSegmented {
            property var picks: []
            selected: 1
            onSelect: (i) => { picks = picks.concat([i]) }
        }
    }
    Component {
        id: stepper
        KitStepper {
            property int ups: 0
            property int downs: 0
            label: "Key"
            value: "F#"
            onIncrement: ups++
            onDecrement: downs++
        }
    }
    Component {
        id: slider
        KitSlider {
            property var reports: []
            width: 220
            onValueChange: (v) => { reports = reports.concat([v]) }
        }
    }
    Component {
        id: textField
        KitTextField {
            property var edits: []
            onValueChange: (t) => { edits = edits.concat([t]) }
        }
    }
    Component {
        id: combo
        KitComboField {
            property var picks: []
            onPick: (t) => { picks = picks.concat([t]) }
        }
    }
    Component {
        id: menu
        KitMenu {
            id: m
            property int dismissals: 0
            property int picks: 0
            x: 100
            y: 100
            onDismiss: dismissals++
            anchor: KitButton { KitText { text: "Style" } }
            KitMenuItem { onClick: m.picks++; KitText { text: "Medium Swing" } }
            KitMenuItem {
                enabled: false
                onClick: m.picks++
                Rectangle { objectName: "dimmed"; width: 8; height: 8; color: Kit.contentColor }
            }
        }
    }
    Component {
        id: emptyMenu
        KitMenu {
            anchor: KitButton { KitText { text: "Nothing" } }
        }
    }
    Component {
        id: dialog
        KitDialog {
            property int dismissals: 0
            title: "iReal Pro library"
            onDismiss: dismissals++
            Rectangle { implicitWidth: 100; implicitHeight: 50; color: "#336699" }
        }
    }
    Component {
        id: sideSheet
        KitSideSheet {
            property int dismissals: 0
            panelWidth: 320
            onDismiss: dismissals++
        }
    }

    ProbeCase {
        name: "Facades"

        function init() {
            theme.look = KitLook.MATERIAL
            theme.dark = false
            start.forceActiveFocus()
        }

        function form(control) {
            for (let i = 0; i < control.children.length; ++i) {
                if (control.children[i].item !== undefined) return control.children[i].item
            }
            return null
        }
        function scheme() { return theme.Kit.scheme }

        // The MAC look hands every argument over unchanged, with the facade's defaults.
        function test_macLookHandsOverTheDefaults() {
            theme.look = KitLook.MAC
            const b = createTemporaryObject(button, host)
            compare(form(b).kind, KitButtonKind.SECONDARY)
            compare(form(b).contentPadding, null)
            compare([b.implicitWidth, b.implicitHeight], [34, 22])
            const k = createTemporaryObject(key, host)
            compare([form(k).accent, form(k).wide, form(k).enabled], [false, false, true])
            const f = createTemporaryObject(textField, host)
            compare([form(f).placeholder, form(f).error], [null, null])
            compare(f.implicitHeight, 22)
            const s = createTemporaryObject(slider, host)
            compare([form(s).enabled, s.implicitHeight], [true, 22])
            const d = createTemporaryObject(dialog, host)
            compare(form(d).compact, false)
        }

        function test_materialButtons_data() {
            return [
                {tag: "PRIMARY: filled", kind: KitButtonKind.PRIMARY, fill: "#6750A4", content: "#FFFFFF", pad: 24},
                {tag: "SECONDARY: outlined", kind: KitButtonKind.SECONDARY, fill: "transparent", content: "#6750A4", pad: 24},
                {tag: "PLAIN: text", kind: KitButtonKind.PLAIN, fill: "transparent", content: "#6750A4", pad: 12},
            ]
        }
        function test_materialButtons(data) {
            const b = createTemporaryObject(button, host, {kind: data.kind})
            const swatch = findChild(b, "swatch")
            compare(b.implicitHeight, 40)
            compare(b.implicitWidth, Math.max(58, 10 + 2 * data.pad))
            compare(swatch.mapToItem(b, 0, 0).y, 15)
            compareColorAt(b, b.width / 2, 4, data.fill, "#FFFBFE", "container")
            compareColorAt(swatch, 5, 5, data.content, undefined, "content colour")
            if (data.kind === KitButtonKind.SECONDARY)
                compareColorAt(b, b.width / 2, 0, "#79747E", "#FFFBFE", "outline")
            b.contentPadding = {left: 3, top: 3, right: 3, bottom: 3}
            compare(b.implicitWidth, 58)
            b.width = 100
            compare(swatch.mapToItem(b, 0, 0).x, 45)
        }

        function test_materialButtonDisabled() {
            const b = createTemporaryObject(button, host, {kind: KitButtonKind.PRIMARY, enabled: false})
            compareColorAt(b, b.width / 2, 4, KitMath.withAlpha("#1C1B1F", 0.12), "#FFFBFE", "container")
            compareColorAt(findChild(b, "swatch"), 5, 5, KitMath.withAlpha("#1C1B1F", 0.38),
                           KitMath.compositeOver(KitMath.withAlpha("#1C1B1F", 0.12), "#FFFBFE"), "content")
            mouseClick(b)
            compare(b.clicks, 0)
        }

        function test_theCallersContentSurvivesALookSwitch() {
            const b = createTemporaryObject(button, host, {kind: KitButtonKind.PRIMARY})
            const swatch = findChild(b, "swatch")
            compareColor(swatch.color, "#FFFFFF", "onPrimary")
            theme.look = KitLook.MAC
            compare(findChild(b, "swatch"), swatch)
            compare(b.implicitHeight, 22)
            compareColorAt(swatch, 5, 5, "#FFFFFF", undefined, "onAccent")
            compareColorAt(b, 3, 11, "#007AFF", undefined, "the MAC face")
            mouseClick(b)
            compare(b.clicks, 1)
        }

        function test_iconButtons() {
            const b = createTemporaryObject(iconButton, host)
            compare([b.implicitWidth, b.implicitHeight], [40, 40])
            compareColorAt(b, 6, 20, "#6750A4", undefined, "primary")
            compareColorAt(b, 20, 20, "#FFFFFF", undefined, "onPrimary content")
            mouseClick(b)
            compare(b.clicks, 1)
            theme.look = KitLook.MAC
            compare([b.implicitWidth, b.implicitHeight], [28, 28])
            compareColorAt(b, 5, 14, "#007AFF", undefined, "accent")
        }

        function test_dividers() {
            const c = createTemporaryObject(divider, host)
            const d = c.children[0]
            waitForItemPolished(c)
            compare([d.width, d.height], [200, 1])
            compareColorAt(d, 100, 0, "#CAC4D0", undefined, "outlineVariant")
            theme.look = KitLook.MAC
            compareColorAt(d, 100, 0, "#1A000000", "#ECECEC", "separator")
        }

        function test_materialKeys_data() {
            return [
                {tag: "plain", accent: false, enabled: true, fill: "#FFFBFE", label: "#1C1B1F",
                 border: KitMath.withAlpha("#49454F", 0.35)},
                {tag: "plain disabled", accent: false, enabled: false, fill: "#FFFBFE",
                 label: KitMath.withAlpha("#1C1B1F", 0.35), border: KitMath.withAlpha("#49454F", 0.15)},
                {tag: "accent", accent: true, enabled: true, fill: "#6750A4", label: "#FFFFFF", border: "#6750A4"},
                {tag: "accent disabled", accent: true, enabled: false, fill: "#6750A4", label: "#FFFFFF",
                 border: "#6750A4"},
            ]
        }
        function test_materialKeys(data) {
            const k = createTemporaryObject(key, host, {accent: data.accent, enabled: data.enabled})
            compare([k.implicitWidth, k.implicitHeight], [36, 32])
            compareColorAt(k, 4, 16, data.fill, "#FFFBFE", "fill")
            compareColorAt(k, 18, 16, data.label, data.fill, "label", 3)
            compareColorAt(k, 18, 0, data.border, data.fill, "border")
            mouseClick(k)
            compare(k.clicks, data.enabled ? 1 : 0)
        }

        function test_materialKeySizes() {
            const empty = createTemporaryObject(key, host, {label: ""})
            compare([empty.implicitWidth, empty.implicitHeight], [36, 32])
            const wide = createTemporaryObject(key, host, {label: "", wide: true})
            compare(wide.implicitWidth, 96)
            const longKey = createTemporaryObject(key, host, {label: "Insert a space before the bar"})
            verify(longKey.implicitWidth > 96)
            compare(longKey.implicitHeight, 32)
        }

        // The rows of `item` as drawn that hold a pixel much darker than the key's face:
        // the top and the bottom of its caption's ink.
        function inkRows(item) {
            const image = grab()
            const p = item.mapToItem(root, 0, 0)
            let top = -1, bottom = -1
            for (let y = Math.ceil(p.y) + 3; y < p.y + item.height - 3; ++y) {
                for (let x = Math.ceil(p.x) + 3; x < p.x + item.width - 3; ++x) {
                    const [r, g, b] = channels(image.pixel(x, y))
                    if (r + g + b < 3 * 215) {
                        if (top < 0) top = y
                        bottom = y
                        break
                    }
                }
            }
            return {top: top - p.y, bottom: bottom - p.y}
        }

        // Music symbols on keys are as tall as the label's capitals and centred on them;
        // a symbol already taller (a barline) is drawn as it is.
        function test_musicSymbolCaptions_data() {
            const rows = []
            for (const look of [KitLook.MATERIAL, KitLook.MAC]) {
                for (const s of ["\u{1D10E}", "\u{1D10F}", "\u{1D110}", "\u{1D10C}", "\u{1D10B}", "\u266D"]) {
                    rows.push({tag: (look === KitLook.MAC ? "mac " : "material ") + s.codePointAt(0).toString(16),
                               look: look, label: s})
                }
            }
            return rows
        }
        function test_musicSymbolCaptions(data) {
            theme.look = data.look
            const letter = createTemporaryObject(key, host, {label: "N"})
            const symbol = createTemporaryObject(key, host, {label: data.label, x: 100})
            const n = inkRows(letter), s = inkRows(symbol)
            verify(n.top > 0, "no ink of N")
            compare(symbol.implicitHeight, letter.implicitHeight)
            verify(Math.abs((s.bottom - s.top) - (n.bottom - n.top)) <= 1,
                   `ink ${s.top}..${s.bottom} beside N's ${n.top}..${n.bottom}`)
            verify(Math.abs((s.top + s.bottom) - (n.top + n.bottom)) <= 2,
                   `ink ${s.top}..${s.bottom} not centred on N's ${n.top}..${n.bottom}`)
        }
        function test_tallMusicSymbolCaptionsStayAsDrawn() {
            const barline = createTemporaryObject(key, host, {label: "\u{1D100}"})
            const letter = createTemporaryObject(key, host, {label: "N", x: 100})
            const b = inkRows(barline), n = inkRows(letter)
            verify(b.bottom - b.top > n.bottom - n.top + 1, `barline ${b.top}..${b.bottom}, N ${n.top}..${n.bottom}`)
        }

        function test_materialSegmented() {
            const s = createTemporaryObject(segmented, host)
            s.options = ["Half", "Normal", "Double"]
            const row = form(s).children[0]
            waitForItemPolished(row)
            const cells = []
            for (let i = 0; i < row.children.length; ++i) if (row.children[i].modelData !== undefined) cells.push(row.children[i])
            cells.sort((a, b) => a.index - b.index)
            compareColorAt(cells[1], 4, 4, "#E8DEF8", undefined, "selectedSegment")
            compareColorAt(cells[0], 4, 4, "#FFFBFE", undefined, "controlBackground")
            compare(cells[1].children[0].font.weight, Font.DemiBold)
            compare(cells[0].children[0].font.weight, Font.Normal)
            compareColor(cells[1].children[0].color, "#1D192B", "onSecondaryContainer")
            compare(cells[1].x, cells[0].width)  // no gap between segments
            compare(cells[0].height, Math.ceil(cells[0].children[0].implicitHeight) + 12)
            // The pointer moves onto each segment before clicking it, as a real one does.
            for (const i of [1, 1, 2]) {
                mouseMove(cells[i])
                mouseClick(cells[i])
            }
            compare(s.picks, [1, 1, 2])
            mouseMove(root, 1190, 790)
            s.selected = -1
            compareColorAt(cells[1], 4, 4, "#FFFBFE", undefined, "nothing selected")
            compare(cells[1].children[0].font.weight, Font.Normal)
        }

        function test_steppers() {
            const s = createTemporaryObject(stepper, host)
            const column = form(s)
            const arrows = column.children[0].children[1]
            const up = arrows.children[0], down = arrows.children[1]
            compare([up.width, up.height, down.width, down.height], [20, 16, 20, 16])
            compare(column.children[0].children[0].font.weight, Font.DemiBold)
            compare(column.children[0].children[0].font.pixelSize, 24)
            compareColor(column.children[1].color, "#49454F", "caption in secondaryText")
            mouseClick(up)
            mouseClick(up)
            mouseClick(down)
            compare([s.ups, s.downs], [2, 1])
            theme.look = KitLook.MAC
            mouseClick(form(s).children[0].children[1].children[2].children[0])
            compare(s.ups, 3)
        }

        function test_materialSlider() {
            const s = createTemporaryObject(slider, host)
            compare(s.implicitHeight, 48)
            mousePress(s, 10, 24)
            mouseMove(s, 110, 24)
            mouseMove(s, 500, 24)
            mouseRelease(s, 500, 24)
            fuzzyCompare(s.reports[0], 0, 0.001)
            fuzzyCompare(s.reports[1], 0.5, 0.001)
            compare(s.reports[s.reports.length - 1], 1)
            s.value = 0.5
            compareColorAt(s, 60, 24, "#6750A4", undefined, "active track")
            compareColorAt(s, 180, 24, "#E7E0EC", undefined, "inactive track")
            compareColorAt(s, 110, 24, "#6750A4", undefined, "thumb")
            s.enabled = false
            const before = s.reports.length
            mouseClick(s, 50, 24)
            compare(s.reports.length, before)
        }

        function test_materialTextField() {
            const f = createTemporaryObject(textField, host, {placeholder: "Link"})
            compare([f.implicitWidth, f.implicitHeight], [280, 56])
            compareColorAt(f, 140, 0, "#79747E", "#FFFBFE", "outline")
            f.error = ""
            verify(f.implicitHeight > 56)
            compareColorAt(f, 140, 0, "#B3261E", "#FFFBFE", "error outline")
            f.error = "No iReal Pro chart found in that text"
            const supporting = form(f).children[1]
            compare(supporting.text, f.error)
            compareColor(supporting.color, "#B3261E", "supporting text in error")
            compare(supporting.font.pixelSize, 12)
            f.error = null
            compare(f.implicitHeight, 56)
            mouseClick(f, 140, 28)
            compareColorAt(f, 140, 1, "#6750A4", undefined, "focused outline, 2 wide")
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_Return)
            compare(f.edits, ["a"])
        }

        function test_materialComboField() {
            const c = createTemporaryObject(combo, host)
            c.suggestions = ["Medium Swing", "Medium Up Swing"]
            const panel = findChild(c, "suggestionPanel")
            verify(!panel.visible)
            mouseClick(c, 140, 28)
            verify(panel.visible)
            waitForItemPolished(panel.contentItem)
            const first = panel.contentItem.children[0]
            compare(first.height, 48)
            mouseClick(first)
            compare(c.picks.length, 1)
            compare(c.value, "")
            mouseClick(root, 1100, 700)
            verify(panel.visible)
            c.suggestions = []
            verify(!panel.visible)
        }

        function test_materialMenu() {
            const m = createTemporaryObject(menu, theme)
            const panel = findChild(m, "menuPanel")
            verify(!panel.visible)
            compare([m.width, m.height], [m.anchor.width, m.anchor.height])
            m.expanded = true
            waitForItemPolished(panel.contentItem)
            const top = panel.mapToItem(root, 0, 0)
            compare([top.x, top.y], [100, 100 + m.height])
            const rows = panel.contentItem.children
            compare(rows[0].height, 48)
            verify(panel.width >= 112)
            compareColorAt(panel, 4, 4, KitMath.surfaceColorAtElevation(scheme(), 3), undefined, "container")
            compareColor(findChild(m, "dimmed").color, KitMath.withAlpha("#1C1B1F", 0.38), "dimmed")
            mouseClick(rows[0])
            mouseClick(rows[1])
            compare(m.picks, 1)
            verify(panel.visible)
            keyClick(Qt.Key_Escape)
            compare(m.dismissals, 1)
            mouseClick(root, 1000, 700)
            compare(m.dismissals, 2)
            m.expanded = false
            verify(!panel.visible)
        }

        function test_anEmptyMenuStillOpens() {
            const m = createTemporaryObject(emptyMenu, theme)
            m.expanded = true
            const panel = findChild(m, "menuPanel")
            verify(panel.visible)
            compare(panel.height, 16)
        }

        function test_materialDialog_data() {
            return [
                {tag: "wide window", window: 1200, compact: false, width: 720},
                {tag: "wide window, compact", window: 1200, compact: true, width: 480},
                {tag: "narrow window", window: 500, compact: false, width: (500 - 64) * 0.9},
            ]
        }
        function test_materialDialog(data) {
            host.width = data.window
            host.height = 720
            const d = createTemporaryObject(dialog, host, {compact: data.compact})
            const card = form(d).children[2].children[1]
            waitForItemPolished(card.children[1])
            compare(card.width, data.width)
            if (data.compact) compare(card.height, card.children[1].implicitHeight + 32)
            else compare(card.height, (720 - 64) * 0.85)
            compare(card.radius, 12)
            compareColorAt(host, 10, 10, "#66000000", "#FFFBFE", "backdrop at 40 %")
            compareColorAt(card, card.width / 2, card.height - 4,
                           KitMath.surfaceColorAtElevation(scheme(), 6), undefined, "card")
            mouseClick(host, 10, 10)               // the 32 margin
            mouseClick(card, card.width / 2, card.height - 4)
            compare(d.dismissals, 0)
            mouseClick(host, 40, host.height / 2)  // the area beside the card
            compare(d.dismissals, 1)
            host.width = 1120
        }

        function test_materialSideSheet() {
            const s = createTemporaryObject(sideSheet, host)
            const panel = form(s).children[2]
            compare([panel.width, panel.height], [320, 720])
            compareColorAt(host, 10, 10, "#4D000000", "#FFFBFE", "backdrop at 30 %")
            compareColorAt(panel, 100, 100, KitMath.surfaceColorAtElevation(scheme(), 6), undefined, "panel")
            mouseClick(panel, 100, 100)
            compare(s.dismissals, 0)
            mouseClick(host, 100, 100)
            compare(s.dismissals, 1)
        }
    }
}
