import QtQuick
import Pindrake.Kit

// Which chorus of how many plays, "2/3", on an accent pill.
Rectangle {
    id: root

    property int pass: 0
    property int total: 0

    implicitWidth: badgeText.implicitWidth + 12
    implicitHeight: badgeText.implicitHeight
    radius: 6
    color: Kit.colors.accent

    KitText {
        id: badgeText
        objectName: "passText"
        x: 6
        text: root.pass + "/" + root.total
        style: Kit.type.label
        color: Kit.colors.onAccent
    }
}
