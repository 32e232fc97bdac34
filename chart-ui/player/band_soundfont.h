// The band SoundFont among the program's resources (":/pindrake/files/band.sf2"), read
// and parsed off the main thread at the first play.
//
//   std::shared_ptr<const SoundFont> bank = loadBandSoundFont();  // null on any failure
#pragma once

#include <functional>
#include <memory>

#include "core/soundfont/soundfont.h"

namespace pindrake::ui::player {

using BankPtr = std::shared_ptr<const core::soundfont::SoundFont>;
// Reads and parses a bank; runs on a worker thread, null on failure.
using SoundFontLoader = std::function<BankPtr()>;

// The resource path of the band SoundFont.
inline constexpr const char* BAND_SOUNDFONT_RESOURCE = ":/pindrake/files/band.sf2";

// Reads the band SoundFont resource and parses it; any failure (the resource missing,
// unreadable, or not a SoundFont) gives null. Safe to call on any thread.
BankPtr loadBandSoundFont();

}  // namespace pindrake::ui::player
