// Loads a bank file's bytes for `readSf2` and `SoundFont::parse`, which take bytes,
// not paths.
//
//   std::vector<uint8_t> bytes = readBankFile("/usr/share/sounds/sf2/TimGM6mb.sf2");
//   SoundFont bank = SoundFont::parse(bytes);
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace pindrake::core::soundfont {

// The whole file at `path`. Throws std::runtime_error naming the path when it cannot
// be opened or read.
std::vector<uint8_t> readBankFile(const std::filesystem::path& path);

}  // namespace pindrake::core::soundfont
