pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Pindrake.Kit
import Pindrake.IReal

// iReal Pro's library on show: the header row (the playlist menu, "Import this
// playlist" while a playlist is chosen, the search field), the count line and the list
// of songs. A click on a row opens its song.
ColumnLayout {
    id: root

    required property IRealContentModel content
    // Whether the playlist menu has been opened: its rows are made then, not with the
    // view, since a library may hold many playlists.
    property bool playlistRowsMade: false

    spacing: 0

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        KitMenu {
            objectName: "playlistMenu"
            expanded: root.content.menuOpen
            onExpandedChanged: if (expanded) root.playlistRowsMade = true
            onDismiss: root.content.menuOpen = false
            anchor: KitButton {
                objectName: "playlistPicker"
                onClick: root.content.menuOpen = true
                KitText {
                    text: root.content.selectedName
                    maxLines: 1
                }
            }
            KitMenuItem {
                objectName: "pick:All songs"
                onClick: root.content.choosePlaylist(-1)
                KitText { text: "All songs" }
            }
            Repeater {
                model: root.playlistRowsMade ? root.content.playlistNames : []
                KitMenuItem {
                    id: pick
                    required property int index
                    required property string modelData
                    objectName: "pick:" + modelData
                    onClick: root.content.choosePlaylist(pick.index)
                    KitText { text: pick.modelData }
                }
            }
        }
        ImportButton {
            objectName: "playlistImport"
            visible: root.content.playlistChosen
            label: "Import this playlist"
            available: root.content.importEnabled
            task: root.content.importTask
            onClick: root.content.importPlaylist()
        }
        KitTextField {
            objectName: "searchField"
            Layout.fillWidth: true
            value: root.content.query
            placeholder: "Search title or composer"
            onValueChange: (text) => root.content.query = text
        }
    }
    KitText {
        objectName: "songCount"
        Layout.topMargin: 8
        Layout.bottomMargin: 4
        text: root.content.countText
        style: root.Kit.type.caption
        color: root.Kit.colors.secondaryText
    }
    ListView {
        objectName: "songList"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.content.songs

        // Each row knows its height as soon as it is made (from its texts' own
        // heights, not from a positioner or layout that settles only when the window
        // next lays out), so the list makes only the rows that fit on screen.
        delegate: Item {
            id: row
            required property int index
            required property string songId
            required property string title
            required property string details
            readonly property bool hasDetails: details !== ""
            objectName: "song:" + songId
            width: ListView.view.width
            height: area.height + divider.height

            Item {
                id: area
                width: row.width
                height: titleText.height + (row.hasDetails ? detailsText.height : 0) + 16

                MouseArea {
                    anchors.fill: parent
                    onClicked: root.content.open(row.index)
                }
                KitText {
                    id: titleText
                    x: 8
                    y: 8
                    width: row.width - 16
                    text: row.title
                    style: root.Kit.type.body
                    maxLines: 1
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                }
                KitText {
                    id: detailsText
                    x: 8
                    y: titleText.y + titleText.height
                    width: row.width - 16
                    visible: row.hasDetails
                    text: row.details
                    style: root.Kit.type.caption
                    color: root.Kit.colors.secondaryText
                    maxLines: 1
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                }
            }
            KitDivider {
                id: divider
                y: area.height
                width: row.width
            }
        }
    }
}
