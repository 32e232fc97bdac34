import QtQuick
import Pindrake.Kit
import Pindrake.App

// The screen's tools: "Library", "Add charts" with its menu, and "Edit chart" while a
// chart is loaded.
KitToolbarGroup {
    id: root

    property ChartScreenModel model

    KitToolbarButton {
        objectName: "libraryTool"
        glyph: KitGlyph.LIBRARY
        description: "Library"
        onClick: root.model.showLibrary = true
    }
    KitToolbarButton {
        id: addButton
        objectName: "addTool"
        glyph: KitGlyph.ADD
        description: "Add charts"
        onClick: root.model.menuOpen = true
    }
    KitToolbarButton {
        objectName: "editTool"
        visible: root.model !== null && root.model.hasChart
        glyph: KitGlyph.EDIT
        description: "Edit chart"
        onClick: root.model.toggleEditor()
    }
    KitMenu {
        objectName: "addMenu"
        // Two groups exist (tool row and panel); only the one on screen opens its menu.
        expanded: root.model !== null && root.model.menuOpen && root.visible
        anchor: addButton
        onDismiss: root.model.menuOpen = false
        width: 0
        KitMenuItem {
            objectName: "openLinkItem"
            onClick: {
                root.model.menuOpen = false
                root.model.showOpenLink = true
            }
            KitText { text: "Open irealb:// link…" }
        }
        KitMenuItem {
            objectName: "irealItem"
            onClick: {
                root.model.menuOpen = false
                root.model.showIRealBrowser = true
            }
            KitText { text: "From the iReal Pro library…" }
        }
    }
}
