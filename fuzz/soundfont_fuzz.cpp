// Any bytes through the SoundFont reader and the bank model, then every zone lookup
// the note renderer makes: the only outcomes allowed are a bank or one of the
// reader's two errors; nothing may crash, hang or touch memory it does not own.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

#include "core/soundfont/sf2_reader.h"
#include "core/soundfont/soundfont.h"

using namespace pindrake::core::soundfont;

namespace {

// Touches every point a zone's window and loop may read.
int64_t touch(const Zone& z) {
  const auto& data = z.sample->data;
  if (z.start > z.end || z.end > static_cast<int32_t>(data.size()) || z.loopStart > z.loopEnd ||
      z.loopEnd > static_cast<int32_t>(data.size()) || z.start < 0 || z.loopStart < 0) {
    __builtin_trap();
  }
  int64_t sum = 0;
  if (z.end > z.start)
    sum += data[static_cast<std::size_t>(z.start)] + data[static_cast<std::size_t>(z.end - 1)];
  if (z.loopEnd > z.loopStart) sum += data[static_cast<std::size_t>(z.loopEnd - 1)];
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  try {
    const Sf2File file = readSf2(bytes);
    const SoundFont bank = SoundFont::parse(bytes);
    if (bank.presets.size() != file.presets.size()) __builtin_trap();
    volatile int64_t sink = 0;
    for (const Preset& p : bank.presets) {
      if (bank.preset(p.bank, p.program) == nullptr) __builtin_trap();
      for (const Zone& z : p.zones) sink = sink + touch(z);
      for (int32_t key : {0, 40, 60, 127, 255})
        sink = sink + static_cast<int64_t>(p.zonesFor(key, 64).size());
    }
  } catch (const std::invalid_argument&) {
  } catch (const std::out_of_range&) {
  }
  return 0;
}
