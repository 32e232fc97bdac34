// Any bytes through the SoundFont reader and the bank model, then the zone lookups
// and the sample voice the note renderer runs on the bank. The bank is parsed as the
// program parses its mapped file, its samples read in place: the only outcomes allowed
// are a bank or one of the reader's two errors; nothing may crash, hang or touch
// memory it does not own.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

#include "core/play/sound/note_source.h"
#include "core/play/sound/sample_renderer.h"
#include "core/soundfont/sf2_reader.h"
#include "core/soundfont/soundfont.h"

using namespace pindrake::core;
using namespace pindrake::core::soundfont;

namespace {

// A low output rate keeps each render short; every rule of the voice still runs.
constexpr double RATE = 2000;

void checkWindow(const Zone& z) {
  const auto n = static_cast<int32_t>(z.sample->data.size());
  if (z.start < 0 || z.start > z.end || z.end > n || z.loopStart < 0 || z.loopStart > z.loopEnd ||
      z.loopEnd > n || z.keyLo > z.keyHi || z.velLo > z.velHi) {
    __builtin_trap();
  }
}

void checkSound(const std::vector<float>& out) {
  if (out.empty()) __builtin_trap();
  for (float v : out) {
    if (!std::isfinite(v)) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  try {
    const Sf2File file = readSf2(bytes);
    const auto held = std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end());
    const auto bank = std::make_shared<const SoundFont>(SoundFont::parse(*held, held));
    if (bank->presets.size() != file.presets.size()) __builtin_trap();
    std::size_t rendered = 0;
    for (const Preset& p : bank->presets) {
      if (bank->preset(p.bank, p.program) == nullptr) __builtin_trap();
      for (const Zone& z : p.zones) checkWindow(z);
      for (int32_t key : {0, 60, 127, 255}) {
        const std::vector<Zone> zones = p.zonesFor(key, 100);
        if (zones.empty() || rendered++ >= 8) continue;
        checkSound(play::sound::SampleRenderer::render(zones, key, 100, 0.05, RATE, 1.0f));
      }
    }
    play::sound::NoteSource source;
    source.setSoundFont(bank);
    source.setStyle("Ballad");
    source.resolveKit();
    for (play::Part part : {play::Part::PIANO, play::Part::BASS, play::Part::DRUMS}) {
      checkSound(source.note(part, 41, 100, 0.05, RATE, 1.0f));
    }
  } catch (const std::invalid_argument&) {
  } catch (const std::out_of_range&) {
  }
  return 0;
}
