import QtQuick
import QtTest
import Pindrake.Kit
import Pindrake.KitGallery

// Renders the gallery in both looks and both appearances, with the menu open and with
// each overlay, to PNG files in the test program's output folder (gallery-*.png), for a
// person to look at.
Item {
    id: root
    width: 900
    height: 640

    Component {
        id: gallery
        KitGallery {}
    }

    TestCase {
        name: "Gallery"
        when: windowShown

        function test_render_data() {
            const rows = []
            for (const look of [["mac", KitLook.MAC], ["material", KitLook.MATERIAL]]) {
                for (const dark of [false, true]) {
                    for (const scene of ["controls", "menu", "dialog", "compactDialog", "sideSheet"]) {
                        rows.push({tag: `${look[0]}-${dark ? "dark" : "light"}-${scene}`,
                                   look: look[1], dark: dark, scene: scene})
                    }
                }
            }
            return rows
        }

        function test_render(data) {
            const page = createTemporaryObject(gallery, root, {
                look: data.look, dark: data.dark, menuOpen: data.scene === "menu",
                overlay: data.scene === "controls" || data.scene === "menu" ? "" : data.scene
            })
            verify(page)
            waitForRendering(page)
            const image = grabImage(root)
            image.save(`${testOutputDir}/gallery-${data.tag}.png`)
        }
    }
}
