import QtQuick
import QtQuick.Layouts
import Pindrake.Kit

// The help shown when macOS hides iReal Pro's data from this program: what happened,
// how to allow it under Full Disk Access, "Try again" (`retry`) and "Open Privacy
// settings" (`openSettings`).
ColumnLayout {
    id: root

    signal retry()
    signal openSettings()

    spacing: 12

    KitText {
        Layout.fillWidth: true
        text: "macOS is blocking Pindrake from reading iReal Pro's library."
        fontWeight: 600
    }
    KitText {
        Layout.fillWidth: true
        text: "iReal Pro is installed, but macOS protects each app's data. If you saw a prompt about accessing data from other apps and chose Don't Allow, macOS remembers that. To allow it, turn Pindrake on under System Settings → Privacy & Security → Full Disk Access, then try again."
    }
    RowLayout {
        spacing: 8
        KitButton {
            objectName: "blockedRetry"
            kind: KitButtonKind.PRIMARY
            onClick: root.retry()
            KitText { text: "Try again" }
        }
        KitButton {
            objectName: "openPrivacySettings"
            onClick: root.openSettings()
            KitText { text: "Open Privacy settings" }
        }
    }
}
