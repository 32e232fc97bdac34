import QtQuick
import Pindrake.Kit
import Pindrake.Player

// "Bar Length" over Half, Normal and Double: the bar length in force, set by a click.
Column {
    id: root

    property PlayerControls controls

    spacing: 2
    KitText { text: "Bar Length"; style: Kit.type.caption; color: Kit.colors.secondaryText }
    KitSegmented {
        objectName: "barLength"
        options: ["Half", "Normal", "Double"]
        selected: root.controls.barLength
        onSelect: (index) => root.controls.pickBarLength(index)
    }
}
