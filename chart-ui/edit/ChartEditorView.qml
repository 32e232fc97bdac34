import QtQuick
import QtQuick.Layouts
import Pindrake.Kit
import Pindrake.Chart
import Pindrake.Edit

// The chart editor: the session's chart in the grid, with hardware keys, taps and
// drags on it, and Undo, Redo, Save and Done. From 760 wide a toolbar and the side
// panel stand beside the chart; narrower, a small top bar, the on-screen chord
// keyboard under the chart and a "Song" dialog for the header.
Item {
    id: root

    property EditorSession session
    property bool dark: false
    property bool openQualities: false
    signal save()
    signal done()

    readonly property bool compact: width < 760
    readonly property Item chart: chart
    readonly property Item chartSlot: chartSlot
    property bool chartPlaced: false
    property bool showSongInfo: false

    // Dispatches through `f`, then gives the keyboard focus back to the chart.
    function act(f) {
        f()
        chartSlot.forceActiveFocus()
    }

    onCompactChanged: showSongInfo = false
    onChartPlacedChanged: if (chartPlaced) chartSlot.forceActiveFocus()

    Connections {
        target: root.session
        function onSaveRequested() { root.save() }
    }

    EditorKeyRouter {
        session: root.session
        chart: chartSlot
        chordField: panelLoader.item ? (panelLoader.item as EditorPanel).chordField : null
        textField: panelLoader.item ? (panelLoader.item as EditorPanel).textField : null
        alternate: panelLoader.item ? (panelLoader.item as EditorPanel).alternate : false
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            objectName: "toolbar"
            visible: !root.compact
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            Layout.topMargin: 4
            Layout.bottomMargin: 4
            spacing: 4
            KitText {
                objectName: "toolbarTitle"
                Layout.fillWidth: true
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                text: root.session.shownTitle
                style: Kit.type.title
                maxLines: 1
                elide: Text.ElideRight
            }
            KitButton {
                objectName: "undoButton"
                kind: KitButtonKind.PLAIN
                enabled: root.session.canUndo
                onClick: root.act(() => root.session.undo())
                KitText { text: "Undo" }
            }
            KitButton {
                objectName: "redoButton"
                kind: KitButtonKind.PLAIN
                enabled: root.session.canRedo
                onClick: root.act(() => root.session.redo())
                KitText { text: "Redo" }
            }
            KitButton {
                objectName: "saveButton"
                enabled: root.session.dirty
                onClick: root.save()
                KitText { text: "Save" }
            }
            KitButton {
                objectName: "doneButton"
                kind: KitButtonKind.PRIMARY
                onClick: root.done()
                KitText { text: "Done" }
            }
        }
        PhoneTopBar {
            objectName: "phoneTopBar"
            visible: root.compact
            Layout.fillWidth: true
            Layout.topMargin: 6
            Layout.bottomMargin: 6
            title: root.session.shownTitle
            dirty: root.session.dirty
            onSave: root.save()
            onDone: root.done()
            onInfo: root.showSongInfo = true
        }
        KitDivider { Layout.fillWidth: true }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            Flickable {
                id: chartArea
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                contentWidth: width
                contentHeight: chartSlot.height
                boundsBehavior: Flickable.StopAtBounds

                Item {
                    id: chartSlot
                    objectName: "chartSlot"
                    width: chartArea.width
                    height: chart.height + 24 + (partNote.visible ? partNote.height : 0)
                    focus: true
                    activeFocusOnTab: true
                    Component.onCompleted: root.chartPlaced = true

                    CellChart {
                        id: chart
                        y: 12
                        width: parent.width
                        height: implicitHeight
                        dark: root.dark
                        musicString: root.session.musicString
                        focusCell: root.session.focusCell
                        selectionFirst: root.session.selectionFirst
                        selectionLast: root.session.selectionLast
                        onTapped: (cell) => root.act(() => root.session.tap(cell))
                        onSelected: (anchor, cell) => root.act(() => root.session.dragSelect(anchor, cell))
                    }
                    KitText {
                        id: partNote
                        objectName: "partNote"
                        visible: text !== ""
                        x: 16
                        y: chart.y + chart.height + 8
                        width: parent.width - 32
                        text: chart.partNote
                        fontSize: 12
                        color: root.dark ? "#a1a1aa" : "#71717a"
                    }
                }
            }
            KitDivider {
                visible: !root.compact
                vertical: true
                Layout.fillHeight: true
            }
            Flickable {
                id: panelArea
                visible: !root.compact
                Layout.preferredWidth: 380
                Layout.fillHeight: true
                clip: true
                contentWidth: width
                contentHeight: panelLoader.height + 16
                boundsBehavior: Flickable.StopAtBounds
                Loader {
                    id: panelLoader
                    x: 12
                    y: 8
                    width: panelArea.width - 24
                    active: !root.compact
                    // Qt 6.4's Loader cannot create components bound to their file (pragma
                    // ComponentBehavior: Bound); without it, Qt 6.4's qmllint reports each use
                    // of the file's ids inside a component as unqualified access.
                    // qmllint disable unqualified
                    sourceComponent: EditorPanel {
                        session: root.session
                        onActed: chartSlot.forceActiveFocus()
                    }
                    // qmllint enable unqualified
                }
            }
        }

        Loader {
            id: keyboardLoader
            Layout.fillWidth: true
            active: root.compact
            visible: active
            // qmllint disable unqualified
            sourceComponent: PhoneEditorKeyboard {
                session: root.session
                onActed: chartSlot.forceActiveFocus()
                openQualities: root.openQualities
            }
            // qmllint enable unqualified
        }
    }

    KitDialog {
        objectName: "songDialog"
        visible: root.compact && root.showSongInfo
        title: "Song"
        compact: true
        onDismiss: root.showSongInfo = false
        SongMetaFields {
            Layout.fillWidth: true
            session: root.session
        }
    }
}
