/*
 * Loads the band's sound bank from a file, falling back to the one compiled into the program.
 * Failures end in a null pointer instead of a parse exception, so callers must check the result.
 */
#include "chart-ui/player/band_soundfont.h"

#include <QtCore/QFile>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <span>

#include "core/soundfont/mapped_file.h"

namespace pindrake::ui::player {

using core::soundfont::MappedFile;
using core::soundfont::SoundFont;

std::string bandBankFile() {
  // An empty variable counts as unset, so the built-in path applies.
  if (const char* env = std::getenv("PINDRAKE_BAND_BANK"); env && *env) return env;
  return PINDRAKE_BAND_BANK_FILE;
}

BankPtr loadCompiledInBank() {
  QFile file(QString::fromLatin1(BAND_SOUNDFONT_RESOURCE));
  // No message here: null is the only sign that the resource could not be opened.
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  const QByteArray bytes = file.readAll();
  try {
    return std::make_shared<const SoundFont>(
        SoundFont::parse(std::span(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                   static_cast<std::size_t>(bytes.size()))));
  } catch (const std::exception&) {
    return nullptr;
  }
}

// A failure to map or parse the file is reported on stderr, then the compiled-in bank is tried,
// which can itself be null.
BankPtr loadBandSoundFont(const std::string& path) {
  try {
    const std::shared_ptr<const MappedFile> file = MappedFile::open(path);
    // The bank keeps the mapping: its samples are read from the file's pages.
    return std::make_shared<const SoundFont>(SoundFont::parse(file->bytes(), file));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Pindrake: the band bank %s could not be read (%s); playing the built-in bank\n",
                 path.c_str(), e.what());
  }
  return loadCompiledInBank();
}

BankPtr loadBandSoundFont() { return loadBandSoundFont(bandBankFile()); }

}  // namespace pindrake::ui::player
