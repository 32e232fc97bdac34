import QtQuick
import QtQuick.Layouts
import Pindrake.Kit

// The compact editor's top bar: Save, help, the title, song info and Done.
RowLayout {
    id: root

    property string title
    property bool dirty: false
    signal save()
    signal done()
    signal info()

    spacing: 6

    Item { implicitWidth: 2 }
    KitButton {
        objectName: "phoneSave"
        enabled: root.dirty
        onClick: root.save()
        KitText { text: "Save" }
    }
    RoundIconButton { label: "?" }
    KitText {
        Layout.fillWidth: true
        text: root.title
        style: Kit.type.title
        maxLines: 1
        elide: Text.ElideRight
    }
    RoundIconButton { objectName: "infoButton"; label: "ⓘ"; onClick: root.info() }
    RoundIconButton { objectName: "phoneDone"; label: "✓"; emphasized: true; onClick: root.done() }
    Item { implicitWidth: 2 }
}
