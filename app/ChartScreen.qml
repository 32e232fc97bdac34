import QtQuick
import QtQuick.Layouts
import Pindrake.Kit
import Pindrake.Chart
import Pindrake.Player
import Pindrake.App

// The main screen: the loaded chart (header, pass badge, grid, form warnings, count-in)
// or the editor, the player panel docked at the right from 900 wide or in a side sheet,
// the screen's keys, and the dialogs through which charts come in.
Item {
    id: root

    property ChartScreenModel model: null
    // The window's start-up, whose intake progress shows over the chart; null for none.
    property Startup startup: null
    property bool dark: false
    property bool nativeChrome: false

    readonly property bool wideLayout: model ? model.wideLayout : false
    readonly property bool panelShown: model ? model.panelShown : false
    readonly property ChartPlayer player: model ? model.player : null
    // The loaded chart view is an unnamed Flickable, whose `grid` qmllint cannot see.
    // qmllint disable type
    readonly property Item chartGrid: chartLoader.item ? chartLoader.item.grid : null
    // qmllint enable type
    readonly property Item chartScroller: chartLoader.item as Item
    readonly property Item screenColumn: column

    // The screen's keys come back whenever the editor goes away or the chart is tapped.
    function takeKeys() { column.forceActiveFocus() }

    // The item that last had the keys outside a message ("Something went wrong",
    // "Unsaved changes"): the screen, the editor's chart or one of its fields, or a field
    // of a dialog. When a message or a dialog goes, it gets them back if it is still
    // shown, else the screen takes them. Asked after the event, once the screen is enabled
    // again.
    property Item keysHolder: null
    function holdsKeys(item: Item): bool {
        for (let p = item; p !== null; p = p.parent) {
            if (p === column) return true
            // A dialog's loader holds the keys only for a moment, as its field goes.
            if (p === libraryLoader || p === openLinkLoader || p === irealLoader) return p !== item
        }
        return false
    }
    // Whether `item` is still on the screen and takes keys: a dialog that went has let go
    // of its items.
    function takesKeys(item: Item): bool {
        for (let p = item; p !== null; p = p.parent) {
            if (p === root) return item.visible && item.enabled
        }
        return false
    }
    function giveKeysBack() {
        const item = keysHolder
        if (item !== null && takesKeys(item)) item.forceActiveFocus()
        else column.forceActiveFocus()
    }
    Timer {
        id: keysBack
        interval: 0
        onTriggered: root.giveKeysBack()
    }
    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() {
            const item = root.Window.activeFocusItem
            if (item !== null && root.holdsKeys(item)) root.keysHolder = item
        }
    }

    // The editor and the dialogs that bring charts in are loaded by address rather than
    // by type, each made with what it shows: their types load when one first opens, not
    // at start-up.
    // A loader closed forgets its address: opened again it would first make the view
    // from it, without what it shows.
    function loadWhenActive(loader: Loader, path: string, properties: var) {
        if (loader.active) loader.setSource("qrc:/qt/qml/Pindrake/" + path + ".qml", properties())
        else loader.source = ""
    }
    Binding {
        target: editorLoader.item
        property: "dark"
        value: root.dark
    }
    Connections {
        target: editorLoader.item
        function onSave() { root.model.saveEdits() }
        function onDone() { root.model.toggleEditor() }
    }
    Connections {
        target: root.model
        function onDialogShownChanged() { if (!root.model.dialogShown) keysBack.restart() }
        function onEditorChanged() { if (!root.model.editing) root.takeKeys() }
    }

    Item {
        id: column
        objectName: "screenColumn"
        anchors.fill: parent
        focus: true
        // Behind a dialog neither the screen nor the editor takes keys; the focus
        // comes back when the dialog goes.
        enabled: root.model === null || !root.model.dialogShown
        Keys.onPressed: (event) => {
            event.accepted = root.model !== null
                && root.model.handleKey(event.nativeScanCode, event.key, event.modifiers)
        }
        Component.onCompleted: forceActiveFocus()

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            // Made only while shown: in the wide layout the player panel carries these tools.
            Loader {
                active: root.model !== null && !root.model.editing && !root.panelShown
                visible: active
                Layout.fillWidth: true
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                Layout.topMargin: 4
                Layout.bottomMargin: 4
                // qmllint disable unqualified
                sourceComponent: RowLayout {
                    objectName: "toolRow"
                    spacing: 0
                    Item { Layout.fillWidth: true }
                    ToolGroup {
                        model: root.model
                    }
                    KitToolbarButton {
                        objectName: "showPlayerTool"
                        glyph: KitGlyph.SHOW_PANEL
                        description: "Show player"
                        onClick: root.model.showPlayer = 1
                    }
                }
                // qmllint enable unqualified
            }

            Loader {
                id: editorLoader
                objectName: "editorLoader"
                active: root.model !== null && root.model.editing
                visible: active
                Layout.fillWidth: true
                Layout.fillHeight: true
                onActiveChanged: root.loadWhenActive(this, "Edit/ChartEditorView",
                                                     () => ({ session: root.model.editor, dark: root.dark }))
            }

            RowLayout {
                objectName: "chartRow"
                visible: root.model !== null && !root.model.editing
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 0

                Item {
                    id: chartArea
                    objectName: "chartArea"
                    Layout.fillWidth: true
                    Layout.fillHeight: true

                    // Made afresh each time the chart view returns, so it starts at the top.
                    Loader {
                        id: chartLoader
                        anchors.fill: parent
                        active: root.model !== null && !root.model.editing
                        sourceComponent: chartView
                    }
                    // The storing of a large opened text, as it goes.
                    Rectangle {
                        objectName: "importProgress"
                        visible: root.startup !== null && root.startup.importText !== ""
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 16
                        width: importLabel.implicitWidth + 24
                        height: importLabel.implicitHeight + 12
                        radius: height / 2
                        color: root.dark ? "#3f3f46" : "#f4f4f5"
                        border.color: root.dark ? "#52525b" : "#d4d4d8"
                        KitText {
                            id: importLabel
                            anchors.centerIn: parent
                            text: root.startup ? root.startup.importText : ""
                            fontSize: 12
                        }
                    }
                    CountInOverlay {
                        anchors.centerIn: parent
                        active: root.player !== null && root.player.countingIn
                        bars: root.player ? root.player.countInBars : 0
                        beatsPerBar: root.player ? root.player.countInBeatsPerBar : 0
                        counted: root.player ? root.player.countInCounted : 0
                    }
                }
                KitDivider {
                    vertical: true
                    visible: dockedPanel.visible
                    Layout.fillHeight: true
                }
                PlayerPanel {
                    id: dockedPanel
                    objectName: "dockedPanel"
                    visible: root.panelShown && root.wideLayout
                    Layout.preferredWidth: root.model ? root.model.playerPanelWidth : 280
                    Layout.fillHeight: true
                    player: root.player
                    nativeChrome: root.nativeChrome
                    PanelTools { model: root.model }
                }
            }
        }
    }

    // qmllint disable unqualified
    Component {
        id: chartView
        Flickable {
            id: scroller
            objectName: "chartScroller"
            readonly property alias grid: grid
            contentWidth: width
            contentHeight: root.model.hasChart ? chartColumn.height : emptyText.height + 48
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            // Brings the playing row (its span within the grid) into view.
            function reveal(top, bottom) {
                const to = root.model.revealOffset(top + grid.y, bottom + grid.y, contentY, height)
                if (to < 0) return
                scrollAnimation.to = Math.min(to, Math.max(0, contentHeight - height))
                scrollAnimation.restart()
            }
            NumberAnimation {
                id: scrollAnimation
                target: scroller
                property: "contentY"
                duration: 180
                easing.type: Easing.OutCubic
            }

            KitText {
                id: emptyText
                objectName: "emptyText"
                visible: !root.model.hasChart
                x: 24
                y: 24
                width: Math.max(0, scroller.width - 48)
                text: "Paste an iReal Pro link to open a chart."
            }
            Column {
                id: chartColumn
                visible: root.model.hasChart
                width: Math.min(scroller.width, 1100)
                x: (scroller.width - width) / 2

                Item {
                    objectName: "headerStrip"
                    width: parent.width
                    height: header.implicitHeight
                    z: 1
                    ChartHeader {
                        id: header
                        width: parent.width
                        title: root.model.title
                        hasStyle: root.model.hasStyle
                        styleName: root.model.styleName
                        composer: root.model.composer
                        compStyle: root.model.compStyle
                        dark: root.dark
                    }
                    PassBadge {
                        objectName: "passBadge"
                        visible: root.player.currentChorus >= 0
                        pass: root.player.currentChorus + 1
                        total: root.player.choruses
                        anchors.right: parent.right
                        anchors.rightMargin: 6
                        z: 2
                    }
                }
                CellChart {
                    id: grid
                    objectName: "chartGrid"
                    width: parent.width
                    musicString: root.model.musicString
                    totalCells: root.model.cellCount
                    playing: root.player.currentCell
                    transposeSemitones: root.player.transpose
                    transposeFlats: root.model.transposeFlats
                    dark: root.dark
                    fitHeight: Math.max(0, scroller.height - y)
                    topInset: y
                    onTapped: (cell) => {
                        root.takeKeys()
                        root.player.playFrom(cell)
                    }
                    onReveal: (top, bottom) => scroller.reveal(top, bottom)
                }
                Item { width: 1; height: 8 }
                KitText {
                    objectName: "partNote"
                    visible: text !== ""
                    x: 16
                    width: parent.width - 32
                    topPadding: 8
                    text: grid.partNote
                    fontSize: 12
                    color: root.dark ? "#a1a1aa" : "#71717a"
                }
                KitText {
                    objectName: "warningsText"
                    visible: text !== ""
                    x: 16
                    width: parent.width - 32
                    topPadding: 16
                    bottomPadding: 16
                    text: root.model.warningsText
                    fontSize: 12
                    color: root.dark ? "#a1a1aa" : "#71717a"
                }
            }
        }
    }
    // qmllint enable unqualified

    Loader {
        objectName: "sideSheet"
        anchors.fill: parent
        active: root.panelShown && !root.wideLayout
        // qmllint disable unqualified
        sourceComponent: KitSideSheet {
            panelWidth: root.model.playerPanelWidth
            onDismiss: root.model.showPlayer = 0
            PlayerPanel {
                objectName: "sheetPanel"
                width: root.model.playerPanelWidth
                height: root.height
                player: root.player
                nativeChrome: root.nativeChrome
                PanelTools { model: root.model }
            }
        }
        // qmllint enable unqualified
    }

    // A message takes the keys while it shows: Escape answers it as "Close" (or "Cancel")
    // does, Tab moves between its buttons, and Space or Return presses the one focused.
    // When it goes, the keys go back to where they were.
    Loader {
        id: unsavedLoader
        objectName: "unsavedDialog"
        anchors.fill: parent
        active: root.model !== null && root.model.editing && root.model.confirmDiscard
        onLoaded: (item as Item).forceActiveFocus()
        onActiveChanged: if (!active) keysBack.restart()
        Keys.onEscapePressed: root.model.keepEditing()
        // qmllint disable unqualified
        sourceComponent: KitDialog {
            title: "Unsaved changes"
            compact: true
            onDismiss: root.model.keepEditing()
            ColumnLayout {
                Layout.fillWidth: true
                Layout.margins: 12
                spacing: 12
                KitText {
                    Layout.fillWidth: true
                    text: "Save the changes to this chart before closing the editor?"
                }
                Row {
                    spacing: 8
                    KitButton {
                        objectName: "cancelButton"
                        kind: KitButtonKind.PLAIN
                        onClick: root.model.keepEditing()
                        KitText { text: "Cancel" }
                    }
                    KitButton {
                        objectName: "dontSaveButton"
                        kind: KitButtonKind.SECONDARY
                        onClick: root.model.discardEdits()
                        KitText { text: "Don't Save" }
                    }
                    KitButton {
                        objectName: "saveButton"
                        kind: KitButtonKind.PRIMARY
                        onClick: root.model.saveAndClose()
                        KitText { text: "Save" }
                    }
                }
            }
        }
        // qmllint enable unqualified
    }

    Loader {
        id: libraryLoader
        objectName: "libraryDialog"
        anchors.fill: parent
        active: root.model !== null && root.model.showLibrary
        onActiveChanged: root.loadWhenActive(this, "Library/LibraryPanelDialog", () => ({ store: root.model.store, currentUrl: root.model.chartUrl }))
    }
    Binding {
        target: libraryLoader.item
        property: "currentUrl"
        value: root.model ? root.model.chartUrl : ""
    }
    Connections {
        target: libraryLoader.item
        function onDismiss() { root.model.showLibrary = false }
        function onOpened(url: string) { root.model.openStored(url) }
    }

    Loader {
        id: openLinkLoader
        objectName: "openLinkDialog"
        anchors.fill: parent
        active: root.model !== null && root.model.showOpenLink
        onActiveChanged: root.loadWhenActive(this, "App/OpenLinkDialog", () => ({ store: root.model.store }))
    }
    Connections {
        target: openLinkLoader.item
        function onDismiss() { root.model.showOpenLink = false }
        function onOpened(url: string, count: int) { root.model.openLinked(url) }
    }

    // The iReal Pro library browser: opening a chart there stores it and loads it.
    Loader {
        id: irealLoader
        objectName: "irealDialog"
        anchors.fill: parent
        active: root.model !== null && root.model.showIRealBrowser
        onActiveChanged: root.loadWhenActive(this, "IReal/IRealLibraryBrowser", () => ({ store: root.model.store }))
    }
    Connections {
        target: irealLoader.item
        function onDismiss() { root.model.showIRealBrowser = false }
        function onOpened(url: string) { root.model.openAndStore(url) }
    }

    Loader {
        id: errorLoader
        objectName: "errorDialog"
        anchors.fill: parent
        active: root.model !== null && root.model.errorText !== ""
        onLoaded: (item as Item).forceActiveFocus()
        onActiveChanged: if (!active) keysBack.restart()
        Keys.onEscapePressed: root.model.clearError()
        // qmllint disable unqualified
        sourceComponent: KitDialog {
            title: "Something went wrong"
            compact: true
            onDismiss: root.model.clearError()
            KitText {
                objectName: "errorText"
                Layout.fillWidth: true
                Layout.margins: 12
                text: root.model.errorText
            }
        }
        // qmllint enable unqualified
    }

    // Declared last, so that it is completed first: the model has the width before the
    // loaders above choose what to make.
    Binding {
        target: root.model
        property: "screenWidth"
        value: root.width
        when: root.model !== null
    }
}
