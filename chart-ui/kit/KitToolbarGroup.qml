import QtQuick
import QtQuick.Layouts
import Pindrake.Kit

// The in-window toolbar's pill-shaped group of buttons, the same in both looks: a row
// (centred vertically) on controlBackground with a 1 controlBorder, 4 in from the left
// and right ends, its ends fully rounded whatever the number of buttons.
Item {
    id: root

    default property alias content: row.data

    implicitWidth: row.implicitWidth + 8
    implicitHeight: row.implicitHeight

    KitFace {
        anchors.fill: parent
        radius: Math.min(width, height) / 2
        color: root.Kit.colors.controlBackground
        borderWidth: 1
        borderColor: root.Kit.colors.controlBorder
    }
    RowLayout {
        id: row
        x: 4
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0
    }
}
