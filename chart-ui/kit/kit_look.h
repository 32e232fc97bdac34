// The two looks of every kit control: the toolkit's Material Design forms, and the
// program's own macOS-style controls, the look the application runs in.
//
//   if (Kit.look === KitLook.MAC) ...  // in QML
#pragma once

#include <QtCore/QObject>
#include <QtQml/qqmlregistration.h>

namespace pindrake::ui::kit {

class KitLook : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("KitLook is an enumeration")

 public:
  enum Value { MATERIAL, MAC };
  Q_ENUM(Value)
};

// "MATERIAL" or "MAC".
const char* toString(KitLook::Value look);

}  // namespace pindrake::ui::kit
