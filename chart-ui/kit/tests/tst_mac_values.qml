import QtQuick
import QtTest
import Pindrake.Kit

// The macOS look's stepper and slider.
Item {
    id: root
    width: 400
    height: 300

    KitTheme {
        id: theme
        anchors.fill: parent
        look: KitLook.MAC
        Rectangle {
            anchors.fill: parent
            color: theme.Kit.macPalette.window
        }
        Item {
            id: host
            x: 40
            y: 40
            width: 300
            height: 200
        }
    }

    Component {
        id: stepper
        MacStepper {
            property int ups: 0
            property int downs: 0
            label: "Tempo"
            value: "120"
            onIncrement: ups++
            onDecrement: downs++
        }
    }
    Component {
        id: slider
        MacSlider {
            property var reports: []
            width: 118
            onValueChange: (v) => { reports = reports.concat([v]) }
        }
    }

    ProbeCase {
        name: "MacValues"

        function init() { theme.dark = false }

        function pill(s) { return s.children[0].children[1] }
        function half(s, up) { return pill(s).children[2].children[up ? 0 : 1] }

        function test_stepperLayout() {
            const s = createTemporaryObject(stepper, host)
            const row = s.children[0]
            const value = row.children[0], p = pill(s), caption = s.children[1]
            compare(value.text, "120")
            compare(value.height, 26)
            compare([p.width, p.height], [13, 23])
            compare(p.x, value.width + 4)
            compare(p.y, Math.round((26 - 23) / 2))
            compare(caption.text, "Tempo")
            compareColor(caption.color, "#80000000", "secondaryText")
            fuzzyCompare(caption.x + caption.width / 2, s.width / 2, 0.5)
            compare([half(s, true).height, half(s, false).height], [11.5, 11.5])
        }

        function test_halvesCallTheirActionsWithoutBounds() {
            const s = createTemporaryObject(stepper, host)
            for (let i = 0; i < 3; ++i) mouseClick(half(s, true))
            mouseClick(half(s, false))
            compare([s.ups, s.downs], [3, 1])
            compare(s.value, "120")
            const empty = createTemporaryObject(stepper, host, {value: "", label: "", y: 100})
            mouseClick(half(empty, false))
            compare(empty.downs, 1)
        }

        function test_onlyThePressedHalfShowsThePressedFace() {
            const s = createTemporaryObject(stepper, host)
            const up = half(s, true), down = half(s, false)
            compareColorAt(up, 2, 8, "#FFFFFF", undefined, "up at rest")
            mousePress(up, 6, 6)
            compareColorAt(up, 2, 8, "#DCDCDC", undefined, "up pressed")
            compareColorAt(down, 2, 3, "#FFFFFF", undefined, "down while up is pressed")
            mouseRelease(up, 6, 6)
            compareColorAt(up, 2, 8, "#FFFFFF", undefined, "up released")
            compare(s.ups, 1)
            // Holding does not repeat.
            mousePress(down, 6, 6)
            wait(600)
            mouseRelease(down, 6, 6)
            compare(s.downs, 1)
        }

        function test_arrowsSitNearThePillsMiddle() {
            const s = createTemporaryObject(stepper, host)
            const up = half(s, true), down = half(s, false)
            const ink = (item, x, y) => pixel(item, x, y).r < 0.6
            verify(ink(up, 6.5, 6), "up arrow's tip")
            verify(ink(up, 4, 8.5), "up arrow's left end")
            verify(!ink(up, 6.5, 2), "nothing high in the upper half")
            verify(ink(down, 6.5, 5.5), "down arrow's tip")
            verify(!ink(down, 6.5, 10), "nothing low in the lower half")
        }

        function test_sliderReportsThePointerPosition_data() {
            return [
                {tag: "half a knob in", x: 9, value: 0},
                {tag: "halfway", x: 59, value: 0.5},
                {tag: "right edge", x: 117, value: 1},
                {tag: "left of half a knob", x: 3, value: 0},
            ]
        }
        function test_sliderReportsThePointerPosition(data) {
            const s = createTemporaryObject(slider, host)
            mousePress(s, data.x, 11)
            mouseRelease(s, data.x, 11)
            compare(s.reports.length >= 1, true)
            fuzzyCompare(s.reports[0], data.value, 0.006)
            compare(s.value, 0)  // the slider keeps no value of its own
        }

        function test_draggingPastTheEndsStaysInRange() {
            const s = createTemporaryObject(slider, host)
            mousePress(s, 59, 11)
            mouseMove(s, 300, 11)
            mouseMove(s, -300, 11)
            mouseMove(s, 59, 11)
            mouseRelease(s, 59, 11)
            const r = s.reports
            verify(r.length >= 4)
            fuzzyCompare(r[0], 0.5, 0.006)
            compare(r.indexOf(1) >= 0 && r.indexOf(0) >= 0, true)
            verify(r.every((v) => v >= 0 && v <= 1))
        }

        function test_sliderDrawing_data() {
            return [
                {tag: "light", dark: false, track: "#26000000", accent: "#007AFF", knob: "#FFFFFF",
                 bezel: "#33000000", window: "#ECECEC"},
                {tag: "dark", dark: true, track: "#33FFFFFF", accent: "#0A84FF", knob: "#CFCFCF",
                 bezel: "#26FFFFFF", window: "#323232"},
            ]
        }
        function test_sliderDrawing(data) {
            theme.dark = data.dark
            const s = createTemporaryObject(slider, host, {value: 0.5})
            // The knob's centre at 9 + 0.5 × 100 = 59.
            compareColorAt(s, 20, 11, data.accent, undefined, "fill")
            compareColorAt(s, 100, 11, data.track, data.window, "track")
            compareColorAt(s, 100, 8, data.window, undefined, "above the 4 high track")
            compareColorAt(s, 59, 11, data.knob, undefined, "knob face")
            compareColorAt(s, 59, 2.5, data.bezel, KitMath.compositeOver("#1F000000", data.window),
                           "rim over the knob's shadow", 6)
            compare([s.implicitWidth, s.implicitHeight], [60, 22])
        }

        function test_theValuesEnds() {
            const zero = createTemporaryObject(slider, host, {value: 0})
            compareColorAt(zero, 21, 11, "#26000000", "#ECECEC", "no fill beyond the knob")
            compareColorAt(zero, 9, 11, "#FFFFFF", undefined, "knob centre at 9")
            const one = createTemporaryObject(slider, host, {value: 1, y: 40})
            compareColorAt(one, 96, 11, "#007AFF", undefined, "fill up to the knob")
            compareColorAt(one, 109, 11, "#FFFFFF", undefined, "knob centre at W − 9")
            const over = createTemporaryObject(slider, host, {value: 1.5, y: 80})
            const under = createTemporaryObject(slider, host, {value: -0.2, y: 120})
            for (const x of [2, 9, 21, 60, 96, 109, 116]) {
                compare(colorText(pixel(over, x, 11)), colorText(pixel(one, x, 11)), `1.5 at ${x}`)
                compare(colorText(pixel(under, x, 11)), colorText(pixel(zero, x, 11)), `−0.2 at ${x}`)
            }
            compare(over.value, 1.5)
        }

        function test_aDisabledSliderIgnoresThePointerAndFades() {
            const s = createTemporaryObject(slider, host, {value: 0.5, enabled: false})
            mousePress(s, 100, 11)
            mouseMove(s, 20, 11)
            mouseRelease(s, 20, 11)
            compare(s.reports, [])
            compareColorAt(s, 100, 11, KitMath.withAlpha("#26000000", 0.15 * 0.45), "#ECECEC",
                           "track at 0.45")
            const track = KitMath.compositeOver(KitMath.withAlpha("#26000000", 0.15 * 0.45), "#ECECEC")
            compareColorAt(s, 20, 11, KitMath.withAlpha("#007AFF", 0.45), track, "fill at 0.45")
            compareColorAt(s, 59, 11, KitMath.withAlpha("#FFFFFF", 0.7),
                           KitMath.compositeOver("#33000000", KitMath.compositeOver("#1F000000", track)),
                           "knob face at 0.7 over the rim", 4)
        }
    }
}
