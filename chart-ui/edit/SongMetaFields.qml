import QtQuick
import QtQuick.Layouts
import Pindrake.Kit
import Pindrake.Edit

// The song's header fields: title, composer, style with suggestions, key with the
// major/minor switch, and tempo. Each keystroke goes straight to the session; the
// fields show what the session stored.
ColumnLayout {
    id: root

    property EditorSession session

    spacing: 10

    KitTextField {
        objectName: "titleField"
        Layout.fillWidth: true
        value: root.session.title
        placeholder: "Title"
        onValueChange: (text) => root.session.setTitle(text)
    }
    KitTextField {
        objectName: "composerField"
        Layout.fillWidth: true
        value: root.session.composer
        placeholder: "Composer"
        onValueChange: (text) => root.session.setComposer(text)
    }
    KitComboField {
        objectName: "styleField"
        Layout.fillWidth: true
        value: root.session.style
        placeholder: "Style"
        // A QStringList is a list<string>; Qt 6.4's qmllint takes them for different types.
        suggestions: root.session.styleSuggestions // qmllint disable type
        onValueChange: (text) => root.session.setStyle(text)
        onPick: (text) => root.session.setStyle(text)
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        KitTextField {
            objectName: "keyField"
            Layout.fillWidth: true
            value: root.session.key
            placeholder: "Key"
            onValueChange: (text) => root.session.setKey(text)
        }
        KitSegmented {
            objectName: "modeSwitch"
            options: ["Major", "Minor"]
            selected: root.session.minor ? 1 : 0
            onSelect: (index) => root.session.setMinor(index === 1)
        }
    }
    KitTextField {
        objectName: "tempoField"
        Layout.fillWidth: true
        value: root.session.tempoText
        placeholder: "Tempo (blank: the style's own)"
        onValueChange: (text) => root.session.setTempoText(text)
    }
}
