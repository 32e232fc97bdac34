pragma ComponentBehavior: Bound

import QtQuick
import Pindrake.Kit

// The Material look's segmented control: the `options` side by side with no gap and no
// track, each a surface with 6 rounded corners sized by its label (10 in from the sides,
// 6 from top and bottom, the label style, semi-bold when selected): selectedSegment for
// the selected one, controlBackground for the others, with the content colour the
// scheme pairs with that fill. A click on a segment calls `select` with its index.
Item {
    id: root

    property list<string> options
    property int selected: -1
    signal select(int index)

    implicitWidth: segments.implicitWidth
    implicitHeight: segments.implicitHeight

    Row {
        id: segments
        Repeater {
            model: root.options
            delegate: Rectangle {
                id: cell
                required property int index
                required property string modelData
                readonly property bool chosen: index === root.selected
                readonly property color fill: chosen ? root.Kit.colors.selectedSegment
                                                     : root.Kit.colors.controlBackground
                readonly property color contentColor: KitMath.contentColorFor(
                    root.Kit.scheme, fill, root.Kit.contentColor)

                implicitWidth: Math.ceil(label.implicitWidth) + 20
                implicitHeight: Math.ceil(label.implicitHeight) + 12
                radius: 6
                antialiasing: true
                color: fill
                Accessible.role: Accessible.PageTab
                Accessible.name: modelData
                Accessible.selected: chosen
                Accessible.onPressAction: root.select(index)

                KitText {
                    id: label
                    x: 10
                    y: 6
                    text: cell.modelData
                    style: root.Kit.type.label
                    color: cell.contentColor
                    fontWeight: cell.chosen ? Font.DemiBold : Font.Normal
                }
                MaterialStateLayer {
                    radius: 6
                    layerColor: cell.contentColor
                    hovered: clicker.hovered
                    pressed: clicker.pressed
                    focused: clicker.activeFocus
                }
                KitClickable {
                    id: clicker
                    onActivated: root.select(cell.index)
                }
            }
        }
    }
}
