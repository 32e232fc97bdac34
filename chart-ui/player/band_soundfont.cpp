#include "chart-ui/player/band_soundfont.h"

#include <QtCore/QFile>

#include <exception>
#include <span>

namespace pindrake::ui::player {

BankPtr loadBandSoundFont() {
  QFile file(QString::fromLatin1(BAND_SOUNDFONT_RESOURCE));
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  const QByteArray bytes = file.readAll();
  try {
    return std::make_shared<const core::soundfont::SoundFont>(core::soundfont::SoundFont::parse(
        std::span(reinterpret_cast<const uint8_t*>(bytes.constData()),
                  static_cast<std::size_t>(bytes.size()))));
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace pindrake::ui::player
