pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Pindrake.Kit
import Pindrake.Player

// The style that plays, with the caption "Style" and the realisation note under it; a
// click opens the two-level style menu. Everything it shows and does is `controls`'.
KitMenu {
    id: root

    property PlayerControls controls

    anchor: button
    expanded: controls.menuOpen
    onDismiss: controls.dismissMenu()
    Component.onDestruction: controls.dismissMenu()

    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight

    Repeater {
        model: root.controls.menuRows
        KitMenuItem {
            id: item
            required property int index
            required property var modelData
            objectName: "styleRow" + index
            onClick: root.controls.clickMenuRow(index)
            KitText { text: item.modelData.text; Layout.fillWidth: true }
            KitText { visible: item.modelData.more; text: "\u203a"; Layout.leftMargin: 16 }
        }
    }

    ColumnLayout {
        id: button
        objectName: "styleButton"
        parent: root
        width: root.width
        spacing: 0
        KitText {
            Layout.fillWidth: true
            text: root.controls.styleText
            style: Kit.type.title
            fontWeight: 600
        }
        KitText { text: "Style"; style: Kit.type.caption; color: Kit.colors.secondaryText }
        KitText {
            objectName: "styleNote"
            Layout.fillWidth: true
            visible: text !== ""
            text: root.controls.styleNote
            style: Kit.type.caption
            color: Kit.colors.secondaryText
        }
        TapHandler { onTapped: root.controls.openMenu() }
    }
}
