// A file mapped read-only into memory: its bytes are read from the file's pages as they
// are touched, so a large bank costs only the pages of what is played.
//
//   std::shared_ptr<const MappedFile> file = MappedFile::open("/usr/share/sounds/sf2/FluidR3_GM.sf2");
//   SoundFont bank = SoundFont::parse(file->bytes(), file);  // the bank keeps the mapping
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

namespace pindrake::core::soundfont {

class MappedFile {
 public:
  // The whole file at `path`, mapped. Throws std::runtime_error naming the path and the
  // reason when it cannot be opened or mapped. An empty file maps to no bytes.
  static std::shared_ptr<const MappedFile> open(const std::filesystem::path& path);

  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  std::span<const uint8_t> bytes() const { return {data_, size_}; }

 private:
  MappedFile(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  const uint8_t* data_;
  std::size_t size_;
};

}  // namespace pindrake::core::soundfont
