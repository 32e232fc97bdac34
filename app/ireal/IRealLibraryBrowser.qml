import QtQuick
import QtQuick.Layouts
import Pindrake.Kit
import Pindrake.Library
import Pindrake.IReal

// The modal "iReal Pro library" dialog. It fills its parent and reads iReal Pro's
// library each time it is made; it shows the reading notice, that iReal Pro is not
// installed, the Full Disk Access help, the read error with "Try again", or the library
// with "Import all" in its header. The caller shows it while it is open and stops
// showing it after `dismiss` (its "Close" or a click outside it) or after `opened`
// (with the link of the song the user opened, which the caller stores and loads).
KitDialog {
    id: root

    property LibraryStore store: null
    readonly property IRealBrowserModel model: browserModel
    signal opened(string url)

    title: "iReal Pro library"
    actions: ImportButton {
        objectName: "importAll"
        label: "Import all"
        available: browserModel.importAllEnabled
        task: browserModel.importAllTask
        onClick: browserModel.importAll()
    }

    IRealBrowserModel {
        id: browserModel
        store: root.store
        onOpenedUrl: (url) => root.opened(url)
    }

    ColumnLayout {
        // The whole content area: the height of the slot the kit's dialog puts its
        // content column in.
        readonly property Item contentSlot: parent && parent.parent ? parent.parent : null
        readonly property int status: browserModel.status
        Layout.fillWidth: true
        Layout.preferredHeight: contentSlot ? contentSlot.height : 0
        spacing: 0

        KitText {
            objectName: "readingNotice"
            visible: parent.status === IRealBrowserModel.READING
            Layout.fillWidth: true
            Layout.margins: 16
            text: "Reading iReal Pro's library…"
        }
        KitText {
            objectName: "notInstalledNotice"
            visible: parent.status === IRealBrowserModel.NOT_INSTALLED
            Layout.fillWidth: true
            Layout.margins: 16
            // iReal Pro runs only on macOS: elsewhere the notice names no Mac.
            text: Qt.platform.os === "osx" ? "iReal Pro isn't installed on this Mac."
                                           : "iReal Pro isn't installed on this computer."
        }
        IRealBlocked {
            objectName: "blockedHelp"
            visible: parent.status === IRealBrowserModel.BLOCKED
            Layout.fillWidth: true
            Layout.margins: 16
            onRetry: browserModel.retry()
            onOpenSettings: browserModel.openPrivacySettings()
        }
        ColumnLayout {
            objectName: "readError"
            visible: parent.status === IRealBrowserModel.UNREADABLE
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 12
            KitText {
                objectName: "readErrorText"
                Layout.fillWidth: true
                text: browserModel.errorText
            }
            KitButton {
                objectName: "readErrorRetry"
                onClick: browserModel.retry()
                KitText { text: "Try again" }
            }
        }
        Loader {
            objectName: "libraryContent"
            active: browserModel.content !== null
            visible: active
            Layout.fillWidth: true
            Layout.fillHeight: true
            // Qt 6.4's Loader cannot create components bound to their file (pragma
            // ComponentBehavior: Bound); without it, Qt 6.4's qmllint reports each use of the
            // file's ids inside a component as unqualified access.
            // qmllint disable unqualified
            sourceComponent: IRealLibraryContent {
                content: browserModel.content
            }
            // qmllint enable unqualified
        }
        Item {
            // Keeps the notices at the top.
            visible: parent.status !== IRealBrowserModel.AVAILABLE
            Layout.fillHeight: true
        }
    }
}
