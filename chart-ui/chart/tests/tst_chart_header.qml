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

    // The texts' boxes in the header's coordinates.
    function boxOf(item) {
        const p = item.mapToItem(item.parent.parent === undefined ? item : host, 0, 0)
        return { x: p.x, y: p.y, w: item.width, h: item.height }
    }
    function overlaps(a, b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h
    }
    function titleInk(header) {
        const title = findChild(header, "titleText")
        const p = title.mapToItem(host, 0, 0)
        return { x: p.x + (title.width - title.contentWidth) / 2, y: p.y, w: title.contentWidth, h: title.height }
    }

    function test_secondLineBesideAShortTitle() {
        const header = createTemporaryObject(headerComponent, host,
            { title: "Alone Together", hasStyle: true, styleName: "Ballad", composer: "Arthur Schwartz" })
        verify(header.secondLineBeside)
        compare(header.secondLineY, 17.5)
        // Every text ends above the header's bottom: nothing hangs over what comes below.
        const composer = boxOf(findChild(header, "composerText"))
        verify(composer.y + composer.h <= header.mapToItem(host, 0, header.implicitHeight).y - 2)
    }

    // A composer line too long to stand beside the title goes below it, right of the
    // style, and wraps there rather than running into the title or the style.
    function test_longComposerKeepsTheTitleClear_data() {
        return [
            { tag: "ABC", title: "ABC", style: "RnB", composer: "The Jackson 5 (Mizell-Perren-Richards-Gordy)", width: 800 },
            { tag: "Ain't Nothing", title: "Ain't Nothing Like The Real Thing", style: "Soul",
              composer: "Marvin Gaye-Tammi Terrell (Ashford-Simpson)", width: 800 },
            { tag: "narrow", title: "Ain't Nothing Like The Real Thing", style: "Soul",
              composer: "Marvin Gaye-Tammi Terrell (Ashford-Simpson)", width: 420 },
        ]
    }
    function test_longComposerKeepsTheTitleClear(data) {
        const header = createTemporaryObject(headerComponent, host,
            { title: data.title, hasStyle: true, styleName: data.style, composer: data.composer, width: data.width })
        const composerItem = findChild(header, "composerText")
        const composer = boxOf(composerItem)
        verify(!overlaps(composer, titleInk(header)), JSON.stringify([composer, titleInk(header)]))
        verify(composer.x >= 7 + findChild(header, "styleText").width)
        verify(composer.x + composer.w <= data.width - 6 + 0.5)
        const bottom = header.mapToItem(host, 0, header.implicitHeight).y
        verify(composer.y + composer.h <= bottom - 2)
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
        // The grid starts below the second line's texts, so its first row's section box
        // and ending bracket stand clear of the style and the composer.
        const bottom = screen.header.height
        const style = findChild(screen.header, "styleText")
        verify(style.mapToItem(screen, 0, style.height).y <= bottom - 2)
        function blankRow(y) {
            for (let x = 0; x < screen.width; ++x)
                if (image.red(x, y) < 160) return false
            return true
        }
        // A paper gap between the header's last ink and the first row's section box.
        let run = 0
        let best = 0
        for (let y = Math.round(bottom) - 8; y < Math.round(bottom) + 4; ++y) {
            run = blankRow(y) ? run + 1 : 0
            best = Math.max(best, run)
        }
        verify(best >= 2, "blank rows " + best)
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
