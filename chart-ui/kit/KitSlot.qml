import QtQuick

// Hosts an item that belongs to someone else, such as a control's content handed over
// by a kit facade: the item becomes this slot's child, centred in it, or at its
// top-left corner with its width when `fill` is true (and its height too when
// `fillHeight` is).
Item {
    id: slot

    property Item item: null
    property bool fill: false
    property bool fillHeight: false

    function attach() {
        if (!item) return
        item.parent = slot
        if (fill) {
            item.anchors.centerIn = undefined
            item.x = 0
            item.y = 0
            item.width = Qt.binding(() => slot.width)
            if (fillHeight) item.height = Qt.binding(() => slot.height)
        } else {
            item.anchors.centerIn = slot
        }
    }

    // Sizes in whole pixels, so that controls sized by their content sit on the pixel grid.
    implicitWidth: item ? Math.ceil(item.implicitWidth) : 0
    implicitHeight: item ? Math.ceil(item.implicitHeight) : 0
    onItemChanged: attach()
    onFillChanged: attach()
    Component.onCompleted: attach()
}
