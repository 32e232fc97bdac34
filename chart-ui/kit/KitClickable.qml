import QtQuick

// Press, hover and click handling of a kit control, with no look of its own: the
// control draws its faces from `pressed` and `hovered`. A click is a press released
// over the control; a focused control is also clicked with Space, Return or Enter.
// While `active` is false it tracks nothing and never clicks.
MouseArea {
    id: area

    property bool active: true
    property bool tracksHover: true
    readonly property bool hovered: containsMouse
    readonly property bool pressed: containsPress || keyDown
    property bool keyDown: false

    signal activated()

    function isActivationKey(key: int): bool {
        return key === Qt.Key_Space || key === Qt.Key_Return || key === Qt.Key_Enter
    }

    anchors.fill: parent
    enabled: active
    hoverEnabled: active && tracksHover
    activeFocusOnTab: active
    onClicked: activated()
    onActiveFocusChanged: if (!activeFocus) keyDown = false
    Keys.onPressed: (event) => {
        if (isActivationKey(event.key)) {
            if (!event.isAutoRepeat) keyDown = true
            event.accepted = true
        }
    }
    Keys.onReleased: (event) => {
        if (isActivationKey(event.key) && !event.isAutoRepeat && keyDown) {
            keyDown = false
            event.accepted = true
            activated()
        }
    }
}
