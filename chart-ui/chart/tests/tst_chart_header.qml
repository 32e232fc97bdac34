import QtQuick
import QtTest
import Pindrake.Chart

Item {
    id: host
    width: 800
    height: 200

TestCase {
    id: testCase
    name: "ChartHeader"
    when: windowShown

    Component {
        id: headerComponent
        ChartHeader { width: 800 }
    }

    function test_marks_data() {
        return [
            { tag: "normal", compStyle: "", mark: "" },
            { tag: "double", compStyle: "Jazz-Medium Swing 2x", mark: "2x" },
            { tag: "half", compStyle: "Jazz-Ballad .5x", mark: ".5x" },
        ]
    }
    function test_marks(data) {
        const header = createTemporaryObject(headerComponent, host,
            { title: "Alone Together", hasStyle: true, styleName: "Ballad", compStyle: data.compStyle })
        compare(header.barLengthMark, data.mark)
    }

    function test_styleText_data() {
        return [
            { tag: "no style", hasStyle: false, styleName: "", label: "" },
            { tag: "empty style", hasStyle: true, styleName: "", label: "()" },
            { tag: "style", hasStyle: true, styleName: "Bossa Nova", label: "(Bossa Nova)" },
        ]
    }
    function test_styleText(data) {
        const header = createTemporaryObject(headerComponent, host,
            { title: "T", hasStyle: data.hasStyle, styleName: data.styleName })
        compare(header.styleLabel, data.label)
    }

    function test_markAloneStandsAfterThePadding() {
        const header = createTemporaryObject(headerComponent, host,
            { title: "T", compStyle: "Jazz-Swing 2x" })
        compare(header.barLengthMark, "2x")
        compare(header.markX, 7 + 4)
    }

    function test_darkInk() {
        compare(ChartStyles.titleStyle(true).color, "#f4f4f5")
        compare(ChartStyles.lineStyle(false).color, "#18181b")
        compare(ChartStyles.titleStyle(false).size, 22.5)
        compare(ChartStyles.lineStyle(false).size, 20.5)
        compare(ChartStyles.lineStyle(false).weight, 0)
        compare(ChartStyles.markStyle(false).weight, 600)
    }

    function test_height() {
        const header = createTemporaryObject(headerComponent, host,
            { title: "Alone Together", hasStyle: true, styleName: "Ballad", composer: "Arthur Schwartz" })
        verify(header.secondLineHeight > 0)
        compare(header.secondLineHeight, Math.round(20.5 - 6.5))
        compare(header.implicitHeight, 8.5 + Math.max(22.5, 17.5 + header.secondLineHeight))
    }

    function test_longTitleWraps() {
        const header = createTemporaryObject(headerComponent, host,
            { title: "A very long title that cannot possibly fit on a single line of this narrow header at all", width: 300 })
        verify(header.implicitHeight > 8.5 + 22.5 * 2 - 1)
    }

    Component {
        id: screenComponent
        Rectangle {
            width: 800
            height: column.height
            color: "white"
            property alias header: header
            Column {
                id: column
                width: parent.width
                ChartHeader {
                    id: header
                    width: parent.width
                    title: "Alone Together"
                    hasStyle: true
                    styleName: "Medium Swing"
                    composer: "Arthur Schwartz"
                    compStyle: "Jazz-Medium Swing 2x"
                }
                CellChart {
                    width: parent.width
                    height: implicitHeight
                    musicString: "*A{T44D-6, , , |Eh7, A7b9, |D-6, , , |Eh7, A7b9, }"
                }
            }
        }
    }

    function test_headerAboveTheChart() {
        const screen = createTemporaryObject(screenComponent, host)
        waitForRendering(screen)
        wait(100)
        const image = grabImage(screen)
        image.save(testOutputDir + "/chart-header-and-grid.png")
        // The second line hangs 6.5 below the header's reported bottom, over the grid.
        compare(screen.header.height, 8.5 + Math.max(22.5, 17.5 + screen.header.secondLineHeight))
    }

    function test_grab() {
        const header = createTemporaryObject(headerComponent, host,
            { title: "Autumn Leaves", hasStyle: true, styleName: "Medium Swing", composer: "Joseph Kosma",
              compStyle: "Jazz-Medium Swing 2x" })
        waitForRendering(header)
        wait(100)
        const image = grabImage(header)
        image.save(testOutputDir + "/chart-header.png")
        // Ink in the title's line near the centre, and on the second line at both ends.
        function inkIn(x0, x1, y0, y1) {
            let n = 0
            for (let y = y0; y < y1; ++y)
                for (let x = x0; x < x1; ++x)
                    if (image.red(x, y) < 128) ++n
            return n
        }
        verify(inkIn(300, 500, 9, 30) > 30)
        verify(inkIn(7, 120, 27, 45) > 30)
        verify(inkIn(680, 794, 27, 45) > 30)
        compare(inkIn(7, 120, 9, 24), 0)
    }
}
}
