import QtQuick
import QtTest
import Pindrake.Kit

// A TestCase with the kit's probes: the colour of a pixel of an item as drawn, compared
// with an expected colour channel by channel within a tolerance of 8-bit steps. The
// test's window content is its parent, the file's root item.
TestCase {
    id: probe

    when: windowShown

    // The window as drawn; grabImage of another item crops by its position in its own
    // parent rather than in the window, so every probe grabs the whole content.
    function grab() {
        return grabImage(probe.parent)
    }

    // The pixel at (x, y) of `item`, in the item's coordinates. The grab lays out what
    // is pending first, so the point is mapped after it.
    function pixel(item, x, y) {
        const image = grab()
        const p = item.mapToItem(probe.parent, x, y)
        return image.pixel(Math.floor(p.x), Math.floor(p.y))
    }

    // A colour or colour text as its 8-bit channels, red, green, blue and alpha.
    function channels(value) {
        const c = Qt.tint(value, "transparent")
        const list = [Math.round(c.r * 255), Math.round(c.g * 255), Math.round(c.b * 255),
                      Math.round(c.a * 255)]
        if (list.some(isNaN)) fail(`not a colour: ${value}`)
        return list
    }

    function colorText(c) {
        const [r, g, b, a] = channels(c)
        const hex = (v) => v.toString(16).padStart(2, "0")
        return `#${hex(a)}${hex(r)}${hex(g)}${hex(b)}`
    }

    function sameColor(actual, expected, tolerance) {
        const a = channels(actual), e = channels(expected)
        for (let i = 0; i < 4; ++i) {
            if (Math.abs(a[i] - e[i]) > tolerance) return false
        }
        return true
    }

    // `expected` drawn over `under` (both colours), against the pixel at (x, y).
    function compareColorAt(item, x, y, expected, under, message, tolerance) {
        const want = under === undefined ? expected : KitMath.compositeOver(expected, under)
        const got = pixel(item, x, y)
        verify(sameColor(got, want, tolerance === undefined ? 2 : tolerance),
               `${message || ""} at ${x},${y}: ${colorText(got)} instead of ${colorText(want)}`)
    }

    function compareColor(actual, expected, message) {
        verify(sameColor(actual, expected, 0),
               `${message || ""}: ${colorText(actual)} instead of ${colorText(expected)}`)
    }
}
