import QtQuick
import QtQuick.Layouts
import Pindrake.Kit

// The push button of every screen. In the MAC look a MacButton, otherwise the Material
// filled (PRIMARY), outlined (SECONDARY, the default) or text (PLAIN) button, with the
// same arguments; `contentPadding` null means the look's own default. A click on an
// enabled button calls `click`. The content is laid out in a row.
Item {
    id: root

    signal click()
    property int kind: KitButtonKind.SECONDARY
    property var contentPadding: null
    default property alias content: row.data

    implicitWidth: form.implicitWidth
    implicitHeight: form.implicitHeight

    RowLayout {
        id: row
        spacing: 0
    }
    Loader {
        id: form
        anchors.fill: parent
        sourceComponent: root.Kit.look === KitLook.MAC ? mac : material
    }
    // Qt 6.4's Loader cannot create components bound to their file (pragma ComponentBehavior:
    // Bound); without it, Qt 6.4's qmllint reports each use of the file's ids inside a
    // component as unqualified access.
    // qmllint disable unqualified
    Component {
        id: mac
        MacButton {
            kind: root.kind
            contentPadding: root.contentPadding
            contentItem: row
            onClick: root.click()
        }
    }
    Component {
        id: material
        MaterialButton {
            kind: root.kind
            contentPadding: root.contentPadding
            contentItem: row
            onClick: root.click()
        }
    }
    // qmllint enable unqualified
}
