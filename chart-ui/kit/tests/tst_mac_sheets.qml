import QtQuick
import QtQuick.Layouts
import QtTest
import Pindrake.Kit

// The macOS look's dialog, side sheet and divider.
Item {
    id: root
    width: 1200
    height: 800

    KitTheme {
        id: theme
        anchors.fill: parent
        look: KitLook.MAC
        Rectangle {
            anchors.fill: parent
            color: "white"
        }
        Item {
            id: host
            width: 1200
            height: 800
        }
        ColumnLayout {
            id: column
            x: 10
            y: 10
            width: 200
            MacDivider { id: horizontal }
        }
        RowLayout {
            id: row
            x: 10
            y: 40
            height: 50
            MacDivider { id: vertical; vertical: true }
        }
    }

    Component {
        id: dialog
        MacDialog {
            id: d
            property int dismissals: 0
            title: "Open link"
            onDismiss: dismissals++
            actions: MacButton { objectName: "action"; KitText { text: "Open" } }
            Rectangle { implicitWidth: 100; implicitHeight: 50; color: "#336699" }
        }
    }
    Component {
        id: sideSheet
        MacSideSheet {
            property int dismissals: 0
            panelWidth: 320
            onDismiss: dismissals++
            Rectangle { width: 40; height: 40; color: "#336699" }
        }
    }

    ProbeCase {
        name: "MacSheets"

        function init() {
            theme.dark = false
            host.width = 1200
        }

        function sheetOf(d) { return d.children[2] }

        // The header row: the title, the actions' slot, the gap and "Close".
        function headerOf(d) { return findChild(d, "action").parent.parent.parent }

        function test_dialogWidth_data() {
            return [
                {tag: "wide window", window: 1200, compact: false, width: 720},
                {tag: "wide window, compact", window: 1200, compact: true, width: 480},
                {tag: "narrow window", window: 500, compact: false, width: 450},
                {tag: "narrow window, compact", window: 500, compact: true, width: 450},
            ]
        }
        function test_dialogWidth(data) {
            host.width = data.window
            const d = createTemporaryObject(dialog, host, {compact: data.compact})
            const sheet = sheetOf(d)
            compare(sheet.width, data.width)
            compare(sheet.x, (data.window - data.width) / 2)
            compare(sheet.y, 0)
        }

        function test_dialogHeight() {
            const d = createTemporaryObject(dialog, host)
            compare(sheetOf(d).height, 800 * 0.85)
            const c = createTemporaryObject(dialog, host, {compact: true})
            waitForItemPolished(sheetOf(c).children[4])
            // The header (the Close button's 22), 10 + hairline + 10, the content, 14 + 14.
            compare(sheetOf(c).height, 22 + 21 + 50 + 28)
        }

        function test_dialogColours() {
            const d = createTemporaryObject(dialog, host, {compact: true})
            waitForItemPolished(sheetOf(d).children[4])
            compareColorAt(root, 20, 700, "#1F000000", "white", "scrim at 12 %")
            compareColorAt(root, 600, 5, "#ECECEC", undefined, "sheet")
            // Square top corners, rounded bottom ones.
            const sheet = sheetOf(d)
            compareColorAt(root, sheet.x, 0, "#ECECEC", undefined, "top corner")
            // Outside the rounded bottom corner the shadow darkens the scrim.
            const corner = pixel(root, sheet.x, sheet.height - 1)
            const scrim = KitMath.compositeOver("#1F000000", "white")
            verify(corner.r < scrim.r && !sameColor(corner, "#ECECEC", 2), colorText(corner))
        }

        function test_dialogClicks() {
            const d = createTemporaryObject(dialog, host)
            const sheet = sheetOf(d)
            mouseClick(root, 600, 30)     // the header, beside the title
            mouseClick(root, sheet.x + 5, 300)  // the sheet's padding
            compare(d.dismissals, 0)
            mouseClick(root, 100, 300)    // the scrim beside the sheet
            compare(d.dismissals, 1)
            mouseClick(root, 600, 780)    // the scrim under the sheet
            compare(d.dismissals, 2)
            keyClick(Qt.Key_Escape)
            compare(d.dismissals, 2)
        }

        function test_closeComesLastAndDismisses() {
            const d = createTemporaryObject(dialog, host)
            const action = findChild(d, "action")
            const header = headerOf(d)
            const close = header.children[header.children.length - 1]
            const a = action.mapToItem(root, 0, 0), c = close.mapToItem(root, 0, 0)
            verify(c.x > a.x + action.width)
            compare(c.x + close.width, sheetOf(d).x + sheetOf(d).width - 20)
            mouseClick(close)
            compare(d.dismissals, 1)
            compare(d.visible, true)
        }

        function test_aLongTitleWraps() {
            const d = createTemporaryObject(dialog, host, {compact: true})
            d.title = "A title long enough to need more than one line in a compact dialog sheet, by far, by far"
            const title = headerOf(d).children[0]
            waitForItemPolished(title.parent)
            verify(title.lineCount > 1)
            verify(title.width < sheetOf(d).width - 40)
        }

        function test_sideSheet() {
            const s = createTemporaryObject(sideSheet, host)
            const panel = s.children[2]
            compare([panel.x, panel.width, panel.height], [1200 - 320, 320, 800])
            compareColorAt(root, 1000, 400, "#ECECEC", undefined, "panel")
            compareColorAt(root, 400, 400, "#1F000000", "white", "scrim")
            compareColorAt(root, 1200 - 320 + 20, 20, "#336699", undefined, "content at top-left")
            mouseClick(root, 1000, 400)
            compare(s.dismissals, 0)
            mouseClick(root, 400, 400)
            compare(s.dismissals, 1)
            keyClick(Qt.Key_Escape)
            compare(s.dismissals, 1)
        }

        function test_aSideSheetWiderThanItsParentCoversIt() {
            host.width = 300
            const s = createTemporaryObject(sideSheet, host)
            compare(s.children[2].width, 300)
            mouseClick(root, 10, 400)
            compare(s.dismissals, 0)
        }

        function test_dividersSpanTheirLayoutInAHairline() {
            compare([horizontal.width, horizontal.height], [200, 1])
            compareColorAt(horizontal, 100, 0, "#1A000000", "white", "separator")
            compare([vertical.width, vertical.height], [1, 50])
            theme.dark = true
            compare(horizontal.color, theme.Kit.macPalette.separator)
        }
    }
}
