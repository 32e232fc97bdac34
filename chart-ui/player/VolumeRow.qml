import QtQuick
import QtQuick.Layouts
import Pindrake.Kit

// A slider at `value` with `label` under it; each move is handed to `valueChange`.
ColumnLayout {
    id: root

    property string label
    property real value: 0
    signal valueChange(real value)

    spacing: 0
    KitSlider {
        objectName: "volumeSlider"
        Layout.fillWidth: true
        value: root.value
        onValueChange: (v) => root.valueChange(v)
    }
    KitText { text: root.label; style: Kit.type.caption; color: Kit.colors.secondaryText }
}
