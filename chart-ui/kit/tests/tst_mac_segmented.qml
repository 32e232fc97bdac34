import QtQuick
import QtTest
import Pindrake.Kit

// The macOS look's segmented control.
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
            color: theme.Kit.macPalette.window
        }
        Item {
            id: host
            x: 20
            y: 20
            width: 360
            height: 160
        }
    }

    Component {
        id: segmented
        MacSegmented {
            property var picks: []
            options: ["Half", "Normal", "Double"]
            onSelect: (index) => { picks = picks.concat([index]) }
        }
    }

    ProbeCase {
        name: "MacSegmented"

        function init() { theme.dark = false }

        // The row of cells and the cells (a separator and a segment each) in order.
        function cells(control) {
            const row = control.children[1]
            const list = []
            for (let i = 0; i < row.children.length; ++i) {
                if (row.children[i].modelData !== undefined) list.push(row.children[i])
            }
            return list.sort((a, b) => a.index - b.index)
        }

        function test_emptyOptionsDrawOnlyTheTrack() {
            const s = createTemporaryObject(segmented, host)
            s.options = []
            waitForItemPolished(s.children[1])
            compare([s.implicitWidth, s.implicitHeight], [4, 22])
            mouseClick(s, 2, 11)
            compare(s.picks, [])
        }

        function test_segmentsAreAsWideAsTheirLabels() {
            const s = createTemporaryObject(segmented, host, {selected: 1})
            compare(s.implicitHeight, 22)
            let total = 0
            for (const cell of cells(s)) {
                const segment = cell.children[1]
                const label = segment.children[2]
                compare(segment.width, Math.ceil(label.implicitWidth) + 18)
                compare(segment.height, 18)
                total += cell.width
            }
            compare(s.implicitWidth, total + 4)
        }

        function test_separatorsHideBesideTheThumb_data() {
            const shown = "#1A000000"
            return [
                {tag: "first selected", selected: 0, separators: ["transparent", shown]},
                {tag: "middle selected", selected: 1, separators: ["transparent", "transparent"]},
                {tag: "last selected", selected: 2, separators: [shown, "transparent"]},
                {tag: "nothing selected", selected: -1, separators: [shown, shown]},
            ]
        }
        function test_separatorsHideBesideTheThumb(data) {
            const s = createTemporaryObject(segmented, host, {selected: data.selected})
            const track = KitMath.compositeOver(theme.Kit.macPalette.segmentTrack, "#ECECEC")
            const list = cells(s)
            for (let i = 1; i < 3; ++i) {
                compareColorAt(s, 2 + list[i].x, 11, data.separators[i - 1], track,
                               `separator before ${i}`)
            }
        }

        function test_theThumbOnTheSelectedSegment_data() {
            return [
                {tag: "light", dark: false, thumb: "#FFFFFF", track: "#14000000", window: "#ECECEC"},
                {tag: "dark", dark: true, thumb: "#656565", track: "#1AFFFFFF", window: "#323232"},
            ]
        }
        function test_theThumbOnTheSelectedSegment(data) {
            theme.dark = data.dark
            const s = createTemporaryObject(segmented, host, {selected: 0})
            const list = cells(s)
            const second = list[1]
            compareColorAt(s, 2 + 4, 11, data.thumb, undefined, "thumb")
            compareColorAt(s, 2 + second.x + second.width - 4, 11, data.track, data.window, "track")
            compareColorAt(s, 1, 11, data.track, data.window, "track padding")
            const label0 = list[0].children[1].children[2]
            const label1 = second.children[1].children[2]
            compare(label0.font.weight, Font.Medium)
            compare(label1.font.weight, Font.Normal)
        }

        function test_nothingSelectedDrawsNoThumb() {
            const s = createTemporaryObject(segmented, host, {selected: -1})
            compareColorAt(s, 6, 11, "#14000000", "#ECECEC", "no thumb")
        }

        function test_clicksReportTheIndexAndChangeNothing() {
            const s = createTemporaryObject(segmented, host, {selected: 1})
            const list = cells(s)
            for (const i of [0, 1, 1, 2]) mouseClick(s, 2 + list[i].x + list[i].width / 2, 11)
            compare(s.picks, [0, 1, 1, 2])
            compare(s.selected, 1)
            compare(list[0].children[1].Accessible.role, Accessible.PageTab)
        }

        function test_twoEqualLabelsAreToldApartByIndex() {
            const s = createTemporaryObject(segmented, host, {selected: 1})
            // (Qt 6.4 drops a list of strings given as an initial property.)
            s.options = ["4/4", "4/4"]
            waitForItemPolished(s.children[1])
            mouseClick(s, 2 + cells(s)[0].width / 2, 11)
            compare(s.picks, [0])
        }

        function test_aWiderTrackKeepsTheSegmentsAtTheLeft() {
            const s = createTemporaryObject(segmented, host, {selected: 0, width: 300})
            compare(cells(s)[0].mapToItem(s, 0, 0).x, 2)
            compareColorAt(s, 290, 11, "#14000000", "#ECECEC", "empty track")
        }
    }
}
