import QtQuick
import QtQuick.Layouts
import Pindrake.Kit
import Pindrake.Library
import Pindrake.App

// The "Open link" dialog: a field for a pasted irealb:// link (or any text holding one)
// and "Open", which adds the charts to the library and reports them through `opened`,
// or shows why nothing was opened under the field.
KitDialog {
    id: root

    property LibraryStore store: null
    readonly property OpenLinkModel model: linkModel
    signal opened(string firstUrl, int count)

    title: "Open link"
    compact: true

    // A link pasted at once goes into the field.
    Component.onCompleted: linkField.forceInputFocus()

    OpenLinkModel {
        id: linkModel
        store: root.store
        onOpened: (url, count) => root.opened(url, count)
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        KitTextField {
            id: linkField
            objectName: "linkField"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            value: linkModel.linkText
            onValueChange: (text) => linkModel.linkText = text
            placeholder: "Paste irealb:// link"
            // A pasted playlist or file of links can run to megabytes.
            maximumLength: 2147483647
            error: linkModel.linkError === "" ? null : linkModel.linkError
        }
        KitButton {
            objectName: "openButton"
            Layout.alignment: Qt.AlignVCenter
            kind: KitButtonKind.PRIMARY
            enabled: !linkModel.busy
            onClick: linkModel.open()
            KitText { text: "Open" }
        }
    }
    KitText {
        objectName: "progressText"
        visible: linkModel.progressText !== ""
        Layout.topMargin: 6
        text: linkModel.progressText
        color: Kit.colors.secondaryText
    }
}
