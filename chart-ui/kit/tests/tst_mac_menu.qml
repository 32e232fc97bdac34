import QtQuick
import QtTest
import Pindrake.Kit

// The macOS look's popup menu: placement, panel, rows, dismissal and focus.
Item {
    id: root
    width: 600
    height: 700

    KitTheme {
        id: theme
        anchors.fill: parent
        look: KitLook.MAC
        Rectangle {
            anchors.fill: parent
            color: theme.Kit.macPalette.window
        }
        MacButton {
            id: behind
            property int clicks: 0
            x: 300
            y: 300
            width: 100
            onClick: clicks++
        }
        Item {
            id: start
            property int keys: 0
            focus: true
            Keys.onPressed: keys++
        }
    }

    Component {
        id: menu
        MacMenu {
            id: m
            property int dismissals: 0
            property int picks: 0
            x: 100
            y: 100
            onDismiss: dismissals++
            anchor: MacButton { KitText { text: "Style" } }
            MacMenuItem {
                onClick: m.picks++
                Rectangle { width: 6; height: 6; color: Kit.contentColor }
                KitText { text: "  Medium Swing" }
            }
            MacMenuItem {
                enabled: false
                Rectangle { width: 6; height: 6; color: Kit.contentColor }
                KitText { text: "  Unavailable" }
            }
            MacMenuItem {
                KitText { text: "Bossa" }
            }
        }
    }
    Component {
        id: longMenu
        MacMenu {
            x: 100
            y: 40
            anchor: MacButton { KitText { text: "Many" } }
            Repeater {
                model: 40
                MacMenuItem { KitText { text: "Row " + index } }
            }
        }
    }
    Component {
        id: wideRow
        MacMenuItem { KitText { text: "A row much wider than the others, to set the width" } }
    }

    ProbeCase {
        name: "MacMenu"

        readonly property color menuColor: "#F6F6F6"

        function init() {
            theme.dark = false
            start.forceActiveFocus()
            behind.clicks = 0
            start.keys = 0
        }

        function open(component, properties) {
            const m = createTemporaryObject(component || menu, theme, properties || {})
            m.expanded = true
            const panel = findChild(m, "menuPanel")
            waitForItemPolished(panel)
            return [m, panel]
        }

        // The visible panel's rectangle in the window, inside the popup's 8 margin.
        function visibleRect(panel) {
            const p = panel.mapToItem(root, 8, 8)
            return Qt.rect(p.x, p.y, panel.panelWidth, panel.panelHeight)
        }

        function rows(m) {
            const list = []
            const children = m.contentItem.children
            for (let i = 0; i < children.length; ++i) {
                if (children[i].implicitHeight > 0) list.push(children[i])
            }
            return list
        }

        function test_closedShowsOnlyTheAnchor() {
            const m = createTemporaryObject(menu, theme)
            const anchor = m.anchor
            compare([m.width, m.height], [anchor.width, anchor.height])
            compare(findChild(m, "menuPanel").visible, false)
            compareColorAt(root, 110, 130, "#ECECEC", undefined, "nothing under the anchor")
        }

        function test_opensUnderTheAnchorAlignedWithItsLeftEdge() {
            const [m, panel] = open()
            const r = visibleRect(panel)
            compare([r.x, r.y], [100, 100 + m.height + 2])
            compare(r.width, 160)
            compareColorAt(root, r.x + r.width / 2, r.y + 2, menuColor, undefined, "panel")
            compareColorAt(root, r.x, r.y + r.height / 2, "#33000000", menuColor, "border")
            // Every row is as wide as the panel's inside, 5 in from its edges.
            for (const row of rows(m)) {
                compare(row.width, 150)
                compare(row.mapToItem(root, 0, 0).x, r.x + 5)
            }
            compare(rows(m)[0].mapToItem(root, 0, 0).y, r.y + 5)
            compare(rows(m)[0].height, 22)
        }

        function test_theWidestRowSetsTheWidth() {
            const [m, panel] = open()
            const row = createTemporaryObject(wideRow, m.contentItem)
            waitForItemPolished(panel)
            compare(panel.panelWidth, Math.ceil(row.implicitWidth) + 10)
            for (const r of rows(m)) compare(r.width, panel.panelWidth - 10)
        }

        function test_opensAboveWhenThereIsNoRoomBelow() {
            const [m, panel] = open(menu, {y: 650})
            const r = visibleRect(panel)
            compare(r.y + r.height, 650 - 2)
            compare(r.x, 100)
        }

        function test_movesLeftAtTheWindowsRightEdge() {
            const [m, panel] = open(menu, {x: 560})
            const r = visibleRect(panel)
            compare(r.x + r.width, 600 - 8)
        }

        function test_rowsHighlightUnderThePointer_data() {
            return [
                {tag: "light", dark: false, accent: "#007AFF", text: "#D9000000", menu: "#F6F6F6",
                 faded: "#80000000"},
                {tag: "dark", dark: true, accent: "#0A84FF", text: "#D9FFFFFF", menu: "#2B2B2B",
                 faded: "#80FFFFFF"},
            ]
        }
        function test_rowsHighlightUnderThePointer(data) {
            theme.dark = data.dark
            const [m, panel] = open()
            const [first, disabled] = rows(m)
            const swatch = first.contentItem.children[0]
            compareColorAt(first, 3, 11, data.menu, undefined, "idle row")
            compareColorAt(swatch, 3, 3, data.text, data.menu, "idle content")
            mouseMove(first, 40, 11)
            compareColorAt(first, 3, 11, data.accent, undefined, "highlight")
            compareColorAt(swatch, 3, 3, "#FFFFFF", undefined, "onAccent content")
            // A disabled row never highlights and shows its content faded.
            mouseMove(disabled, 40, 11)
            compareColorAt(first, 3, 11, data.menu, undefined, "left at once")
            compareColorAt(disabled, 3, 11, data.menu, undefined, "disabled row")
            compareColorAt(disabled.contentItem.children[0], 3, 3, data.faded, data.menu,
                           "secondaryText at 0.5")
        }

        function test_aClickRunsTheRowAndLeavesTheMenuOpen() {
            const [m, panel] = open()
            mouseClick(rows(m)[0])
            compare(m.picks, 1)
            compare(m.dismissals, 0)
            verify(panel.parent.visible)
            mouseClick(rows(m)[1])
            compare(m.picks, 1)
        }

        function test_aPressOutsideAsksToDismissAndGoesNoFurther() {
            const [m, panel] = open()
            mouseClick(behind)
            compare(m.dismissals, 1)
            compare(behind.clicks, 0)
            // The caller owns the flag: still open until it clears it.
            verify(panel.parent.visible)
            m.expanded = false
            mouseClick(behind)
            compare(behind.clicks, 1)
            compare(m.dismissals, 1)
        }

        function test_aPressInThePanelsMarginOrPaddingDismissesNothing() {
            const [m, panel] = open()
            const r = visibleRect(panel)
            mouseClick(root, r.x + 2, r.y + 2)
            mouseClick(root, r.x - 4, r.y + 20)
            compare(m.dismissals, 0)
        }

        function test_escapeAsksToDismissAndKeysStayInTheMenu() {
            const [m, panel] = open()
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_A)
            compare(start.keys, 0)
            keyClick(Qt.Key_Escape)
            compare(m.dismissals, 1)
            m.expanded = false
            verify(start.activeFocus)
            keyClick(Qt.Key_A)
            compare(start.keys, 1)
        }

        function test_theMenuTakesTheFocusWhileOpen() {
            const [m, panel] = open()
            verify(!start.activeFocus)
            m.expanded = false
            verify(start.activeFocus)
        }

        function test_manyRowsScrollInA560Panel() {
            const [m, panel] = open(longMenu)
            compare(panel.panelHeight, 560)
            const flick = panel.children[3]
            compare(flick.contentHeight, 40 * 22 + 10)
            const first = rows(m)[0]
            const before = first.mapToItem(root, 0, 0).y
            mouseWheel(panel, panel.width / 2, 200, 0, -240)
            tryVerify(() => first.mapToItem(root, 0, 0).y < before)
            // Each opening starts at the top again.
            m.expanded = false
            m.expanded = true
            compare(flick.contentY, 0)
        }
    }
}
