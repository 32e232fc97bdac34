/*
 * Reads a bank file in one go into a buffer sized beforehand; an empty file yields an empty
 * vector.
 */
#include "core/soundfont/bank_file.h"

#include <fstream>
#include <stdexcept>

namespace pindrake::core::soundfont {

std::vector<uint8_t> readBankFile(const std::filesystem::path& path) {
  // Opening at the end lets tellg() report the file's size, so the position must return to 0
  // before reading.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) throw std::runtime_error("cannot open SoundFont file " + path.string());
  const std::streamoff size = in.tellg();
  if (size < 0) throw std::runtime_error("cannot read SoundFont file " + path.string());
  std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
    throw std::runtime_error("cannot read SoundFont file " + path.string());
  }
  return bytes;
}

}  // namespace pindrake::core::soundfont
