import QtQuick
import QtQuick.Layouts
import Pindrake.Kit
import Pindrake.App

// The tools the player panel carries while it is on screen: the screen's tool group,
// then "Hide player" at the row's right end.
RowLayout {
    id: root

    property ChartScreenModel model

    Layout.fillWidth: true
    spacing: 0
    ToolGroup { model: root.model }
    Item { Layout.fillWidth: true }
    KitToolbarButton {
        objectName: "hidePlayerTool"
        glyph: KitGlyph.HIDE_PANEL
        description: "Hide player"
        onClick: root.model.showPlayer = 0
    }
}
