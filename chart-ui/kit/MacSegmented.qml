pragma ComponentBehavior: Bound

import QtQuick
import Pindrake.Kit

// The macOS look's segmented control: the `options` side by side in one rounded track,
// 22 high, with the segment `selected` on a raised thumb. Segments are as wide as their
// labels plus 9 on each side, with hairline separators between them that hide beside the
// thumb. A click on a segment calls `select` with its index, also for the one already
// selected; the control never changes `selected` itself. An index outside the options
// selects nothing.
Item {
    id: root

    property list<string> options
    property int selected: -1
    signal select(int index)

    readonly property macPalette macPalette: Kit.macPalette

    implicitWidth: segments.implicitWidth + 4
    implicitHeight: KitMath.macControlHeight

    Rectangle {
        width: root.width
        height: KitMath.macControlHeight
        radius: 7
        antialiasing: true
        color: root.macPalette.segmentTrack
    }
    Row {
        id: segments
        x: 2
        y: 2
        height: 18
        Repeater {
            model: root.options
            delegate: Row {
                id: cell
                required property int index
                required property string modelData
                readonly property bool chosen: index === root.selected
                height: 18

                Rectangle {
                    visible: cell.index > 0
                    y: 3
                    width: root.Kit.hairline
                    height: 12
                    color: cell.index !== root.selected && cell.index !== root.selected + 1
                           ? root.macPalette.separator : "transparent"
                }
                Item {
                    width: Math.ceil(label.implicitWidth) + 18
                    height: 18
                    Accessible.role: Accessible.PageTab
                    Accessible.name: cell.modelData
                    Accessible.selected: cell.chosen
                    Accessible.onPressAction: root.select(cell.index)

                    KitShadow {
                        anchors.fill: parent
                        visible: cell.chosen
                        elevation: 0.75
                        radius: 5
                    }
                    Rectangle {
                        anchors.fill: parent
                        visible: cell.chosen
                        radius: 5
                        antialiasing: true
                        color: root.macPalette.segmentThumb
                    }
                    KitText {
                        id: label
                        anchors.centerIn: parent
                        text: cell.modelData
                        style: root.Kit.type.label
                        color: root.Kit.colors.text
                        fontWeight: cell.chosen ? Font.Medium : Font.Normal
                        maxLines: 1
                        wrapMode: Text.NoWrap
                    }
                    KitClickable {
                        tracksHover: false
                        onActivated: root.select(cell.index)
                    }
                }
            }
        }
    }
}
