import QtQuick
import Pindrake.Kit

// A toolbar button that draws one of the kit's glyphs in the text colour and is read by
// assistive technologies as `description`: the flat 28 macOS button with a 16 glyph in
// the MAC look, the Material icon button, 36 square with an 18 glyph, otherwise.
Item {
    id: root

    property int glyph: KitGlyph.LIBRARY
    property string description
    signal click()

    implicitWidth: form.implicitWidth
    implicitHeight: form.implicitHeight

    Loader {
        id: form
        anchors.fill: parent
        sourceComponent: root.Kit.look === KitLook.MAC ? mac : material
    }
    // Qt 6.4's Loader cannot create components bound to their file (pragma ComponentBehavior:
    // Bound); without it, Qt 6.4's qmllint reports each use of the file's ids inside a
    // component as unqualified access.
    // qmllint disable unqualified
    Component {
        id: mac
        MacToolbarButton {
            Accessible.name: root.description
            onClick: root.click()
            KitGlyphCanvas {
                width: 16
                height: 16
                glyph: root.glyph
                color: root.Kit.colors.text
            }
        }
    }
    Component {
        id: material
        MaterialToolbarButton {
            Accessible.name: root.description
            onClick: root.click()
            KitGlyphCanvas {
                width: 18
                height: 18
                glyph: root.glyph
                color: root.Kit.colors.text
            }
        }
    }
    // qmllint enable unqualified
}
