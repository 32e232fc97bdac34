import QtQuick
import QtQuick.Layouts
import Pindrake.Kit
import Pindrake.Library

// The library dialog's left column: "All songs" and the playlists (each renamed or
// deleted in place), a divider and the new-playlist control under the last row. The
// list is as tall as its rows, at most the height the control leaves, and scrolls.
// The list's height is a plain binding, not a layout's size hint: a hint that follows
// the column's own height changes while the column is being arranged, and the layouts
// of a dialog built in a shown window then ignore every later change of the hints
// below them (the list stayed 0 high, the song pane's texts kept their first widths).
Item {
    id: root

    required property LibraryDialogModel dialog
    readonly property PlaylistSidebarModel sidebar: dialog.sidebar

    implicitWidth: below.implicitWidth
    implicitHeight: list.contentHeight + below.implicitHeight

    ListView {
        id: list
        objectName: "playlistList"
        width: root.width
        height: Math.max(0, Math.min(contentHeight, root.height - below.implicitHeight))
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.dialog.playlists

        // Qt 6.4's Loader cannot create components bound to their file (pragma
        // ComponentBehavior: Bound); without it, Qt 6.4's qmllint reports each use of the
        // file's ids inside a component as unqualified access.
        // qmllint disable unqualified
        header: Column {
            width: ListView.view.width
            SidebarRow {
                objectName: "allSongsRow"
                width: parent.width
                title: "All songs"
                selected: root.dialog.selectedPlaylistId === ""
                onClick: root.sidebar.clickRow("")
            }
            KitText {
                objectName: "noPlaylists"
                visible: root.dialog.playlists.count === 0
                width: parent.width
                padding: 8
                text: "No playlists yet"
                style: root.Kit.type.caption
                color: root.Kit.colors.secondaryText
            }
        }
        // qmllint enable unqualified

        // qmllint disable unqualified
        delegate: Item {
            id: entry
            required property string playlistId
            required property string name
            readonly property int mode: root.sidebar.renamingId === playlistId ? 1
                                      : root.sidebar.confirmingDeleteId === playlistId ? 2 : 0
            objectName: "playlist:" + name
            width: ListView.view.width
            implicitHeight: form.implicitHeight
            height: implicitHeight

            Loader {
                id: form
                width: parent.width
                sourceComponent: entry.mode === 1 ? renameRow : entry.mode === 2 ? confirmRow : normalRow
            }
            Component {
                id: normalRow
                SidebarRow {
                    title: entry.name
                    selected: root.dialog.selectedPlaylistId === entry.playlistId
                    onClick: root.sidebar.clickRow(entry.playlistId)
                    KitButton {
                        objectName: "rename"
                        kind: KitButtonKind.PLAIN
                        onClick: root.sidebar.startRename(entry.playlistId)
                        KitText { text: "Rename"; style: root.Kit.type.caption }
                    }
                    KitButton {
                        objectName: "delete"
                        kind: KitButtonKind.PLAIN
                        onClick: root.sidebar.askDelete(entry.playlistId)
                        KitText { text: "Delete"; style: root.Kit.type.caption }
                    }
                }
            }
            Component {
                id: renameRow
                Item {
                    implicitHeight: renameLayout.implicitHeight + 8
                    RowLayout {
                        id: renameLayout
                        x: 4
                        width: parent.width - 8
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 0
                        KitTextField {
                            objectName: "renameField"
                            Layout.fillWidth: true
                            // The row turns into the field: what is typed at once goes in.
                            Component.onCompleted: forceInputFocus()
                            value: root.sidebar.renameText
                            onValueChange: (text) => root.sidebar.renameText = text
                            Keys.onPressed: (event) => {
                                if (event.key === Qt.Key_Return) event.accepted = root.sidebar.renameByReturn()
                            }
                        }
                        KitButton {
                            objectName: "ok"
                            kind: KitButtonKind.PLAIN
                            onClick: root.sidebar.renameByOk()
                            KitText { text: "OK" }
                        }
                    }
                }
            }
            Component {
                id: confirmRow
                Item {
                    implicitHeight: confirmLayout.implicitHeight + 8
                    RowLayout {
                        id: confirmLayout
                        x: 8
                        width: parent.width - 16
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 0
                        KitText {
                            Layout.fillWidth: true
                            text: root.sidebar.deleteQuestion(entry.name)
                            style: root.Kit.type.caption
                        }
                        KitButton {
                            objectName: "confirmDelete"
                            kind: KitButtonKind.PLAIN
                            onClick: root.sidebar.confirmDelete(entry.playlistId)
                            KitText { text: "Delete" }
                        }
                        KitButton {
                            objectName: "cancelDelete"
                            kind: KitButtonKind.PLAIN
                            onClick: root.sidebar.cancelDelete()
                            KitText { text: "Cancel" }
                        }
                    }
                }
            }
        }
        // qmllint enable unqualified
    }
    // The divider and the new-playlist control, directly under the list's last row.
    ColumnLayout {
        id: below
        y: list.height
        width: root.width
        spacing: 0

        KitDivider {
            Layout.topMargin: 4
            Layout.bottomMargin: 4
        }
        Item {
            id: controls
            Layout.fillWidth: true
            implicitHeight: root.sidebar.creatingPlaylist ? createLayout.implicitHeight + 8 : newButton.implicitHeight

            KitButton {
                id: newButton
                objectName: "newPlaylist"
                visible: !root.sidebar.creatingPlaylist
                kind: KitButtonKind.PLAIN
                onClick: root.sidebar.startCreating()
                KitText { text: "+ New playlist" }
            }
            RowLayout {
                id: createLayout
                visible: root.sidebar.creatingPlaylist
                // The button turns into the field: what is typed at once goes in.
                onVisibleChanged: if (visible) newPlaylistField.forceInputFocus()
                x: 4
                y: 4
                width: parent.width - 8
                spacing: 0
                KitTextField {
                    id: newPlaylistField
                    objectName: "newPlaylistField"
                    Layout.fillWidth: true
                    value: root.sidebar.newPlaylistName
                    placeholder: "Playlist name"
                    onValueChange: (text) => root.sidebar.newPlaylistName = text
                    Keys.onPressed: (event) => {
                        if (event.key === Qt.Key_Return) event.accepted = root.sidebar.createByReturn()
                    }
                }
                KitButton {
                    objectName: "add"
                    kind: KitButtonKind.PLAIN
                    onClick: root.sidebar.createByAdd()
                    KitText { text: "Add" }
                }
            }
        }
    }
}
