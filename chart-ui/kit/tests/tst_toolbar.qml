import QtQuick
import QtTest
import Pindrake.Kit

// The toolbar group and toolbar buttons, in both looks.
Item {
    id: root
    width: 400
    height: 200

    KitTheme {
        id: theme
        anchors.fill: parent
        look: KitLook.MAC
        Rectangle {
            anchors.fill: parent
            color: "#ECECEC"
        }
        Item {
            id: host
            x: 40
            y: 40
            width: 300
            height: 120
        }
    }

    Component {
        id: button
        KitToolbarButton {
            property int clicks: 0
            glyph: KitGlyph.ADD
            description: "Add charts"
            onClick: clicks++
        }
    }
    Component {
        id: group
        KitToolbarGroup {
            property alias count: repeater.model
            Repeater {
                id: repeater
                model: 3
                KitToolbarButton { glyph: KitGlyph.LIBRARY; description: "Library" }
            }
        }
    }

    ProbeCase {
        name: "Toolbar"

        function init() {
            theme.dark = false
            theme.look = KitLook.MAC
        }

        function form(b) { return b.children[0].item }

        function test_macButtonFaces() {
            const b = createTemporaryObject(button, host)
            compare([b.width, b.height], [28, 28])
            compareColorAt(b, 3, 14, "#ECECEC", undefined, "invisible at rest")
            // The glyph in the text colour (its exact drawing is drawGlyph's test).
            verify(pixel(b, 14, 14).r < 0.15, "the plus sign's centre is inked")
            mouseMove(b, 20, 20)
            compareColorAt(b, 3, 14, "#0F000000", "#ECECEC", "hovered")
            mousePress(b, 20, 20)
            compareColorAt(b, 3, 14, "#1F000000", "#ECECEC", "pressed while hovered")
            mouseRelease(b, 20, 20)
            compareColorAt(b, 3, 14, "#0F000000", "#ECECEC", "hovered after release")
            compare(b.clicks, 1)
            mouseMove(root, 5, 5)
            compareColorAt(b, 3, 14, "#ECECEC", undefined, "left")
        }

        function test_macGlyphCanvasIs16AndCentred() {
            const b = createTemporaryObject(button, host)
            const canvas = form(b).contentItem.children[0]
            compare([canvas.width, canvas.height], [16, 16])
            const p = canvas.mapToItem(b, 0, 0)
            compare([p.x, p.y], [6, 6])
            compare(canvas.glyph, KitGlyph.ADD)
        }

        function test_buttonsAreReadByTheirDescription() {
            const b = createTemporaryObject(button, host)
            compare(form(b).Accessible.name, "Add charts")
            compare(form(b).Accessible.role, Accessible.Button)
            theme.look = KitLook.MATERIAL
            compare(form(b).Accessible.name, "Add charts")
        }

        function test_materialButtonIs36WithAn18Glyph() {
            theme.look = KitLook.MATERIAL
            const b = createTemporaryObject(button, host)
            compare([b.width, b.height], [36, 36])
            const canvas = form(b).contentItem.children[0]
            compare([canvas.width, canvas.height], [18, 18])
            compareColor(canvas.color, theme.Kit.colors.text, "glyph colour")
            mouseClick(b)
            compare(b.clicks, 1)
        }

        function test_groupIsAPillAroundItsButtons_data() {
            return [{tag: "one button", count: 1}, {tag: "three", count: 3}, {tag: "five", count: 5}]
        }
        function test_groupIsAPillAroundItsButtons(data) {
            const g = createTemporaryObject(group, host)
            g.count = data.count
            waitForItemPolished(g.children[1])
            compare([g.implicitWidth, g.implicitHeight], [data.count * 28 + 8, 28])
            compare(g.children[0].radius, 14)
            compareColorAt(g, 1, 1, "#ECECEC", undefined, "outside the rounded end")
            compareColorAt(g, 2, 14, "#FFFFFF", undefined, "controlBackground")
            compareColorAt(g, g.width / 2, 0, "#26000000", "#FFFFFF", "controlBorder")
            compareColorAt(g, 0, 14, "#26000000", "#FFFFFF", "border round the end")
            const first = g.children[1].children[0]
            compare(first.mapToItem(g, 0, 0).x, 4)
        }
    }
}
