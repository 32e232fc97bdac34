// The emphasis of a kit push button: PRIMARY an accent face, SECONDARY (the default) a
// plain face with a bezel, PLAIN no face of its own, only hover and pressed tints.
//
//   KitButton { kind: KitButtonKind.PRIMARY; onClick: save() }  // in QML
#pragma once

#include <QtCore/QObject>
#include <QtQml/qqmlregistration.h>

namespace pindrake::ui::kit {

class KitButtonKind : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("KitButtonKind is an enumeration")

 public:
  enum Value { PRIMARY, SECONDARY, PLAIN };
  Q_ENUM(Value)
};

}  // namespace pindrake::ui::kit
