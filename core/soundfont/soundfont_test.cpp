/*
 * Checks how SoundFont bytes become a bank: which zones survive, how generators of the preset and
 * instrument levels combine, and how lookups and errors behave. The tests describe a bank as an
 * Sf2File, mostly through presetZone, instZone and fileOf. Then parse writes it out as bytes and
 * reads those back, so the reader and the model are exercised together. zoneWith shortens that
 * path for tests about a single zone. Each test builds its own input, so they share no state and
 * can run in any order.
 */
#include "core/soundfont/soundfont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>

#include "testing/sf2_writer.h"

namespace pindrake::core::soundfont {
namespace {

using testing::rangeGen;

// SoundFont generator numbers. The first two close a zone's list and point to what it plays; the
// tables below write the other generators as bare numbers and explain them in the case name.
constexpr int32_t INSTRUMENT = 41;
constexpr int32_t SAMPLE_ID = 53;
constexpr int32_t KEY_RANGE = 43;
constexpr int32_t VEL_RANGE = 44;

// Adds no terminal generator, and that is what makes the first zone of a list global. The same
// zone in a later place is ignored.
Sf2Zone zone(std::vector<Sf2Gen> generators) { return {std::move(generators), {}}; }

// `generators` closed by the terminal generator `terminal` = `index`.
Sf2Zone zoneOf(std::vector<Sf2Gen> generators, int32_t terminal, int32_t index) {
  // The terminal goes last because it ends the zone's list. The cast limits usable indexes to
  // 32767; the tests need only 0 and 1.
  generators.push_back({terminal, static_cast<int16_t>(index)});
  return zone(std::move(generators));
}

Sf2Zone presetZone(std::vector<Sf2Gen> generators, int32_t instrument = 0) {
  return zoneOf(std::move(generators), INSTRUMENT, instrument);
}

Sf2Zone instZone(std::vector<Sf2Gen> generators, int32_t sample = 0) {
  return zoneOf(std::move(generators), SAMPLE_ID, sample);
}

// Each point holds its own index, so a window's data shows which part of the pool it was cut from.
// Values wrap past 32767, which matters only to the 40000-point case, and that one reads no data.
std::vector<int16_t> ramp(int32_t n) {
  std::vector<int16_t> points(static_cast<std::size_t>(n));
  for (int32_t i = 0; i < n; ++i) points[static_cast<std::size_t>(i)] = static_cast<int16_t>(i);
  return points;
}

// A file of one preset (bank 0, program 0) over one instrument, with one sample
// header covering a pool of `points` points (pitch 60, correction 0, 44100 Hz).
Sf2File fileOf(std::vector<Sf2Zone> presetZones, std::vector<Sf2Zone> instZones,
               int32_t points = 1000) {
  Sf2File f;
  f.bankName = "Fixture";
  f.smpl = ramp(points);
  f.samples = {{"S", 0, points, 0, points, 44100, 60, 0, 0, 1}};
  f.instruments = {{"I", std::move(instZones)}};
  // The first two numbers are the program and then the bank, the reverse of the argument order of
  // SoundFont::preset.
  f.presets = {{"P", 0, 0, 0, 0, 0, std::move(presetZones)}};
  return f;
}

// The written bytes are gone once this returns, while the tests go on reading sample data from the
// bank, so the bank must not depend on them.
SoundFont parse(const Sf2File& f) { return SoundFont::parse(testing::writeSf2(f)); }

// The reference points into `bank`. With a temporary bank, copy what is needed within the same
// statement, as the callers with zonesOf(parse(f)) do.
const std::vector<Zone>& zonesOf(const SoundFont& bank) { return bank.presets.at(0).zones; }

// The one zone of a one-preset, one-instrument-zone bank with the given generators.
std::optional<Zone> zoneWith(std::vector<Sf2Gen> presetGens, std::vector<Sf2Gen> instGens,
                             int32_t points = 1000) {
  const SoundFont bank =
      parse(fileOf({presetZone(std::move(presetGens))}, {instZone(std::move(instGens))}, points));
  const auto& zones = zonesOf(bank);
  // A dropped zone is a valid outcome here, which EmptyRangesDropTheZone relies on, so it is
  // returned and not reported as a failure.
  if (zones.empty()) return std::nullopt;
  // ASSERT_EQ would not compile here, since it needs a function returning void. The zone is
  // returned by value because `bank` ends with this call; its shared sample pointer keeps the
  // sample alive.
  EXPECT_EQ(zones.size(), 1u);
  return zones[0];
}

TEST(SoundFontModel, ZoneWithoutGeneratorsTakesTheDefaults) {
  const auto z = zoneWith({}, {});
  ASSERT_TRUE(z);
  EXPECT_EQ(z->sample->data, ramp(1000));
  EXPECT_EQ(z->sample->name, "S");
  EXPECT_EQ(z->loopMode, LoopMode::NONE);
  // Exact zero is expected for the times too: their default of -12000 means no time at all, not
  // 2^-10 seconds.
  for (double v :
       {z->attenuation, z->delay, z->attack, z->hold, z->decay, z->sustain, z->release}) {
    EXPECT_EQ(v, 0.0);
  }
  EXPECT_EQ(std::vector<int32_t>({z->keyLo, z->keyHi, z->velLo, z->velHi}),
            std::vector<int32_t>({0, 127, 0, 127}));
  // The end points are exclusive, so 1000 points give an end of 1000, unlike the key and velocity
  // ranges, whose high ends are included.
  EXPECT_EQ(std::vector<int32_t>({z->start, z->end, z->loopStart, z->loopEnd}),
            std::vector<int32_t>({0, 1000, 0, 1000}));
  EXPECT_EQ(z->rootKey, 60);
  EXPECT_EQ(z->tuneCents, 0);
  EXPECT_EQ(z->scaleTuning, 100);
  EXPECT_EQ(z->pan, 0);
  EXPECT_EQ(z->exclusiveClass, 0);
}

struct GenCase {
  const char* name;
  std::vector<Sf2Gen> preset;  // preset-zone generators
  std::vector<Sf2Gen> inst;    // instrument-zone generators
  // Reads the field under test as a double, so one table can hold integers, times and the loop
  // mode.
  std::function<double(const Zone&)> field;
  double expected;
  // Length of the sample pool; a case raises it when an offset would otherwise be cut to the
  // sample.
  int32_t points = 1000;
};

double keyLo(const Zone& z) { return z.keyLo; }
double keyHi(const Zone& z) { return z.keyHi; }
double velHi(const Zone& z) { return z.velHi; }
double start(const Zone& z) { return z.start; }
double end(const Zone& z) { return z.end; }
double loopStart(const Zone& z) { return z.loopStart; }
double loopEnd(const Zone& z) { return z.loopEnd; }
double rootKey(const Zone& z) { return z.rootKey; }
double tune(const Zone& z) { return z.tuneCents; }
double scale(const Zone& z) { return z.scaleTuning; }
double pan(const Zone& z) { return z.pan; }
double attack(const Zone& z) { return z.attack; }
double release(const Zone& z) { return z.release; }
double attenuation(const Zone& z) { return z.attenuation; }
double sustain(const Zone& z) { return z.sustain; }
double exclusive(const Zone& z) { return z.exclusiveClass; }
// The table compares the enum's number: 0 is NONE and 2 is UNTIL_RELEASE, so sampleModes 3 is
// expected to give 2.
double loopMode(const Zone& z) { return static_cast<double>(z.loopMode); }

// Most values add across the levels, ranges intersect, and some generators count only in the
// instrument. Coarse offsets are steps of 32768 points: 32768 - 10 gives a start of 32758, and
// 1000 - 32768 + 32000 gives an end of 232. Generator 51 counts in steps of 100 cents, so (2 - 1)
// * 100 - 10 is 90. Times add before conversion: release has -12000 + 1200 = -10800, and 2^(-10800
// / 1200) = 2^-9 = 0.001953125 seconds.
TEST(SoundFontModel, GeneratorsResolveOverBothLevels) {
  // Clamping runs in order: the end is held between the start and the sample's length, and the
  // loop end is not let below the loop start. With start 500 and end 1000 - 800 = 200, the end
  // becomes 500. Range bytes must be read as unsigned, or 255 would turn into -1 and empty the
  // range.
  const GenCase cases[] = {
      {"key ranges intersect",
       {rangeGen(KEY_RANGE, 36, 60)},
       {rangeGen(KEY_RANGE, 48, 72)},
       keyLo,
       48},
      {"key ranges intersect (high end)",
       {rangeGen(KEY_RANGE, 36, 60)},
       {rangeGen(KEY_RANGE, 48, 72)},
       keyHi,
       60},
      {"range bytes unsigned at both levels",
       {rangeGen(KEY_RANGE, 0, 255)},
       {rangeGen(KEY_RANGE, 0, 255)},
       keyHi,
       255},
      {"one level's default caps the range", {}, {rangeGen(KEY_RANGE, 0, 255)}, keyHi, 127},
      {"velocity ranges intersect",
       {rangeGen(VEL_RANGE, 0, 100)},
       {rangeGen(VEL_RANGE, 10, 127)},
       velHi,
       100},
      {"second record of a generator ignored", {}, {{51, 1}, {51, 5}}, tune, 100},
      {"coarse start offset", {}, {{4, 1}, {0, -10}}, start, 32758, 40000},
      {"coarse start offset clamped to the sample", {}, {{4, 1}, {0, -10}}, start, 1000},
      {"negative start offset clamped to 0", {}, {{0, -10}}, start, 0},
      {"end offset -100", {}, {{1, -100}}, end, 900},
      {"positive end offset cut to the sample", {}, {{1, 100}}, end, 1000},
      {"end offset below the start clamped to it", {}, {{0, 500}, {1, -800}}, end, 500},
      {"coarse end offset", {}, {{12, -1}, {1, 32000}}, end, 232, 1000},
      {"loop start offset", {}, {{2, 10}, {45, 0}}, loopStart, 10},
      {"loop end offset", {}, {{3, -10}}, loopEnd, 990},
      {"loop end below the loop start", {}, {{2, 600}, {3, -500}}, loopEnd, 600},
      {"coarse loop offsets", {}, {{50, -1}, {3, 1}}, loopEnd, 0},
      {"offsets are instrument-only", {{0, 10}, {1, -10}}, {}, end, 1000},
      {"overridingRootKey", {}, {{58, 72}}, rootKey, 72},
      {"overridingRootKey 0 is a root key", {}, {{58, 0}}, rootKey, 0},
      {"negative overridingRootKey falls back", {}, {{58, -1}}, rootKey, 60},
      {"root key is instrument-only", {{58, 72}}, {}, rootKey, 60},
      {"tuning of both levels", {{51, -1}}, {{51, 2}, {52, -10}}, tune, 90},
      {"fine tune of the preset level", {{52, 7}}, {}, tune, 7},
      {"scaleTuning sums over the instrument default", {{56, 10}}, {}, scale, 110},
      {"scaleTuning 0", {}, {{56, 0}}, scale, 0},
      {"pan sums", {{17, -100}}, {{17, 250}}, pan, 150},
      {"attenuation sums, not clamped", {{48, 1000}}, {{48, 900}}, attenuation, 1900},
      {"sustain sums", {{37, 100}}, {{37, 200}}, sustain, 300},
      {"attack -12000 is no time", {}, {{34, -12000}}, attack, 0},
      {"attack -11999", {}, {{34, -11999}}, attack, std::pow(2.0, -11999 / 1200.0)},
      {"attack 0 is one second", {}, {{34, 0}}, attack, 1},
      {"attack 1200 is two seconds", {}, {{34, 1200}}, attack, 2},
      {"preset time adds to the instrument default", {{38, 1200}}, {}, release, 0.001953125},
      {"both levels' times add", {{38, 600}}, {{38, 600}}, release, 2},
      {"sampleModes 1", {}, {{54, 1}}, loopMode, 1},
      {"sampleModes 3", {}, {{54, 3}}, loopMode, 2},
      {"sampleModes 2", {}, {{54, 2}}, loopMode, 0},
      {"sampleModes is instrument-only", {{54, 1}}, {}, loopMode, 0},
      {"exclusiveClass", {}, {{57, 7}}, exclusive, 7},
      {"exclusiveClass is unsigned", {}, {{57, -1}}, exclusive, 65535},
      {"exclusiveClass is instrument-only", {{57, 7}}, {}, exclusive, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto z = zoneWith(c.preset, c.inst, c.points);
    // Must be fatal, as the next line dereferences the optional. A missing zone therefore also
    // skips the remaining cases.
    ASSERT_TRUE(z);
    // The comparison is exact, so the model's time conversion has to agree with std::pow to the
    // last bit.
    EXPECT_EQ(c.field(*z), c.expected);
  }
}

TEST(SoundFontModel, EmptyRangesDropTheZone) {
  // The intersection runs from 50 to 40, so no key is left.
  EXPECT_FALSE(zoneWith({rangeGen(KEY_RANGE, 0, 40)}, {rangeGen(KEY_RANGE, 50, 127)}));
  EXPECT_FALSE(zoneWith({}, {rangeGen(VEL_RANGE, 100, 90)}));
  // The ranges share just key 50, which is enough because both ends are included.
  EXPECT_TRUE(zoneWith({rangeGen(KEY_RANGE, 40, 50)}, {rangeGen(KEY_RANGE, 50, 127)}));
}

// The sample header's correction is added once on top of both levels: 100 * (2 - 1) - 10 + 5 = 95.
TEST(SoundFontModel, TuningSumsBothLevelsAndThePitchCorrection) {
  Sf2File f = fileOf({presetZone({{51, -1}})}, {instZone({{51, 2}, {52, -10}})});
  f.samples[0].pitchCorrection = 5;
  EXPECT_EQ(zonesOf(parse(f)).at(0).tuneCents, 95);
}

TEST(SoundFontModel, PresetGlobalZoneReachesEveryZoneButNotInstrumentOnlyGenerators) {
  // Having no instrument, this first zone supplies defaults and yields no zone itself. Its last
  // four generators count only in instruments and must leave no trace. Its attack of 12000 cancels
  // the instrument default of -12000, giving 2^0 = 1 second.
  const Sf2Zone global = zone({rangeGen(KEY_RANGE, 40, 90),
                               {51, 1},
                               {48, 30},
                               {34, 12000},
                               {0, 10},
                               {58, 70},
                               {54, 1},
                               {57, 3}});
  const SoundFont bank = parse(fileOf({global, presetZone({}), presetZone({{48, 5}})},
                                      {instZone({rangeGen(KEY_RANGE, 30, 60)})}));
  const auto& zones = zonesOf(bank);
  ASSERT_EQ(zones.size(), 2u);
  for (const Zone& z : zones) {
    EXPECT_EQ(z.keyLo, 40);
    EXPECT_EQ(z.keyHi, 60);
    EXPECT_EQ(z.tuneCents, 100);
    EXPECT_EQ(z.attack, 1.0);
    EXPECT_EQ(z.start, 0);
    EXPECT_EQ(z.rootKey, 60);
    EXPECT_EQ(z.loopMode, LoopMode::NONE);
    EXPECT_EQ(z.exclusiveClass, 0);
  }
  // The preset zone's own record wins over the global one.
  EXPECT_EQ(zones[0].attenuation, 30);
  // A local record replaces the global one within a level: 5, not 30 + 5.
  EXPECT_EQ(zones[1].attenuation, 5);
}

// The generators ignored in a preset's global zone do work here, and a zone's own root key of 80
// replaces the global 50.
TEST(SoundFontModel, InstrumentGlobalZoneReachesEveryZone) {
  const SoundFont bank = parse(fileOf({presetZone({})}, {zone({{58, 50}, {0, 4}, {54, 3}, {57, 2}}),
                                                         instZone({}), instZone({{58, 80}})}));
  const auto& zones = zonesOf(bank);
  ASSERT_EQ(zones.size(), 2u);
  EXPECT_EQ(zones[0].rootKey, 50);
  EXPECT_EQ(zones[1].rootKey, 80);
  for (const Zone& z : zones) {
    EXPECT_EQ(z.start, 4);
    EXPECT_EQ(z.loopMode, LoopMode::UNTIL_RELEASE);
    EXPECT_EQ(z.exclusiveClass, 2);
  }
}

TEST(SoundFontModel, UnplayableZonesAreDroppedAndThePresetKept) {
  // fileOf makes one instrument and one sample, so index 1 is out of range in either list. The
  // "later" cases put such an unplayable zone first, so any zone found could come only from the
  // one without a terminal.
  const struct {
    const char* name;
    std::vector<Sf2Zone> presetZones;
    std::vector<Sf2Zone> instZones;
  } cases[] = {
      {"only zone lacks the instrument generator: it is global",
       {zone({{48, 10}})},
       {instZone({})}},
      {"instrument index beyond the instruments", {presetZone({}, 1)}, {instZone({})}},
      {"a later preset zone without an instrument",
       {presetZone({{48, 1}}, 1), zone({})},
       {instZone({})}},
      {"only instrument zone lacks a sample: it is global", {presetZone({})}, {zone({{48, 1}})}},
      {"a later instrument zone without a sample",
       {presetZone({})},
       {instZone({}, 1), zone({{48, 1}})}},
      {"sample index beyond the headers", {presetZone({})}, {instZone({}, 1)}},
      {"no zones at all", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SoundFont bank = parse(fileOf(c.presetZones, c.instZones));
    ASSERT_EQ(bank.presets.size(), 1u);
    EXPECT_EQ(bank.presets[0].name, "P");
    EXPECT_TRUE(bank.presets[0].zones.empty());
  }
}

TEST(SoundFontModel, SampleWindowsComeFromTheHeaderClampedIntoThePool) {
  // Loop points are taken relative to the stored start and then clamped to the window. For the
  // start of -2, the window becomes points 0 to 3, the loop start is 0 + 2 = 2, and the loop end 2
  // + 2 = 4 is cut to 3.
  const struct {
    const char* name;
    Sf2SampleHeader header;
    std::vector<int16_t> data;
    int32_t loopStart, loopEnd;
  } cases[] = {
      {"inside the pool",
       {"S", 10, 20, 12, 18, 44100, 60, 0, 0, 1},
       {10, 11, 12, 13, 14, 15, 16, 17, 18, 19},
       2,
       8},
      {"end beyond the pool",
       {"S", 95, 200, 96, 300, 44100, 60, 0, 0, 1},
       {95, 96, 97, 98, 99},
       1,
       5},
      // Loop points stay relative to the start as stored.
      {"start before the pool", {"S", -2, 3, 0, 2, 44100, 60, 0, 0, 1}, {0, 1, 2}, 2, 3},
      {"end before start", {"S", 50, 40, 45, 48, 44100, 60, 0, 0, 1}, {}, 0, 0},
      {"start beyond the pool", {"S", 500, 600, 500, 600, 44100, 60, 0, 0, 1}, {}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sf2File f = fileOf({presetZone({})}, {instZone({})}, 100);
    f.samples = {c.header};
    const Zone z = zonesOf(parse(f)).at(0);
    EXPECT_EQ(z.sample->data, c.data);
    // Zone positions count from the sample's own first point, not from the pool's, so the start is
    // 0 even when the header says 95.
    EXPECT_EQ(z.start, 0);
    EXPECT_EQ(z.end, static_cast<int32_t>(c.data.size()));
    EXPECT_EQ(z.loopStart, c.loopStart);
    EXPECT_EQ(z.loopEnd, c.loopEnd);
  }
}

TEST(SoundFontModel, ZonesKeepFileOrderAndShareTheirSamples) {
  Sf2File f = fileOf({}, {}, 100);
  f.samples = {{"A", 0, 50, 0, 50, 44100, 60, 0, 0, 1},
               {"B", 50, 100, 50, 100, 22050, 72, 0, 0, 1}};
  f.instruments = {
      {"I0",
       {instZone({rangeGen(KEY_RANGE, 0, 59)}, 0), instZone({rangeGen(KEY_RANGE, 60, 127)}, 1)}},
      {"I1", {instZone({}, 1)}}};
  // P0 names instrument 1 before 0, so the expected order B, A, B shows that zones follow the
  // preset's list first and each instrument's list within it.
  f.presets = {{"P0", 0, 0, 0, 0, 0, {presetZone({}, 1), presetZone({}, 0)}},
               {"P1", 1, 0, 0, 0, 0, {presetZone({}, 1)}}};
  const SoundFont bank = parse(f);
  ASSERT_EQ(bank.presets.size(), 2u);
  const auto& z0 = bank.presets[0].zones;
  ASSERT_EQ(z0.size(), 3u);
  EXPECT_EQ(z0[0].sample->name, "B");
  EXPECT_EQ(z0[1].sample->name, "A");
  EXPECT_EQ(z0[2].sample->name, "B");
  // Compares addresses: zones using the same header share one sample object, across instruments
  // and across presets.
  EXPECT_EQ(z0[0].sample.get(), z0[2].sample.get());
  EXPECT_EQ(z0[0].sample.get(), bank.presets[1].zones.at(0).sample.get());
  EXPECT_EQ(bank.presets[1].program, 1);
}

TEST(SoundFontModel, PresetLookupTakesTheFirstMatch) {
  Sf2File f = fileOf({}, {});
  f.presets = {
      {"Kit A", 0, 128, 0, 0, 0, {}}, {"Kit B", 0, 128, 0, 0, 0, {}}, {"Piano", 0, 0, 0, 0, 0, {}}};
  const SoundFont bank = parse(f);
  ASSERT_NE(bank.preset(128, 0), nullptr);
  EXPECT_EQ(bank.preset(128, 0)->name, "Kit A");
  // The result points at the bank's own preset, so it is usable only while the bank lives.
  EXPECT_EQ(bank.preset(128, 0), &bank.presets[0]);
  EXPECT_EQ(bank.preset(0, 0)->name, "Piano");
  EXPECT_EQ(bank.preset(0, 1), nullptr);
  EXPECT_EQ(bank.name, "Fixture");
}

TEST(SoundFontModel, ZonesForIncludesBothEnds) {
  const SoundFont bank = parse(fileOf(
      {presetZone({})}, {instZone({rangeGen(KEY_RANGE, 60, 64), rangeGen(VEL_RANGE, 1, 100)}),
                         instZone({rangeGen(KEY_RANGE, 64, 70)})}));
  const Preset& p = bank.presets.at(0);
  // Key 64 lies in both zones. Velocities 0 and 101 fall just outside the first zone's 1 to 100,
  // leaving only the second, which takes any velocity from 0 to 127.
  const struct {
    int32_t key, velocity;
    std::size_t count;
  } cases[] = {{59, 50, 0}, {60, 50, 1}, {64, 50, 2},  {64, 101, 1},
               {64, 0, 1},  {64, 1, 2},  {70, 127, 1}, {71, 50, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.key) + "/" + std::to_string(c.velocity));
    EXPECT_EQ(p.zonesFor(c.key, c.velocity).size(), c.count);
  }
  EXPECT_EQ(p.zonesFor(64, 50), p.zones);
}

TEST(SoundFontModel, ParsePassesReaderErrorsThrough) {
  try {
    SoundFont::parse(testing::riff("WAVE", {}));
    // Without this, a parse that throws nothing would let the test pass.
    ADD_FAILURE() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "not an SF2 soundbank (sfbk)");
  }
  // Two bytes are too few for a RIFF header, so the reader runs out of data before it can judge
  // the format.
  EXPECT_THROW(SoundFont::parse(testing::Bytes{'R', 'I'}), std::out_of_range);
}

TEST(SoundFontModel, SameBytesGiveAnEqualBank) {
  const Sf2File f = fileOf({presetZone({{48, 10}})}, {instZone({{54, 1}})});
  // The two banks come from separate parses and hold separate samples, so equality has to compare
  // sample contents, not pointers.
  EXPECT_EQ(parse(f), parse(f));
  Sf2File other = f;
  std::vector<int16_t> points(other.smpl.begin(), other.smpl.end());
  // Point 5 held 5 from the ramp. Headers and zones stay the same, so only the sample data can
  // make the banks differ.
  points[5] = 99;
  other.smpl = points;
  EXPECT_NE(parse(f), parse(other));
}

}  // namespace
}  // namespace pindrake::core::soundfont
