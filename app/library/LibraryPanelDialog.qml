import QtQuick
import QtQuick.Layouts
import Pindrake.Kit
import Pindrake.Library

// The modal "Library" dialog: the playlist sidebar, a divider and the song pane side by
// side. It fills its parent; the caller shows it while it is open and stops showing it
// after `dismiss` (its "Close" or a click outside it) or after `opened`. Each showing
// starts afresh with "All songs" and an empty search.
KitDialog {
    id: root

    property LibraryStore store: null
    // The link of the chart loaded in the program, or empty.
    property string currentUrl
    readonly property LibraryDialogModel model: dialogModel
    signal opened(string url)

    title: "Library"
    actions: KitText {
        objectName: "libraryError"
        visible: dialogModel.errorText !== ""
        text: dialogModel.errorText
        style: root.Kit.type.caption
        color: root.Kit.macPalette.error
        maxLines: 2
        Layout.maximumWidth: 320
        Layout.rightMargin: 8
    }

    LibraryDialogModel {
        id: dialogModel
        store: root.store
        currentUrl: root.currentUrl
        onOpenedUrl: (url) => root.opened(url)
    }

    RowLayout {
        id: panes
        // The whole content area: the height of the slot the kit's dialog puts its
        // content column in.
        readonly property Item contentSlot: parent && parent.parent ? parent.parent : null
        Layout.fillWidth: true
        Layout.preferredHeight: contentSlot ? contentSlot.height : 0
        spacing: 0

        PlaylistSidebar {
            objectName: "playlistSidebar"
            dialog: dialogModel
            Layout.preferredWidth: 200
            Layout.minimumWidth: 200
            Layout.maximumWidth: 200
            Layout.fillHeight: true
            Layout.alignment: Qt.AlignTop
        }
        KitDivider {
            vertical: true
        }
        SongPane {
            objectName: "songPane"
            dialog: dialogModel
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 12
            Layout.alignment: Qt.AlignTop
        }
    }
}
