/*
 * Turns the user's accent setting into one of eight accents and each accent into a colour. The
 * setting is read as a QVariant, mapped to an accent with BLUE as the fallback, and cached for the
 * process; the colour lookup is a separate step that takes the appearance.
 */
#include "chart-ui/kit/mac_accent.h"

#include <mutex>

#if defined(__APPLE__)
#include <CoreFoundation/CoreFoundation.h>
#endif

namespace pindrake::ui::kit {
namespace {

// The "AppleAccentColor" entry of the user's defaults: an integer, or no value.
QVariant readAccentDefault() {
#if defined(__APPLE__)
  QVariant result;
  // A Copy function hands over ownership, so a non-null value must be released below, whatever its
  // type.
  CFPropertyListRef value =
      CFPreferencesCopyAppValue(CFSTR("AppleAccentColor"), kCFPreferencesCurrentApplication);
  if (value != nullptr) {
    int number = 0;
    // The type is checked before the cast because a preference can hold any property list type. If
    // the check or the conversion fails, the result stays invalid and later maps to BLUE.
    if (CFGetTypeID(value) == CFNumberGetTypeID() &&
        CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberIntType, &number)) {
      result = number;
    }
    CFRelease(value);
  }
  return result;
#else
  return {};
#endif
}

}  // namespace

MacAccent::Value accentFromDefaults(const QVariant& value) {
  // The type is tested first because toInt would also parse text: the string "3" would come out as
  // GREEN instead of BLUE.
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Bool:
      break;
    default:
      return MacAccent::BLUE;
  }
  switch (value.toInt()) {
    case -1: return MacAccent::GRAPHITE;
    case 0: return MacAccent::RED;
    case 1: return MacAccent::ORANGE;
    case 2: return MacAccent::YELLOW;
    case 3: return MacAccent::GREEN;
    case 5: return MacAccent::PURPLE;
    case 6: return MacAccent::PINK;
    default: return MacAccent::BLUE;
  }
}

QColor macAccentColor(MacAccent::Value accent, bool dark) {
  struct Pair {
    QRgb light, dark;
  };
  // Indexed by the enum's value, so the rows must keep the order of MacAccent::Value. BLUE is 5
  // and picks the sixth row, 0xFF0A84FF when dark.
  static constexpr Pair colors[] = {
      {0xFF8C8C8C, 0xFF8C8C8C},  // GRAPHITE
      {0xFFFF3B30, 0xFFFF453A},  // RED
      {0xFFFF9500, 0xFFFF9F0A},  // ORANGE
      {0xFFFFCC00, 0xFFFFD60A},  // YELLOW
      {0xFF28CD41, 0xFF32D74B},  // GREEN
      {0xFF007AFF, 0xFF0A84FF},  // BLUE
      {0xFFAF52DE, 0xFFBF5AF2},  // PURPLE
      {0xFFFF2D55, 0xFFFF375F},  // PINK
  };
  const Pair& pair = colors[accent];
  return QColor::fromRgba(dark ? pair.dark : pair.light);
}

MacAccent::Value MacAccent::system() {
  static std::once_flag once;
  static Value accent = BLUE;
  // Threads that arrive during the first read wait for it. A setting changed later is not seen
  // until the process restarts.
  std::call_once(once, [] { accent = accentFromDefaults(readAccentDefault()); });
  return accent;
}

}  // namespace pindrake::ui::kit
