import QtQuick
import QtQuick.Layouts
import Pindrake.Kit
import Pindrake.IReal

// An import button with what its import shows beside it: nothing before the first run,
// the progress while one runs, then the result sentence, or the failure's message. The
// button is disabled while `available` is false and while its import runs; a click on
// the enabled button calls `click`.
RowLayout {
    id: root

    property string label
    property bool available: true
    property ImportTask task: null
    signal click()

    spacing: 8

    KitButton {
        objectName: "importButton"
        enabled: root.available && root.task !== null && !root.task.running
        onClick: root.click()
        KitText { text: root.label }
    }
    KitText {
        objectName: "importStatus"
        visible: text !== ""
        text: root.task ? root.task.statusText : ""
        style: root.Kit.type.caption
        color: root.task && root.task.failed ? root.Kit.macPalette.error : root.Kit.contentColor
    }
}
