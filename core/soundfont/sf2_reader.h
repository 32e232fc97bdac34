// Reads the bytes of a SoundFont 2 bank (a RIFF form of type sfbk) into its
// uninterpreted image: the INFO list's INAM, the sdta list's smpl and the nine record
// lists of the pdta list; every other chunk is stepped over unread.
//
//   std::vector<uint8_t> bytes = readBankFile("band.sf2");
//   Sf2File file = readSf2(bytes);
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "core/soundfont/sf2_file.h"

namespace pindrake::core::soundfont {

// The bank held by `bytes`, the complete file. Throws std::invalid_argument with
// "not a RIFF file" or "not an SF2 soundbank (sfbk)" for a file of another kind, and
// for a preset, instrument or bag whose record range runs backwards; throws
// std::out_of_range for any read or record index past the end of the data. Pure: the
// same bytes always give an equal result, and the result shares nothing with them.
Sf2File readSf2(std::span<const uint8_t> bytes);

// The same bank, its `smpl` a view of `bytes` rather than a copy: `owner` keeps the
// bytes valid (a mapped file), and the result keeps `owner` for as long as its points
// live. Everything else is as `readSf2` without an owner.
Sf2File readSf2(std::span<const uint8_t> bytes, std::shared_ptr<const void> owner);

}  // namespace pindrake::core::soundfont
