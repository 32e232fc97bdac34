import QtQuick
import QtTest
import Pindrake.Kit

// The macOS look's text field and combo field.
Item {
    id: root
    width: 600
    height: 400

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
            width: 500
            height: 300
        }
        MacTextField {
            id: other
            x: 300
            y: 300
        }
    }

    Component {
        id: field
        MacTextField {
            property var edits: []
            property var focusEvents: []
            onValueChange: (text) => { edits = edits.concat([text]) }
            onFocusChange: (focused) => { focusEvents = focusEvents.concat([focused]) }
        }
    }
    Component {
        id: followingField
        MacTextField {
            onValueChange: (text) => { value = text }
        }
    }
    Component {
        id: combo
        MacComboField {
            property var picks: []
            property var edits: []
            onPick: (text) => { picks = picks.concat([text]) }
            onValueChange: (text) => { edits = edits.concat([text]) }
        }
    }

    ProbeCase {
        name: "MacFields"

        function init() { theme.dark = false }

        function face(f) { return f.children[0] }
        function placeholderText(f) { return face(f).children[2] }
        function errorLine(f) { return f.children[1] }

        function test_anEmptyFieldIs120By22() {
            const f = createTemporaryObject(field, host)
            compare([f.implicitWidth, f.implicitHeight], [120, 22])
            compare([face(f).width, face(f).height], [120, 22])
        }

        function test_facesAndBorders_data() {
            return [
                {tag: "light", dark: false, field: "#FFFFFF", border: "#40000000", window: "#ECECEC",
                 error: "#FF3B30", accent: "#007AFF"},
                {tag: "dark", dark: true, field: "#14FFFFFF", border: "#33FFFFFF", window: "#323232",
                 error: "#FF453A", accent: "#0A84FF"},
            ]
        }
        function test_facesAndBorders(data) {
            theme.dark = data.dark
            const f = createTemporaryObject(field, host)
            const fill = KitMath.compositeOver(data.field, data.window)
            compareColorAt(f, 3, 11, data.field, data.window, "fill")
            compareColorAt(f, 0, 11, data.border, fill, "border")
            f.error = ""
            compareColorAt(f, 0, 11, data.error, fill, "error border")
            f.error = null
            // With focus, a 3 wide accent band lies around the face, outside the control.
            mouseClick(f, 60, 11)
            verify(f.focusFlag)
            compareColorAt(f, -2, 11, KitMath.withAlpha(data.accent, 0.45), data.window, "ring")
            compareColorAt(f, 60, -2, KitMath.withAlpha(data.accent, 0.45), data.window, "ring above")
            compareColorAt(f, -4, 11, data.window, undefined, "outside the ring")
            compare([f.width, f.height], [120, 22])
            other.forceInputFocus()
            compareColorAt(f, -2, 11, data.window, undefined, "no ring without focus")
        }

        function test_placeholderShowsOnlyWhileEmpty() {
            const f = createTemporaryObject(field, host, {placeholder: "Chord"})
            const p = placeholderText(f)
            verify(p.visible)
            compare(p.text, "Chord")
            compareColor(p.color, "#80000000", "secondaryText")
            compare(p.maximumLineCount, 1)
            f.value = "C"
            verify(!p.visible)
            const none = createTemporaryObject(field, host)
            verify(!placeholderText(none).visible)
        }

        function test_anEmptyErrorStillAddsTheErrorLine() {
            const f = createTemporaryObject(field, host, {error: ""})
            compare(f.implicitHeight, 22 + 3 + 14)
            compareColor(errorLine(f).color, "#FF3B30", "error colour")
            f.error = null
            compare(f.implicitHeight, 22)
        }

        function test_aLongErrorWrapsWithinTheFace() {
            const f = createTemporaryObject(field, host, {error: "No iReal Pro chart found in that text"})
            compare(f.implicitWidth, 120)
            compare(errorLine(f).width, 120)
            verify(errorLine(f).lineCount > 1)
            compare(f.implicitHeight, 22 + 3 + 14 * errorLine(f).lineCount)
        }

        function test_aFixedHeightClampsTheControl() {
            const f = createTemporaryObject(field, host, {error: "Wrong", height: 30})
            compare(f.height, 30)
            compare(face(f).height, 22)
        }

        function test_editsGoToTheCallerAndShowOnlyWhenItTakesThem() {
            const f = createTemporaryObject(field, host)
            mouseClick(f, 60, 11)
            keyClick(Qt.Key_A)
            compare(f.edits, ["a"])
            compare(face(f).children[3].text, "")  // the caller kept its value
            const g = createTemporaryObject(followingField, host, {y: 40})
            mouseClick(g, 60, 11)
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_B)
            compare(g.value, "ab")
            keyClick(Qt.Key_Return)
            compare(g.value, "ab")
        }

        function test_focusChangesAreReported() {
            const f = createTemporaryObject(field, host)
            mouseClick(f, 60, 11)
            other.forceInputFocus()
            compare(f.focusEvents, [true, false])
        }

        function test_suggestionsShowOnlyWithFocusAndEntries() {
            const c = createTemporaryObject(combo, host)
            c.suggestions = ["Medium Swing", "Medium Up Swing", "Medium Swing"]
            const panel = findChild(c, "suggestionPanel")
            verify(!panel.visible)
            mouseClick(c, 60, 11)
            verify(panel.visible)
            waitForItemPolished(panel)
            const top = panel.mapToItem(root, 8, 8)
            const box = c.mapToItem(root, 0, 0)
            compare([top.x, top.y], [box.x, box.y + c.height + 2])
            compare(panel.contentItem.children.length, 4)  // three rows and the Repeater
            c.suggestions = []
            verify(!panel.visible)
            c.suggestions = ["Bossa Nova"]
            verify(panel.visible)
            other.forceInputFocus()
            verify(!panel.visible)
        }

        function test_aPickOnlyReportsTheText() {
            const c = createTemporaryObject(combo, host, {value: "Med"})
            c.suggestions = ["Medium Swing", "Medium Up Swing"]
            mouseClick(c, 60, 11)
            const panel = findChild(c, "suggestionPanel")
            waitForItemPolished(panel.contentItem)
            const rows = panel.contentItem.children
            let second = null
            for (let i = 0; i < rows.length; ++i) if (rows[i].modelData === "Medium Up Swing") second = rows[i]
            mouseClick(second)
            compare(c.picks, ["Medium Up Swing"])
            compare(c.value, "Med")
            verify(panel.visible)
            verify(c.focusFlag)
            // Typing still reaches the field while the list is open.
            keyClick(Qt.Key_X)
            compare(c.edits, ["Medx"])
        }

        function test_aPressOutsideLeavesTheListOpen() {
            const c = createTemporaryObject(combo, host)
            c.suggestions = ["Medium Swing"]
            mouseClick(c, 60, 11)
            mouseClick(root, 580, 20)
            verify(findChild(c, "suggestionPanel").visible)
            verify(c.focusFlag)
        }
    }
}
