import QtQuick
import Pindrake.Kit

// A plain rectangle filled with `color` whose `contentColor` is the content colour of
// everything drawn inside it: square corners, no shadow, no border, never tinted. The
// same in both looks.
Rectangle {
    required property color contentColor

    Kit.contentColor: contentColor
}
