import QtQuick
import QtQuick.Layouts
import Pindrake.Kit

// Every kit control in one window, in one look and appearance, for looking at the kit
// and for timing it: texts, buttons of all kinds, icon buttons, keys, segmented
// controls, text and combo fields, steppers, sliders, the toolbar group and dividers,
// with a menu open or a dialog or side sheet over it when asked.
KitTheme {
    id: theme

    property string overlay: ""  // "", "dialog", "compactDialog" or "sideSheet"
    property bool menuOpen: false

    width: 900
    height: 640
    fontFamily: "Inter"

    KitSurface {
        anchors.fill: parent
        color: theme.look === KitLook.MAC ? theme.Kit.macPalette.window : theme.Kit.scheme.surface
        contentColor: theme.Kit.colors.text

        ColumnLayout {
            x: 24
            y: 20
            width: parent.width - 48
            spacing: 14

            RowLayout {
                spacing: 16
                KitText { text: "Caption"; style: Kit.type.caption }
                KitText { text: "Label"; style: Kit.type.label }
                KitText { text: "Body text"; style: Kit.type.body }
                KitText { text: "Emphasis"; style: Kit.type.emphasis }
                KitText { text: "Title"; style: Kit.type.title }
                KitText { text: "Display"; style: Kit.type.display }
                KitText { text: "Secondary"; color: Kit.colors.secondaryText }
            }
            RowLayout {
                spacing: 12
                KitButton { kind: KitButtonKind.PRIMARY; KitText { text: "Save" } }
                KitButton { KitText { text: "Cancel" } }
                KitButton { kind: KitButtonKind.PLAIN; KitText { text: "Plain" } }
                KitButton { kind: KitButtonKind.PRIMARY; enabled: false; KitText { text: "Off" } }
                KitButton { enabled: false; KitText { text: "Off" } }
                KitButton { kind: KitButtonKind.PLAIN; enabled: false; KitText { text: "Off" } }
                KitIconButton {
                    KitGlyphCanvas { width: 14; height: 14; glyph: KitGlyph.ADD; color: Kit.contentColor }
                }
                KitToolbarGroup {
                    KitToolbarButton { glyph: KitGlyph.LIBRARY; description: "Library" }
                    KitToolbarButton { glyph: KitGlyph.ADD; description: "Add charts" }
                    KitToolbarButton { glyph: KitGlyph.EDIT; description: "Edit chart" }
                }
                KitToolbarButton { glyph: KitGlyph.HIDE_PANEL; description: "Hide player" }
                KitToolbarButton { glyph: KitGlyph.SHOW_PANEL; description: "Show player" }
            }
            RowLayout {
                spacing: 8
                KitKey { label: "C" }
                KitKey { label: "m7"; accent: true }
                KitKey { label: "Off"; enabled: false }
                KitKey { label: "Delete space"; wide: true }
                KitKey { label: "W/"; accent: true; enabled: false }
                Item { implicitWidth: 16 }
                KitSegmented { options: ["Half", "Normal", "Double"]; selected: 1 }
                KitSegmented { options: ["4/4", "3/4", "6/8"]; selected: -1 }
            }
            RowLayout {
                spacing: 16
                KitTextField { placeholder: "Link or chart text"; Layout.alignment: Qt.AlignTop }
                KitTextField { value: "Autumn Leaves"; Layout.alignment: Qt.AlignTop }
            }
            RowLayout {
                spacing: 16
                KitTextField {
                    Layout.alignment: Qt.AlignTop
                    value: "irealb://"
                    error: "No iReal Pro chart found in that text"
                }
                KitComboField {
                    Layout.alignment: Qt.AlignTop
                    value: "Medium"
                    placeholder: "Style"
                    suggestions: ["Medium Swing", "Medium Up Swing"]
                }
            }
            RowLayout {
                spacing: 24
                KitStepper { label: "Repeats"; value: "3" }
                KitStepper { label: "Tempo"; value: "120" }
                KitStepper { label: "Key"; value: "F#" }
                ColumnLayout {
                    Layout.fillWidth: true
                    KitSlider { value: 0.8 }
                    KitSlider { value: 0.3; enabled: false }
                }
            }
            KitDivider {}
            RowLayout {
                spacing: 12
                Layout.preferredHeight: 40
                KitText { text: "Left" }
                KitDivider { vertical: true }
                KitText { text: "Right" }
                Item { implicitWidth: 24 }
                KitMenu {
                    id: menu
                    expanded: theme.menuOpen
                    anchor: KitButton { KitText { text: "Style ▾" } }
                    KitMenuItem { KitText { text: "Medium Swing" } }
                    KitMenuItem { KitText { text: "Bossa Nova" } }
                    KitMenuItem { enabled: false; KitText { text: "Unavailable" } }
                    KitMenuItem { KitText { text: "Up Tempo Swing, a long row" } }
                }
            }
        }
        KitDialog {
            visible: theme.overlay === "dialog" || theme.overlay === "compactDialog"
            title: "Open link"
            compact: theme.overlay === "compactDialog"
            actions: KitButton { kind: KitButtonKind.PRIMARY; KitText { text: "Open" } }
            KitText { text: "Paste an irealb:// link or any text that holds one." }
            KitTextField { Layout.fillWidth: true; placeholder: "irealb://…" }
        }
        KitSideSheet {
            visible: theme.overlay === "sideSheet"
            panelWidth: 320
            Column {
                padding: 16
                spacing: 8
                KitText { text: "Player"; style: Kit.type.title }
                KitSlider { width: 280; value: 0.5 }
            }
        }
    }
}
