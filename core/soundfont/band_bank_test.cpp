// The program's band bank, TimGM6mb, as the build copied it among its resources.
#include "testing/band_bank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/soundfont/sf2_reader.h"
#include "core/soundfont/soundfont.h"

namespace pindrake::core::soundfont {
namespace {

using pindrake::testing::bandBankBytes;

// Parses the bank on the first call and keeps it for the whole run, so the tests share one
// instance and pointers to its presets and zones stay valid.
const SoundFont& bandBank() {
  static const SoundFont bank = SoundFont::parse(bandBankBytes());
  return bank;
}

// Assembles a little-endian integer, lowest byte first. Each byte is widened to 32 unsigned bits
// before shifting, because a plain uint8_t would be promoted to signed int. Reading with at()
// turns an index past the end into std::out_of_range.
uint32_t u32At(const std::vector<uint8_t>& b, std::size_t at) {
  return static_cast<uint32_t>(b.at(at)) | (static_cast<uint32_t>(b.at(at + 1)) << 8) |
         (static_cast<uint32_t>(b.at(at + 2)) << 16) | (static_cast<uint32_t>(b.at(at + 3)) << 24);
}

// The major version of the INFO list's ifil sub-chunk; SF3 banks (compressed
// samples) say 3.
int ifilMajor(const std::vector<uint8_t>& b) {
  // Starts at 12 to skip the RIFF tag, its size and the form type. The condition ensures that a
  // whole 8-byte chunk header is present before it is read.
  for (std::size_t pos = 12; pos + 8 <= b.size();) {
    const std::string tag(b.begin() + static_cast<std::ptrdiff_t>(pos),
                          b.begin() + static_cast<std::ptrdiff_t>(pos + 4));
    const uint32_t size = u32At(b, pos + 4);
    if (tag == "LIST" && std::string(b.begin() + static_cast<std::ptrdiff_t>(pos + 8),
                                     b.begin() + static_cast<std::ptrdiff_t>(pos + 12)) == "INFO") {
      // A LIST body opens with its 4-byte type, so the first sub-chunk starts at pos + 12. The
      // body ends at pos + 8 + size, as the size does not count the header.
      for (std::size_t sub = pos + 12; sub + 8 <= pos + 8 + size;) {
        const uint32_t subSize = u32At(b, sub + 4);
        if (std::string(b.begin() + static_cast<std::ptrdiff_t>(sub),
                        b.begin() + static_cast<std::ptrdiff_t>(sub + 4)) == "ifil") {
          // The version is two little-endian 16-bit words, major first; only the first is read.
          return b.at(sub + 8) | (b.at(sub + 9) << 8);
        }
        // RIFF pads odd-sized chunks to an even length without counting the pad byte: a size of 5
        // advances by 8 + 5 + 1 = 14.
        sub += 8 + subSize + subSize % 2;
      }
    }
    pos += 8 + size + size % 2;
  }
  // Without an ifil sub-chunk the result is 0, which the test below rejects, since it expects 2.
  return 0;
}

TEST(BandBank, IsAnUncompressedSoundFont2Bank) {
  EXPECT_EQ(ifilMajor(bandBankBytes()), 2);
  const Sf2File file = readSf2(bandBankBytes());
  EXPECT_FALSE(file.smpl.empty());
  // The raw reader and the full parse must agree on the number of presets, so the parse may not
  // silently drop or add one.
  EXPECT_EQ(file.presets.size(), bandBank().presets.size());
  EXPECT_FALSE(bandBank().name.empty());
}

TEST(BandBank, HoldsEveryGeneralMidiProgramAndTheThreeKits) {
  const SoundFont& bank = bandBank();
  for (int32_t program = 0; program < 128; ++program) {
    SCOPED_TRACE(program);
    const Preset* p = bank.preset(0, program);
    // ASSERT stops the test on a missing preset, because the next line dereferences the pointer.
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->zones.empty());
  }
  const struct {
    int32_t bank, program;
    const char* name;
  } named[] = {{0, 0, "Piano 1"},        {0, 24, "Nylon Guitar"}, {0, 26, "Jazz Guitar"},
               {0, 32, "Acoustic Bass"}, {128, 0, "Standard"},    {128, 32, "Jazz"},
               {128, 40, "Brush"}};
  for (const auto& n : named) {
    SCOPED_TRACE(n.name);
    const Preset* p = bank.preset(n.bank, n.program);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->name, n.name);
  }
}

// States what a zone needs for playback: a non-empty range within its sample's points, with end
// allowed to equal the point count, and ordered key and velocity ranges. An empty loop is accepted
// only when looping is off.
void expectPlayable(const Zone& z) {
  // Converted to a signed type so that it compares with the zone's signed positions without mixing
  // signs.
  const auto n = static_cast<int32_t>(z.sample->data.size());
  EXPECT_GT(z.sample->sampleRate, 0);
  EXPECT_LE(0, z.start);
  EXPECT_LT(z.start, z.end);
  EXPECT_LE(z.end, n);
  EXPECT_LE(0, z.loopStart);
  EXPECT_LE(z.loopStart, z.loopEnd);
  EXPECT_LE(z.loopEnd, n);
  if (z.loopMode != LoopMode::NONE) {
    EXPECT_LT(z.loopStart, z.loopEnd);
  }
  EXPECT_LE(z.keyLo, z.keyHi);
  EXPECT_LE(z.velLo, z.velHi);
  for (double v : {z.attenuation, z.delay, z.attack, z.hold, z.decay, z.sustain, z.release}) {
    // Checked separately because positive infinity would satisfy the v >= 0.0 test.
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_GE(v, 0.0);
  }
}

TEST(BandBank, EveryZoneLiesInsideItsSample) {
  for (const Preset& p : bandBank().presets) {
    SCOPED_TRACE(p.name);
    for (const Zone& z : p.zones) expectPlayable(z);
  }
}

TEST(BandBank, TheBandsPresetsAnswerEveryKeyTheyCover) {
  const struct {
    int32_t bank, program;
    int32_t keyLo, keyHi;  // the keys every velocity finds a zone for
  } presets[] = {{0, 0, 0, 108},   {0, 24, 0, 108},   {0, 26, 0, 108},  {0, 32, 0, 108},
                 {128, 0, 27, 87}, {128, 32, 27, 87}, {128, 40, 27, 87}};
  for (const auto& ps : presets) {
    const Preset* p = bandBank().preset(ps.bank, ps.program);
    ASSERT_NE(p, nullptr);
    for (int32_t key = 0; key < 128; ++key) {
      for (int32_t velocity : {1, 64, 127}) {
        SCOPED_TRACE(p->name + " key " + std::to_string(key) + " velocity " +
                     std::to_string(velocity));
        const std::vector<Zone> zones = p->zonesFor(key, velocity);
        // Compares in both directions: keys inside the range must find a zone, and keys outside it
        // must find none. For the kits, key 27 has to answer at all three velocities and key 26 at
        // none.
        EXPECT_EQ(!zones.empty(), ps.keyLo <= key && key <= ps.keyHi);
        for (const Zone& z : zones) expectPlayable(z);
      }
    }
  }
}

}  // namespace
}  // namespace pindrake::core::soundfont
