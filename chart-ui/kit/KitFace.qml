import QtQuick

// A control's face: a rounded rectangle of `color` with a border drawn over the fill,
// inside its edge, so that a translucent border darkens the face and not what lies
// under the control.
Item {
    id: face

    property color color: "transparent"
    property real radius: 0
    property real borderWidth: 0
    property color borderColor: "transparent"

    Rectangle {
        anchors.fill: parent
        radius: face.radius
        antialiasing: true
        color: face.color
    }
    Rectangle {
        anchors.fill: parent
        visible: face.borderWidth > 0
        radius: face.radius
        antialiasing: true
        color: "transparent"
        border.width: face.borderWidth
        border.color: face.borderColor
    }
}
