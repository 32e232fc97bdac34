import QtQuick
import QtQuick.Layouts
import Pindrake.Kit

// A titled modal dialog drawn in place over its parent, which it fills: the macOS sheet
// hanging from the top in the MAC look, the Material card otherwise. The header holds
// `title`, the `actions` and a "Close" button; the content follows a divider. "Close"
// and a click on the backdrop call `dismiss`; the caller closes the dialog by no longer
// showing it. `compact` makes a narrow dialog as tall as its content.
Item {
    id: root

    property string title
    signal dismiss()
    property bool compact: false
    property alias actions: actionsRow.data
    default property alias content: body.data

    anchors.fill: parent

    RowLayout {
        id: actionsRow
        spacing: 0
    }
    ColumnLayout {
        id: body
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
        MacDialog {
            title: root.title
            compact: root.compact
            actionsItem: actionsRow
            contentItem: body
            onDismiss: root.dismiss()
        }
    }
    Component {
        id: material
        MaterialDialog {
            title: root.title
            compact: root.compact
            actionsItem: actionsRow
            contentItem: body
            onDismiss: root.dismiss()
        }
    }
    // qmllint enable unqualified
}
