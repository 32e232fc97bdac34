/*
 * Turns the uninterpreted Sf2File into the playable SoundFont. parse reads the image and hands it
 * to BankBuilder, which separates global zones from the others, pairs each preset zone with the
 * zones of the instrument it names, and merges each pair into one Zone. A Level answers generator
 * lookups for one side of the pair, local zone before global; the helpers then intersect ranges,
 * add amounts or convert units. Samples are created on first use and shared between zones through
 * the builder's cache. The rest is comparison, text output and lookup on the finished bank.
 */
#include "core/soundfont/soundfont.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "core/chart/record_text.h"
#include "core/soundfont/sf2_reader.h"

namespace pindrake::core::soundfont {
namespace {

// Generator numbers of the SoundFont 2 standard that playback honours.
enum Gen : int32_t {
  // Compared with Sf2Gen::oper as stored, so a wrong number here would silently read another
  // generator. The address offsets form fine and coarse pairs, 0 with 4, 1 with 12, 2 with 45 and
  // 3 with 50, which Level::offset joins.
  START_ADDRS_OFFSET = 0,
  END_ADDRS_OFFSET = 1,
  STARTLOOP_ADDRS_OFFSET = 2,
  ENDLOOP_ADDRS_OFFSET = 3,
  START_ADDRS_COARSE_OFFSET = 4,
  END_ADDRS_COARSE_OFFSET = 12,
  PAN = 17,
  DELAY_VOL_ENV = 33,
  ATTACK_VOL_ENV = 34,
  HOLD_VOL_ENV = 35,
  DECAY_VOL_ENV = 36,
  SUSTAIN_VOL_ENV = 37,
  RELEASE_VOL_ENV = 38,
  INSTRUMENT = 41,
  KEY_RANGE = 43,
  VEL_RANGE = 44,
  STARTLOOP_ADDRS_COARSE_OFFSET = 45,
  INITIAL_ATTENUATION = 48,
  ENDLOOP_ADDRS_COARSE_OFFSET = 50,
  COARSE_TUNE = 51,
  FINE_TUNE = 52,
  SAMPLE_ID = 53,
  SAMPLE_MODES = 54,
  SCALE_TUNING = 56,
  EXCLUSIVE_CLASS = 57,
  OVERRIDING_ROOT_KEY = 58,
};

constexpr int64_t COARSE_POINTS = 32768;
// Both the default of a time generator and the limit at or below which seconds() returns exactly
// 0.
constexpr int32_t NO_TIME_TIMECENTS = -12000;

// The global zone (or null) and the other zones: the first zone is global when it
// lacks the terminal generator, even when it is the only zone.
std::pair<const Sf2Zone*, std::span<const Sf2Zone>> splitGlobal(const std::vector<Sf2Zone>& zones,
                                                                int32_t terminal) {
  // front() needs at least one zone. The results point into `zones`, so that vector must stay
  // alive and unchanged while they are used.
  if (zones.empty()) return {nullptr, {}};
  const auto& first = zones.front().generators;
  const bool global =
      std::none_of(first.begin(), first.end(), [&](const Sf2Gen& g) { return g.oper == terminal; });
  if (!global) return {nullptr, std::span<const Sf2Zone>(zones)};
  return {&zones.front(), std::span<const Sf2Zone>(zones).subspan(1)};
}

// The amount of the zone's first record of generator `oper`; later ones never count.
std::optional<int16_t> gen(const Sf2Zone* zone, int32_t oper) {
  // Lets callers pass the null global zone that splitGlobal returns when there is none.
  if (!zone) return std::nullopt;
  for (const Sf2Gen& g : zone->generators) {
    if (g.oper == oper) return g.amount;
  }
  return std::nullopt;
}

// Indices and packed ranges use all 16 bits, so the sign has to go before widening: -1 becomes
// 65535.
int32_t unsignedWord(int16_t amount) { return static_cast<uint16_t>(amount); }

// One level of a zone: its own records win over those of its global zone.
struct Level {
  const Sf2Zone* zone;
  const Sf2Zone* global;

  std::optional<int16_t> word(int32_t oper) const {
    // Tests whether a record is present, not its value, so an explicit 0 in the zone hides a
    // non-zero amount in the global zone.
    if (auto v = gen(zone, oper)) return v;
    return gen(global, oper);
  }
  // value_or yields the optional's int16_t, so a fallback has to fit in 16 bits; -12000, -1, 0 and
  // 100, used below, do.
  int32_t value(int32_t oper, int32_t fallback) const { return word(oper).value_or(fallback); }
  // Fine + coarse × 32768 sample points.
  int64_t offset(int32_t fine, int32_t coarse) const {
    return value(fine, 0) + static_cast<int64_t>(value(coarse, 0)) * COARSE_POINTS;
  }
};

// Both ends are included, and lo > hi means that the range is empty.
struct Range {
  int32_t lo;
  int32_t hi;
};

Range rangeOf(const Level& level, int32_t oper) {
  const auto word = level.word(oper);
  if (!word) return {0, 127};
  const int32_t w = unsignedWord(*word);
  // Low end in the low byte, high end in the high byte: 0x3C30 gives 48 to 60. With a signed word
  // the shift would turn a high end above 127 negative.
  return {w & 0xFF, w >> 8};
}

// The intersection of both levels' ranges; either level's default is 0 to 127.
Range mergedRange(const Level& instrument, const Level& preset, int32_t oper) {
  const Range i = rangeOf(instrument, oper);
  const Range p = rangeOf(preset, oper);
  // 40 to 80 and 60 to 100 give 60 to 80. Ranges that do not meet give lo > hi, for example 0 to
  // 40 and 60 to 127 give 60 to 40, and buildZone drops such a zone.
  return {std::max(i.lo, p.lo), std::min(i.hi, p.hi)};
}

// Takes 64-bit input so that offsets are added before anything is narrowed. lo must not exceed hi,
// as std::clamp requires.
int32_t clampTo(int64_t v, int64_t lo, int64_t hi) {
  return static_cast<int32_t>(std::clamp(v, lo, hi));
}

// A generator's instrument value (or `instDefault`) plus its preset value (or 0).
int32_t summed(const Level& instrument, const Level& preset, int32_t oper, int32_t instDefault) {
  return instrument.value(oper, instDefault) + preset.value(oper, 0);
}

// Seconds of a volume-envelope stage from both levels' timecents.
double seconds(const Level& instrument, const Level& preset, int32_t oper) {
  // Adding timecents multiplies times: 0 is 1 second, and a preset amount of 1200 doubles it. If
  // the instrument sets nothing, that preset amount gives -10800, or 2^-9 seconds.
  const int32_t t = summed(instrument, preset, oper, NO_TIME_TIMECENTS);
  if (t < NO_TIME_TIMECENTS + 1) return 0.0;
  return std::pow(2.0, t / 1200.0);
}

LoopMode loopModeOf(const Level& instrument) {
  // Read from the instrument level alone; every stored value other than 1 and 3 means no loop.
  switch (unsignedWord(instrument.word(SAMPLE_MODES).value_or(0))) {
    case 1: return LoopMode::CONTINUOUS;
    case 3: return LoopMode::UNTIL_RELEASE;
    default: return LoopMode::NONE;
  }
}

class BankBuilder {
 public:
  // The cache gets its full size here and is never resized, so the references sampleFor returns
  // stay valid. `file` is held by reference and must outlive the builder.
  explicit BankBuilder(const Sf2File& file) : file_(file), samples_(file.samples.size()) {}

  SoundFont build() {
    // Split once, because several preset zones may name the same instrument. Instruments without
    // zones get an entry too, which keeps positions equal to the file's instrument indices.
    std::vector<std::pair<const Sf2Zone*, std::span<const Sf2Zone>>> instruments;
    instruments.reserve(file_.instruments.size());
    for (const Sf2Instrument& inst : file_.instruments) {
      instruments.push_back(splitGlobal(inst.zones, SAMPLE_ID));
    }
    SoundFont bank;
    bank.name = file_.bankName;
    bank.presets.reserve(file_.presets.size());
    for (const Sf2Preset& p : file_.presets) {
      bank.presets.push_back({p.name, p.bank, p.preset, presetZones(p, instruments)});
    }
    return bank;
  }

 private:
  std::vector<Zone> presetZones(
      const Sf2Preset& p,
      const std::vector<std::pair<const Sf2Zone*, std::span<const Sf2Zone>>>& instruments) {
    const auto [presetGlobal, presetZoneList] = splitGlobal(p.zones, INSTRUMENT);
    std::vector<Zone> zones;
    for (const Sf2Zone& pz : presetZoneList) {
      const auto index = gen(&pz, INSTRUMENT);
      // Only the first zone can be global; a later one without an instrument is skipped and lends
      // its values to nobody.
      if (!index) continue;
      const auto i = static_cast<std::size_t>(unsignedWord(*index));
      if (i >= instruments.size()) continue;
      const auto& [instGlobal, instZones] = instruments[i];
      // Each usable pair gives its own Zone, so two preset zones naming a three-zone instrument
      // yield up to six.
      for (const Sf2Zone& iz : instZones) {
        if (auto zone = buildZone(Level{&iz, instGlobal}, Level{&pz, presetGlobal})) {
          zones.push_back(std::move(*zone));
        }
      }
    }
    return zones;
  }

  std::optional<Zone> buildZone(const Level& inst, const Level& preset) {
    const auto sampleIndex = gen(inst.zone, SAMPLE_ID);
    if (!sampleIndex) return std::nullopt;
    const Range key = mergedRange(inst, preset, KEY_RANGE);
    if (key.lo > key.hi) return std::nullopt;
    const Range vel = mergedRange(inst, preset, VEL_RANGE);
    if (vel.lo > vel.hi) return std::nullopt;
    const auto headerIndex = static_cast<std::size_t>(unsignedWord(*sampleIndex));
    // Has to come before sampleFor, which indexes its cache unchecked. The range tests above come
    // first as well, so a dropped zone creates no sample.
    if (headerIndex >= file_.samples.size()) return std::nullopt;
    const Sf2SampleHeader& header = file_.samples[headerIndex];
    const std::shared_ptr<const Sample>& sample = sampleFor(headerIndex);

    Zone z;
    z.sample = sample;
    z.loopMode = loopModeOf(inst);
    z.attenuation = summed(inst, preset, INITIAL_ATTENUATION, 0);
    z.delay = seconds(inst, preset, DELAY_VOL_ENV);
    z.attack = seconds(inst, preset, ATTACK_VOL_ENV);
    z.hold = seconds(inst, preset, HOLD_VOL_ENV);
    z.decay = seconds(inst, preset, DECAY_VOL_ENV);
    z.sustain = summed(inst, preset, SUSTAIN_VOL_ENV, 0);
    z.release = seconds(inst, preset, RELEASE_VOL_ENV);
    z.keyLo = key.lo;
    z.keyHi = key.hi;
    z.velLo = vel.lo;
    z.velHi = vel.hi;
    // Loop points are relative to the header's start as stored, before clamping.
    const int64_t n = static_cast<int64_t>(sample->data.size());
    // The header counts loop points from the start of the bank's data, a Zone from the start of
    // its sample: with a start of 1000, a loop from 1010 to 1090 becomes 10 to 90.
    const int64_t base = header.startOffset;
    z.start = clampTo(inst.offset(START_ADDRS_OFFSET, START_ADDRS_COARSE_OFFSET), 0, n);
    // Counted from the sample's end, so -10 on 100 points gives 90. z.start must be set first
    // because it is the lower bound here; z.loopStart and z.loopEnd depend on each other in the
    // same way.
    z.end = clampTo(n + inst.offset(END_ADDRS_OFFSET, END_ADDRS_COARSE_OFFSET), z.start, n);
    z.loopStart = clampTo(header.startLoop - base +
                              inst.offset(STARTLOOP_ADDRS_OFFSET, STARTLOOP_ADDRS_COARSE_OFFSET),
                          0, n);
    z.loopEnd = clampTo(
        header.endLoop - base + inst.offset(ENDLOOP_ADDRS_OFFSET, ENDLOOP_ADDRS_COARSE_OFFSET),
        z.loopStart, n);
    const int32_t root = inst.value(OVERRIDING_ROOT_KEY, -1);
    // -1 stands for "not set", so a stored negative key also falls back to the sample's own pitch.
    z.rootKey = root >= 0 ? root : sample->originalPitch;
    // Coarse tuning counts semitones: coarse 2, fine -30 and a correction of 5 give 200 - 30 + 5 =
    // 175 cents.
    z.tuneCents = summed(inst, preset, COARSE_TUNE, 0) * 100 + summed(inst, preset, FINE_TUNE, 0) +
                  sample->pitchCorrection;
    z.scaleTuning = summed(inst, preset, SCALE_TUNING, 100);
    z.pan = summed(inst, preset, PAN, 0);
    z.exclusiveClass = unsignedWord(inst.word(EXCLUSIVE_CLASS).value_or(0));
    return z;
  }

  // The sample of header `index`, made on first use: the header's points, its start and
  // end clamped into the bank's sample data, sharing that data.
  const std::shared_ptr<const Sample>& sampleFor(std::size_t index) {
    std::shared_ptr<const Sample>& slot = samples_[index];
    if (slot) return slot;
    const Sf2SampleHeader& h = file_.samples[index];
    const int64_t total = static_cast<int64_t>(file_.smpl.size());
    const int64_t a = std::clamp<int64_t>(h.startOffset, 0, total);
    // Using `a` as the lower bound makes a header whose end lies before its start an empty sample.
    // With 8 points in the bank, 6 to 20 becomes 6 to 8, and 6 to 2 becomes 6 to 6.
    const int64_t b = std::clamp<int64_t>(h.endOffset, a, total);
    slot = std::make_shared<const Sample>(
        Sample{h.name, file_.smpl.slice(static_cast<std::size_t>(a), static_cast<std::size_t>(b)),
               h.sampleRate, h.originalPitch, h.pitchCorrection});
    return slot;
  }

  const Sf2File& file_;
  std::vector<std::shared_ptr<const Sample>> samples_;  // by sample-header index
};

}  // namespace

std::string_view toString(LoopMode value) {
  switch (value) {
    case LoopMode::NONE: return "NONE";
    case LoopMode::CONTINUOUS: return "CONTINUOUS";
    case LoopMode::UNTIL_RELEASE: return "UNTIL_RELEASE";
  }
  // Reached only by a value outside the three enumerators. With no default label above, compilers
  // can warn when a new enumerator is not handled.
  return "NONE";
}

std::string Sample::toString() const {
  return RecordText("Sample")
      .field("name", name)
      .field("data", data)
      .field("sampleRate", sampleRate)
      .field("originalPitch", originalPitch)
      .field("pitchCorrection", pitchCorrection)
      .str();
}

bool Zone::operator==(const Zone& o) const {
  // Comparing the shared pointers alone would make two separate parses of one file unequal. The
  // same address settles it quickly, otherwise both must be non-null and equal in content. A field
  // added to Zone must be added to this list by hand.
  const bool sameSample = sample == o.sample || (sample && o.sample && *sample == *o.sample);
  return sameSample && loopMode == o.loopMode && attenuation == o.attenuation && delay == o.delay &&
         attack == o.attack && hold == o.hold && decay == o.decay && sustain == o.sustain &&
         release == o.release && keyLo == o.keyLo && keyHi == o.keyHi && velLo == o.velLo &&
         velHi == o.velHi && start == o.start && end == o.end && loopStart == o.loopStart &&
         loopEnd == o.loopEnd && rootKey == o.rootKey && tuneCents == o.tuneCents &&
         scaleTuning == o.scaleTuning && pan == o.pan && exclusiveClass == o.exclusiveClass;
}

std::string Zone::toString() const {
  RecordText t("Zone");
  // A Zone not made by BankBuilder may hold no sample, so the pointer is tested before it is
  // dereferenced.
  if (sample) {
    t.field("sample", *sample);
  } else {
    t.field("sample", "null");
  }
  return t.field("loopMode", loopMode)
      .field("attenuation", attenuation)
      .field("delay", delay)
      .field("attack", attack)
      .field("hold", hold)
      .field("decay", decay)
      .field("sustain", sustain)
      .field("release", release)
      .field("keyLo", keyLo)
      .field("keyHi", keyHi)
      .field("velLo", velLo)
      .field("velHi", velHi)
      .field("start", start)
      .field("end", end)
      .field("loopStart", loopStart)
      .field("loopEnd", loopEnd)
      .field("rootKey", rootKey)
      .field("tuneCents", tuneCents)
      .field("scaleTuning", scaleTuning)
      .field("pan", pan)
      .field("exclusiveClass", exclusiveClass)
      .str();
}

std::string Preset::toString() const {
  return RecordText("Preset")
      .field("name", name)
      .field("bank", bank)
      .field("program", program)
      .field("zones", zones)
      .str();
}

std::vector<Zone> Preset::zonesFor(int32_t key, int32_t velocity) const {
  std::vector<Zone> out;
  for (const Zone& z : zones) {
    if (z.keyLo <= key && key <= z.keyHi && z.velLo <= velocity && velocity <= z.velHi) {
      // Copies the zone's values, while the sample behind its shared_ptr stays shared. Overlapping
      // ranges can add several zones for one note.
      out.push_back(z);
    }
  }
  return out;
}

std::string SoundFont::toString() const {
  return RecordText("SoundFont").field("name", name).field("presets", presets).str();
}

SoundFont SoundFont::parse(std::span<const uint8_t> bytes) {
  // The image has to live through build(), because the builder keeps pointers into its zones. The
  // finished bank holds copied names and values, and samples that share the point data.
  const Sf2File file = readSf2(bytes);
  return BankBuilder(file).build();
}

SoundFont SoundFont::parse(std::span<const uint8_t> bytes, std::shared_ptr<const void> owner) {
  const Sf2File file = readSf2(bytes, std::move(owner));
  return BankBuilder(file).build();
}

const Preset* SoundFont::preset(int32_t bank, int32_t program) const {
  for (const Preset& p : presets) {
    // Both numbers must match exactly, with no fallback to another bank. A later preset with the
    // same pair stays in `presets` but is not found here.
    if (p.bank == bank && p.program == program) return &p;
  }
  return nullptr;
}

std::ostream& operator<<(std::ostream& os, LoopMode v) { return os << toString(v); }
std::ostream& operator<<(std::ostream& os, const Sample& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const Zone& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const Preset& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const SoundFont& v) { return os << v.toString(); }

}  // namespace pindrake::core::soundfont
