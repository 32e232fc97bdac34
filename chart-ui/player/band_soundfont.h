// The band's SoundFont: the full General MIDI bank installed on the system, read from
// its file through a memory mapping, so that only the pages of the instruments played
// are ever read; the small bank compiled in among the program's resources
// (":/pindrake/files/band.sf2") when that file is missing or cannot be read.
//
//   std::shared_ptr<const SoundFont> bank = loadBandSoundFont();  // null only if both fail
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/soundfont/soundfont.h"

namespace pindrake::ui::player {

using BankPtr = std::shared_ptr<const core::soundfont::SoundFont>;
// Reads and parses a bank; runs on a worker thread, null on failure.
using SoundFontLoader = std::function<BankPtr()>;

// The resource path of the compiled-in bank.
inline constexpr const char* BAND_SOUNDFONT_RESOURCE = ":/pindrake/files/band.sf2";

// The bank file the band plays: $PINDRAKE_BAND_BANK when set, else the installed full
// bank (FluidR3_GM.sf2 of the Debian package fluid-soundfont-gm).
std::string bandBankFile();

// The compiled-in bank, parsed; null when the resource is missing or not a SoundFont.
BankPtr loadCompiledInBank();

// The bank of `path`, mapped and parsed. When it cannot be mapped or is not a SoundFont
// it says so in one line on stderr, naming the file, and gives the compiled-in bank.
// Safe to call on any thread.
BankPtr loadBandSoundFont(const std::string& path);

// loadBandSoundFont(bandBankFile()).
BankPtr loadBandSoundFont();

}  // namespace pindrake::ui::player
