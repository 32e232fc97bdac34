import QtQuick
import QtTest
import Pindrake.Kit

Item {
    id: root
    width: 400; height: 300
    KitTheme {
        id: theme
        anchors.fill: parent
        look: KitLook.MAC
        KitSurface {
            id: surface
            anchors.fill: parent
            color: Kit.macPalette.window
            contentColor: Kit.colors.text
            KitText { id: label; text: "Hello"; style: Kit.type.body }
        }
    }
    TestCase {
        name: "Smoke"
        when: windowShown
        function test_values() {
            compare(label.Kit.look, KitLook.MAC)
            compare(String(label.Kit.colors.text), "#d9000000")
            compare(label.font.family, "Inter")
            const img = grabImage(surface)
            compare(String(img.pixel(300, 200)), "#ececec")
            theme.dark = true
            wait(0)
            const img2 = grabImage(surface)
            compare(String(img2.pixel(300, 200)), "#323232")
            console.log(label.Kit.colors.toString())
            console.log(label.width, label.height, label.implicitHeight)
        }
    }
}
