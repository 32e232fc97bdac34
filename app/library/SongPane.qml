import QtQuick
import QtQuick.Layouts
import Pindrake.Kit
import Pindrake.Library

// The library dialog's right side: the search field, the count line, the empty text and
// the list of songs. A row opens its song on a click and carries its actions: "↑", "↓"
// and "Remove" inside a playlist, else the "Add to playlist ▾" menu and "Delete from
// library" with its question. The row of the loaded chart is highlighted.
ColumnLayout {
    id: root

    required property LibraryDialogModel dialog
    readonly property SongPaneModel pane: dialog.pane
    readonly property bool inPlaylist: dialog.selectedPlaylistId !== ""

    spacing: 0

    KitTextField {
        objectName: "searchField"
        Layout.fillWidth: true
        value: root.dialog.searchText
        placeholder: "Search title or composer"
        onValueChange: (text) => root.dialog.searchText = text
    }
    KitText {
        objectName: "songCount"
        Layout.topMargin: 8
        Layout.bottomMargin: 4
        text: root.pane.countText
        style: root.Kit.type.caption
        color: root.Kit.colors.secondaryText
        maxLines: 1
        wrapMode: Text.NoWrap
    }
    KitText {
        objectName: "emptyText"
        visible: root.dialog.songs.count === 0
        padding: 16
        text: root.pane.emptyText
        style: root.Kit.type.body
        color: root.Kit.colors.secondaryText
        maxLines: 1
        wrapMode: Text.NoWrap
    }
    ListView {
        id: list
        objectName: "songList"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.dialog.songs

        // Qt 6.4's Loader cannot create components bound to their file (pragma
        // ComponentBehavior: Bound); without it, Qt 6.4's qmllint reports each use of the
        // file's ids inside a component as unqualified access.
        // qmllint disable unqualified
        delegate: Column {
            id: row
            required property int index
            required property string title
            required property string description
            required property string url
            objectName: "song:" + title
            width: ListView.view.width

            Item {
                width: row.width
                height: rowLayout.implicitHeight + 16

                Rectangle {
                    objectName: "highlight"
                    anchors.fill: parent
                    visible: row.index === root.pane.currentIndex
                    color: root.Kit.colors.selection
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.pane.open(row.index)
                }
                RowLayout {
                    id: rowLayout
                    x: 8
                    width: parent.width - 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 0

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        KitText {
                            Layout.fillWidth: true
                            text: row.title
                            style: root.Kit.type.body
                            maxLines: 1
                            wrapMode: Text.NoWrap
                            elide: Text.ElideRight
                        }
                        KitText {
                            Layout.fillWidth: true
                            visible: row.description !== ""
                            text: row.description
                            style: root.Kit.type.caption
                            color: root.Kit.colors.secondaryText
                            maxLines: 1
                            wrapMode: Text.NoWrap
                            elide: Text.ElideRight
                        }
                    }
                    Loader {
                        sourceComponent: root.inPlaylist ? playlistActions
                                       : root.pane.confirmDeleteUrl === row.url ? confirmActions : songActions
                    }
                }
            }
            KitDivider {
                width: row.width
            }

            Component {
                id: playlistActions
                RowLayout {
                    spacing: 0
                    KitButton {
                        objectName: "up"
                        kind: KitButtonKind.PLAIN
                        enabled: row.index > 0 && !root.pane.stale
                        onClick: root.pane.moveUp(row.index)
                        KitText { text: "↑" }
                    }
                    KitButton {
                        objectName: "down"
                        kind: KitButtonKind.PLAIN
                        enabled: row.index < root.dialog.songs.count - 1 && !root.pane.stale
                        onClick: root.pane.moveDown(row.index)
                        KitText { text: "↓" }
                    }
                    KitButton {
                        objectName: "remove"
                        kind: KitButtonKind.PLAIN
                        enabled: !root.pane.stale
                        onClick: root.pane.removeRow(row.index)
                        KitText { text: "Remove" }
                    }
                }
            }
            Component {
                id: confirmActions
                RowLayout {
                    spacing: 0
                    KitText {
                        text: "Delete?"
                        style: root.Kit.type.caption
                    }
                    KitButton {
                        objectName: "yes"
                        kind: KitButtonKind.PLAIN
                        enabled: !root.pane.stale
                        onClick: root.pane.confirmDelete(row.index)
                        KitText { text: "Yes" }
                    }
                    KitButton {
                        objectName: "cancel"
                        kind: KitButtonKind.PLAIN
                        onClick: root.pane.cancelDelete()
                        KitText { text: "Cancel" }
                    }
                }
            }
            Component {
                id: songActions
                RowLayout {
                    spacing: 0
                    KitMenu {
                        objectName: "addMenu"
                        expanded: root.pane.menuSongUrl === row.url
                        onDismiss: root.pane.dismissMenu()
                        anchor: KitButton {
                            objectName: "addToPlaylist"
                            kind: KitButtonKind.PLAIN
                            enabled: !root.pane.stale
                            onClick: root.pane.openMenu(row.index)
                            KitText { text: "Add to playlist ▾" }
                        }
                        KitMenuItem {
                            objectName: "noPlaylistsItem"
                            visible: root.dialog.playlists.count === 0
                            enabled: false
                            KitText { text: "No playlists yet" }
                        }
                        Repeater {
                            model: root.dialog.playlists
                            KitMenuItem {
                                id: pickItem
                                required property int index
                                required property string name
                                objectName: "pick:" + name
                                onClick: root.pane.pick(row.index, pickItem.index)
                                KitText { text: pickItem.name }
                            }
                        }
                    }
                    KitButton {
                        objectName: "deleteSong"
                        kind: KitButtonKind.PLAIN
                        enabled: !root.pane.stale
                        onClick: root.pane.askDelete(row.index)
                        KitText { text: "Delete from library" }
                    }
                }
            }
        }
        // qmllint enable unqualified
    }
}
