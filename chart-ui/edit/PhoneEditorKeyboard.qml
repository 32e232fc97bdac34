import QtQuick
import QtQuick.Layouts
import Pindrake.Kit
import Pindrake.Edit

// The compact editor's on-screen chord keyboard: the open picker on top, the strip
// with the chord field, then the four key rows or, in text mode, the text bar. Keys
// that edit go through `act`, after which `acted` sends the keyboard back to the chart;
// the fields dispatch directly.
Rectangle {
    id: root

    property EditorSession session
    signal acted()
    function act(f) {
        f()
        acted()
    }
    property bool openQualities: false
    readonly property ChordKeyboard keys: keys
    readonly property Item chordField: chordField

    implicitHeight: column.implicitHeight + 6
    color: Kit.colors.panel

    ChordKeyboard {
        id: keys
        session: root.session
        openQualities: root.openQualities
    }

    // Keys of one row share its width by weight; the gaps are 3 wide.
    component WeightRow: Row {
        property int count: 1
        property real weights: count
        readonly property real unit: (width - (count - 1) * spacing) / weights
        spacing: 3
    }

    Column {
        id: column
        width: parent.width

        // The open picker.
        Item {
            objectName: "popoverPanel"
            visible: keys.panelShown
            width: parent.width
            height: visible ? Math.min(pickerColumn.implicitHeight + 16, 272) + 8 : 0
            // A picker opened again starts at its top.
            onVisibleChanged: if (!visible) pickerArea.contentY = 0
            Rectangle {
                x: 8
                y: 4
                width: parent.width - 16
                height: parent.height - 8
                radius: 14
                color: Kit.colors.panel
                border.width: Kit.hairline
                border.color: Kit.colors.controlBorder
                Flickable {
                    id: pickerArea
                    objectName: "pickerArea"
                    anchors.fill: parent
                    clip: true
                    contentWidth: width
                    contentHeight: pickerColumn.implicitHeight + 16
                    boundsBehavior: Flickable.StopAtBounds
                    Column {
                        id: pickerColumn
                        x: 8
                        y: 8
                        width: pickerArea.width - 16
                        spacing: 4
                        Repeater {
                            model: keys.pickerRows
                            // Qt 6.4's Loader cannot create components bound to their file
                            // (pragma ComponentBehavior: Bound); without it, Qt 6.4's qmllint
                            // reports each use of the file's ids inside a component as
                            // unqualified access.
                            // qmllint disable unqualified
                            delegate: Row {
                                id: pickerRow
                                required property var modelData
                                readonly property bool tiles: keys.popover === ChordKeyboard.TEXT_COMMANDS
                                width: pickerColumn.width
                                spacing: 3
                                Repeater {
                                    model: pickerRow.modelData
                                    delegate: Loader {
                                        id: pickCell
                                        required property var modelData
                                        width: (pickerRow.width - (pickerRow.modelData.length - 1) * 3)
                                               / pickerRow.modelData.length
                                        sourceComponent: pickerRow.tiles ? tile : pickerKey
                                        Component {
                                            id: pickerKey
                                            PhoneKey {
                                                objectName: "pick " + pickCell.modelData.caption
                                                label: pickCell.modelData.caption
                                                active: pickCell.modelData.active
                                                onClick: root.pick(pickCell.modelData.value)
                                            }
                                        }
                                        Component {
                                            id: tile
                                            Rectangle {
                                                objectName: "pick " + pickCell.modelData.caption
                                                implicitHeight: tileText.implicitHeight + 16
                                                radius: 6
                                                color: Kit.colors.controlBackground
                                                opacity: tileTap.pressed ? 0.7 : 1
                                                KitText {
                                                    id: tileText
                                                    x: 10
                                                    anchors.verticalCenter: parent.verticalCenter
                                                    text: pickCell.modelData.caption
                                                    style: Kit.type.label
                                                }
                                                TapHandler {
                                                    id: tileTap
                                                    onTapped: root.pick(pickCell.modelData.value)
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                            // qmllint enable unqualified
                        }
                    }
                }
            }
        }

        // The strip.
        RowLayout {
            x: 6
            width: parent.width - 12
            height: implicitHeight + 8
            spacing: 4
            PhoneKey {
                objectName: "altKey"; label: "Alt"; enabled: keys.focused; active: keys.alternate
                onClick: keys.altKey()
            }
            KitTextField {
                id: chordField
                objectName: "keyboardChordField"
                Layout.fillWidth: true
                value: keys.draft
                placeholder: keys.alternate ? "Alt" : "Chord"
                onValueChange: (text) => keys.setChordText(text)
            }
            PhoneKey {
                objectName: "qualityKey"; label: "…"; enabled: keys.qualityKeyEnabled
                active: keys.popover === ChordKeyboard.QUALITY
                onClick: keys.toggle(ChordKeyboard.QUALITY)
            }
            PhoneKey {
                objectName: "textKey"; label: "T"; enabled: keys.focused; active: keys.textMode
                onClick: keys.textKey()
            }
            PhoneKey {
                objectName: "deleteKey"; label: "⊖"; enabled: keys.focused
                onClick: root.act(() => root.session.deleteCell())
            }
            PhoneKey {
                objectName: "insertKey"; label: "⊕"; enabled: keys.focused
                onClick: root.act(() => root.session.insertCell())
            }
        }

        // The text bar.
        RowLayout {
            objectName: "textBar"
            visible: keys.textMode
            x: 6
            width: parent.width - 12
            height: visible ? Math.max(44, implicitHeight + 8) : 0
            spacing: 4
            PhoneKey {
                objectName: "commandsKey"; label: "☰"
                onClick: keys.toggle(ChordKeyboard.TEXT_COMMANDS)
            }
            KitTextField {
                objectName: "keyboardTextField"
                Layout.fillWidth: true
                value: root.session.commentDraft
                placeholder: "Text or a command"
                onValueChange: (text) => root.session.setComment(text)
            }
            PhoneKey {
                objectName: "textUp"; label: "↑"; enabled: root.session.commentDraft !== ""
                onClick: root.session.commentOffset(1)
            }
            PhoneKey {
                objectName: "textDown"; label: "↓"; enabled: root.session.commentDraft !== ""
                onClick: root.session.commentOffset(-1)
            }
            PhoneKey { objectName: "closeText"; label: "✕"; onClick: keys.closeText() }
        }

        // The key rows.
        Column {
            objectName: "keyRows"
            visible: !keys.textMode
            x: 6
            width: parent.width - 12
            spacing: 3

            WeightRow {
                id: row1
                width: parent.width
                count: 10
                Repeater {
                    model: ["C", "D", "E", "F", "G", "A", "B"]
                    // qmllint disable unqualified
                    delegate: PhoneKey {
                        required property string modelData
                        objectName: "root" + modelData
                        width: row1.unit; label: modelData; enabled: keys.focused
                        onClick: root.act(() => keys.root(modelData))
                    }
                    // qmllint enable unqualified
                }
                PhoneKey {
                    width: row1.unit; label: "♭"; enabled: keys.focused
                    onClick: root.act(() => keys.accidental(false))
                }
                PhoneKey {
                    width: row1.unit; label: "#"; enabled: keys.focused
                    onClick: root.act(() => keys.accidental(true))
                }
                PhoneKey {
                    objectName: "minusKey"
                    width: row1.unit; label: "−"; enabled: keys.focused
                    onClick: root.act(() => keys.appendQuality("-"))
                }
            }
            WeightRow {
                id: row2
                width: parent.width
                count: 11
                Repeater {
                    model: [["1", "1"], ["2", "2"], ["3", "3"], ["4", "4"], ["5", "5"], ["6", "6"],
                            ["7", "7"], ["9", "9"], ["o", "o"], ["ø", "h"], ["Δ", "^"]]
                    // qmllint disable unqualified
                    delegate: PhoneKey {
                        required property var modelData
                        objectName: "quality " + modelData[0]
                        width: row2.unit; label: modelData[0]; enabled: keys.focused
                        onClick: root.act(() => keys.appendQuality(modelData[1]))
                    }
                    // qmllint enable unqualified
                }
            }
            WeightRow {
                id: row3
                width: parent.width
                count: 9
                PhoneKey {
                    objectName: "undoKey"
                    width: row3.unit; label: "↩"; enabled: root.session.canUndo
                    onClick: root.act(() => keys.undo())
                }
                PhoneKey {
                    objectName: "timeSigKey"
                    width: row3.unit; label: "4/4"; enabled: keys.focused
                    active: keys.popover === ChordKeyboard.TIME_SIG
                    onClick: keys.toggle(ChordKeyboard.TIME_SIG)
                }
                PhoneKey {
                    objectName: "percentKey"
                    width: row3.unit; label: "%"; enabled: keys.focused
                    active: keys.popover === ChordKeyboard.PERCENT
                    onClick: keys.toggle(ChordKeyboard.PERCENT)
                }
                Repeater {
                    model: ["sus", "add", "alt", "+"]
                    // qmllint disable unqualified
                    delegate: PhoneKey {
                        required property string modelData
                        width: row3.unit; label: modelData; enabled: keys.focused
                        onClick: root.act(() => keys.appendQuality(modelData))
                    }
                    // qmllint enable unqualified
                }
                PhoneKey {
                    objectName: "bassKey"
                    width: row3.unit; label: "/"; enabled: keys.focused
                    active: root.session.bassPending
                    onClick: root.act(() => keys.bassMode())
                }
                PhoneKey {
                    objectName: "backspaceKey"
                    width: row3.unit; label: "⌫"; enabled: keys.focused
                    onClick: root.act(() => keys.backspace())
                }
            }
            WeightRow {
                id: row4
                width: parent.width
                count: 8
                weights: 8.4
                PhoneKey {
                    objectName: "sizeKey"
                    width: row4.unit; label: "S"; enabled: keys.focused; active: keys.small
                    onClick: root.act(() => keys.size())
                }
                PhoneKey {
                    objectName: "spacerKey"
                    width: row4.unit; label: keys.spacerCaption; enabled: keys.focused
                    active: keys.spacerActive
                    onClick: root.act(() => keys.spacer())
                }
                PhoneKey {
                    objectName: "endingsKey"
                    width: row4.unit; label: "1."; enabled: keys.focused; active: keys.endingsActive
                    onClick: keys.toggle(ChordKeyboard.ENDINGS)
                }
                PhoneKey {
                    objectName: "sectionsKey"
                    width: row4.unit; label: "A"; enabled: keys.focused; active: keys.sectionsActive
                    onClick: keys.toggle(ChordKeyboard.SECTIONS)
                }
                PhoneKey {
                    objectName: "marksKey"
                    width: row4.unit; label: "\u{1D10C}"; enabled: keys.focused; active: keys.marksActive
                    onClick: keys.toggle(ChordKeyboard.MARKS)
                }
                PhoneKey {
                    objectName: "leftBarKey"
                    width: row4.unit; label: keys.leftBarCaption; enabled: keys.focused
                    active: keys.leftBarActive
                    onClick: root.act(() => keys.cycleLeftBar())
                }
                PhoneKey {
                    objectName: "rightBarKey"
                    width: row4.unit; label: keys.rightBarCaption; enabled: keys.focused
                    active: keys.rightBarActive
                    onClick: root.act(() => keys.cycleRightBar())
                }
                PhoneKey {
                    objectName: "nextKey"
                    width: row4.unit * 1.4; label: "Next"; filled: true; enabled: keys.focused
                    onClick: root.act(() => keys.next())
                }
            }
        }
    }

    function pick(value) {
        if (keys.pick(value)) root.act(() => {})
    }
}
