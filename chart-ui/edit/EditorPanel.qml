pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Pindrake.Kit
import Pindrake.Edit

// The desktop editor's side panel: space and size keys, the chord field with "W/"
// and the regular/alternate switch, the symbol grid, the time-signature menu, the
// cell's text with its offset keys, and the song's fields. Keys act through `act`
// (after which `acted` gives the keyboard back to the chart); fields dispatch directly.
ColumnLayout {
    id: root

    property EditorSession session
    // Calls the function, then announces it (the editor gives the keyboard focus back
    // to the chart).
    signal acted()
    function act(f) {
        f()
        acted()
    }
    // The chord field edits the alternate chord.
    property bool alternate: false
    property bool menuOpen: false
    readonly property Item chordField: chordField
    readonly property Item textField: textField
    readonly property string chordText: alternate ? session.altDraft : session.tokenDraft
    readonly property bool focused: session.hasFocusCell

    spacing: 10

    RowLayout {
        Layout.fillWidth: true
        spacing: 6
        KitKey {
            objectName: "deleteSpace"; label: "Delete space"; enabled: root.focused
            onClick: root.act(() => root.session.deleteCell())
        }
        KitKey {
            objectName: "insertSpace"; label: "Insert space"; enabled: root.focused
            onClick: root.act(() => root.session.insertCell())
        }
        Item { Layout.fillWidth: true }
        KitKey {
            objectName: "sizeN"; label: "N"; enabled: root.focused
            accent: root.focused && !root.session.small
            onClick: root.act(() => root.session.setSmall(false))
        }
        KitKey {
            objectName: "sizeS"; label: "S"; enabled: root.focused
            accent: root.focused && root.session.small
            onClick: root.act(() => root.session.setSmall(true))
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 6
        KitComboField {
            id: chordField
            objectName: "chordField"
            Layout.fillWidth: true
            value: root.chordText
            placeholder: root.alternate ? "Alternate chord" : "Chord"
            error: (root.alternate ? root.session.altInvalid : root.session.tokenInvalid)
                   ? "Not a chord iReal reads" : null
            // A QStringList is a list<string>; Qt 6.4's qmllint takes them for different types.
            suggestions: root.session.chordSuggestions(root.chordText) // qmllint disable type
            onValueChange: (text) => root.sendChord(text)
            onPick: (text) => root.sendChord(text)
        }
        KitKey {
            objectName: "slashW"; label: "W/"
            enabled: root.focused && !root.alternate
            accent: root.focused && root.chordText.startsWith("W/")
            onClick: root.sendChord("W/")
        }
    }

    KitSegmented {
        objectName: "chordSwitch"
        options: ["Regular chord", "Alternate chord"]
        selected: root.alternate ? 1 : 0
        onSelect: (index) => root.alternate = index === 1
    }

    KitText { text: "Symbols"; style: Kit.type.caption; color: Kit.colors.secondaryText }

    Repeater {
        model: root.session.symbolLabels
        delegate: Row {
            id: symbolRow
            required property var modelData
            required property int index
            // Eight equal slots whatever the row holds.
            readonly property real slot: (width - 7 * spacing) / 8
            Layout.fillWidth: true
            spacing: 4
            Repeater {
                model: symbolRow.modelData
                delegate: KitKey {
                    required property string modelData
                    required property int index
                    objectName: "symbol" + symbolRow.index + "_" + index
                    width: symbolRow.slot
                    label: modelData
                    enabled: root.focused
                    accent: root.focused && root.session.symbolLit[symbolRow.index][index] === true
                    onClick: root.act(() => root.session.symbol(symbolRow.index, index))
                }
            }
        }
    }

    RowLayout {
        spacing: 12
        KitText { text: "Time signature"; style: Kit.type.caption; color: Kit.colors.secondaryText }
        KitMenu {
            objectName: "timeSigMenu"
            expanded: root.menuOpen
            onDismiss: root.menuOpen = false
            anchor: KitKey {
                objectName: "timeSigKey"
                label: root.session.timeSignatureText === "" ? "---" : root.session.timeSignatureText
                enabled: root.focused
                accent: root.session.timeSignatureText !== ""
                onClick: root.menuOpen = true
            }
            KitMenuItem {
                objectName: "timeSigNone"
                onClick: { root.menuOpen = false; root.act(() => root.session.timeSignature(-1)) }
                KitText { text: "---" }
            }
            Repeater {
                model: root.session.timeSignatures
                delegate: KitMenuItem {
                    id: timeSig
                    required property string modelData
                    required property int index
                    objectName: "timeSig_" + modelData
                    onClick: { root.menuOpen = false; root.act(() => root.session.timeSignature(index)) }
                    KitText { text: timeSig.modelData }
                }
            }
        }
    }

    KitText { text: "Text"; style: Kit.type.caption; color: Kit.colors.secondaryText }

    RowLayout {
        Layout.fillWidth: true
        spacing: 6
        KitComboField {
            id: textField
            objectName: "textField"
            Layout.fillWidth: true
            value: root.session.commentDraft
            placeholder: "Text or a command"
            // A QStringList is a list<string>; Qt 6.4's qmllint takes them for different types.
            suggestions: root.session.commandSuggestions // qmllint disable type
            onValueChange: (text) => root.session.setComment(text)
            onPick: (text) => root.session.setComment(text)
        }
        KitKey {
            objectName: "offsetUp"; label: "↑"
            enabled: root.focused && root.session.commentDraft !== ""
            onClick: root.act(() => root.session.commentOffset(1))
        }
        KitKey {
            objectName: "offsetDown"; label: "↓"
            enabled: root.focused && root.session.commentDraft !== ""
            onClick: root.act(() => root.session.commentOffset(-1))
        }
    }

    KitText { text: "Song"; style: Kit.type.caption; color: Kit.colors.secondaryText }

    SongMetaFields {
        Layout.fillWidth: true
        session: root.session
    }

    function sendChord(text) {
        if (alternate) session.setAlternate(text)
        else session.setToken(text)
    }
}
