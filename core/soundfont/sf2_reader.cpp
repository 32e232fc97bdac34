#include "core/soundfont/sf2_reader.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/soundfont/internal/byte_reader.h"

namespace pindrake::core::soundfont {
namespace {

using internal::ByteReader;

// The pdta records as stored, before the terminal records are dropped and the bags
// are resolved into zones.
struct RawPreset {
  std::string name;
  int32_t preset;
  int32_t bank;
  int32_t bagIndex;  // first bag of the preset in the preset bag list
  int32_t library;
  int32_t genre;
  int32_t morphology;
};

struct RawBag {
  int32_t genIndex;  // first generator of the bag
  int32_t modIndex;  // first modulator of the bag
};

struct RawInst {
  std::string name;
  int32_t bagIndex;
};

constexpr uint64_t NAME_BYTES = 20;

RawPreset readPreset(ByteReader& r) {
  RawPreset p;
  p.name = r.cstr(NAME_BYTES);
  p.preset = r.u16();
  p.bank = r.u16();
  p.bagIndex = r.u16();
  p.library = r.i32();
  p.genre = r.i32();
  p.morphology = r.i32();
  return p;
}

RawBag readBag(ByteReader& r) {
  const int32_t gen = r.u16();
  const int32_t mod = r.u16();
  return {gen, mod};
}

Sf2Mod readMod(ByteReader& r) {
  Sf2Mod m;
  m.srcOper = r.u16();
  m.destOper = r.u16();
  m.amount = r.i16();
  m.amtSrcOper = r.u16();
  m.transOper = r.u16();
  return m;
}

Sf2Gen readGen(ByteReader& r) {
  const int32_t oper = r.u16();
  const int16_t amount = r.i16();
  return {oper, amount};
}

RawInst readInst(ByteReader& r) {
  RawInst i;
  i.name = r.cstr(NAME_BYTES);
  i.bagIndex = r.u16();
  return i;
}

Sf2SampleHeader readSample(ByteReader& r) {
  Sf2SampleHeader s;
  s.name = r.cstr(NAME_BYTES);
  s.startOffset = r.i32();
  s.endOffset = r.i32();
  s.startLoop = r.i32();
  s.endLoop = r.i32();
  s.sampleRate = r.i32();
  s.originalPitch = r.u8();
  s.pitchCorrection = static_cast<int8_t>(r.u8());
  s.sampleLink = r.u16();
  s.sampleType = r.u16();
  return s;
}

// Appends the whole records of a sub-chunk of `size` bytes to `out`; the bytes after
// the last whole record are skipped. Fails before reading when the records run past
// the array.
template <typename T, typename ReadOne>
void readRecords(ByteReader& r, uint32_t size, uint64_t recordSize, std::vector<T>& out,
                 ReadOne readOne) {
  const uint64_t count = size / recordSize;
  r.require(count * recordSize);
  out.reserve(out.size() + count);
  for (uint64_t i = 0; i < count; ++i) out.push_back(readOne(r));
}

struct RawBank {
  std::shared_ptr<const void> owner;  // keeps the bytes for a view of the sample points
  std::string bankName = "Untitled";
  SamplePoints smpl;
  std::vector<RawPreset> presets;
  std::vector<RawBag> presetBags;
  std::vector<Sf2Mod> presetMods;
  std::vector<Sf2Gen> presetGens;
  std::vector<RawInst> instruments;
  std::vector<RawBag> instrumentBags;
  std::vector<Sf2Mod> instrumentMods;
  std::vector<Sf2Gen> instrumentGens;
  std::vector<Sf2SampleHeader> samples;  // with the terminal record
};

void readPdtaChunk(ByteReader& r, std::string_view tag, uint32_t size, RawBank& bank) {
  if (tag == "phdr") {
    readRecords(r, size, 38, bank.presets, readPreset);
  } else if (tag == "pbag") {
    readRecords(r, size, 4, bank.presetBags, readBag);
  } else if (tag == "pmod") {
    readRecords(r, size, 10, bank.presetMods, readMod);
  } else if (tag == "pgen") {
    readRecords(r, size, 4, bank.presetGens, readGen);
  } else if (tag == "inst") {
    readRecords(r, size, 22, bank.instruments, readInst);
  } else if (tag == "ibag") {
    readRecords(r, size, 4, bank.instrumentBags, readBag);
  } else if (tag == "imod") {
    readRecords(r, size, 10, bank.instrumentMods, readMod);
  } else if (tag == "igen") {
    readRecords(r, size, 4, bank.instrumentGens, readGen);
  } else if (tag == "shdr") {
    readRecords(r, size, 46, bank.samples, readSample);
  }
}

void readSubChunk(ByteReader& r, std::string_view listType, std::string_view tag, uint32_t size,
                  RawBank& bank) {
  if (listType == "INFO" && tag == "INAM") {
    bank.bankName = r.cstr(size);
  } else if (listType == "sdta" && tag == "smpl") {
    bank.smpl = r.i16Array(size / 2, bank.owner);
  } else if (listType == "pdta") {
    readPdtaChunk(r, tag, size, bank);
  }
}

// Walks the chunks from position 12 up to `riffEnd`, taking what the bank needs from
// the sub-chunks of the LIST chunks.
void walkChunks(ByteReader& r, uint64_t riffEnd, RawBank& bank) {
  r.seek(12);
  while (r.position() < riffEnd) {
    const std::string_view tag = r.tag();
    const uint32_t size = r.u32();
    const uint64_t end = r.position() + size;
    if (tag == "LIST") {
      const std::string_view listType = r.tag();
      while (r.position() < end) {
        const std::string_view subTag = r.tag();
        const uint32_t subSize = r.u32();
        const uint64_t dataStart = r.position();
        readSubChunk(r, listType, subTag, subSize, bank);
        r.seek(dataStart + subSize + (subSize % 2));
      }
    }
    r.seek(end + (size % 2));
  }
}

// Copies records [from, to) of `list`; a backward range is an invalid argument and
// one that reaches beyond the list is out of range.
template <typename T>
std::vector<T> slice(const std::vector<T>& list, int32_t from, int32_t to) {
  if (static_cast<std::size_t>(to) > list.size()) {
    throw std::out_of_range("SoundFont record range ends at " + std::to_string(to) + " beyond " +
                            std::to_string(list.size()) + " records");
  }
  if (to < from) {
    throw std::invalid_argument("SoundFont record range runs backwards: " + std::to_string(from) +
                                " to " + std::to_string(to));
  }
  return std::vector<T>(list.begin() + from, list.begin() + to);
}

// The zones of bags [start, end) of one bag list, with their generator and
// modulator records.
std::vector<Sf2Zone> resolveZones(int32_t start, int32_t end, const std::vector<RawBag>& bags,
                                  const std::vector<Sf2Gen>& gens,
                                  const std::vector<Sf2Mod>& mods) {
  if (end < start) {
    throw std::invalid_argument("SoundFont bag range runs backwards: " + std::to_string(start) +
                                " to " + std::to_string(end));
  }
  std::vector<Sf2Zone> zones;
  if (end == start) return zones;
  zones.reserve(std::min<std::size_t>(static_cast<std::size_t>(end - start), bags.size()));
  for (int32_t b = start; b < end; ++b) {
    if (static_cast<std::size_t>(b) + 1 >= bags.size()) {
      throw std::out_of_range("SoundFont bag index " + std::to_string(b) + " beyond " +
                              std::to_string(bags.size()) + " bags");
    }
    const RawBag& bag = bags[static_cast<std::size_t>(b)];
    const RawBag& next = bags[static_cast<std::size_t>(b) + 1];
    Sf2Zone zone;
    zone.generators = slice(gens, bag.genIndex, next.genIndex);
    zone.modulators = slice(mods, bag.modIndex, next.modIndex);
    zones.push_back(std::move(zone));
  }
  return zones;
}

// One result per record but the last, the list's terminal record, each made from a
// record and the one after it (whose bag index ends the record's bags).
template <typename Raw, typename Make>
auto allButLast(const std::vector<Raw>& records, Make make) {
  std::vector<decltype(make(records.front(), records.front()))> out;
  if (records.size() < 2) return out;
  out.reserve(records.size() - 1);
  for (std::size_t i = 0; i + 1 < records.size(); ++i)
    out.push_back(make(records[i], records[i + 1]));
  return out;
}

}  // namespace

Sf2File readSf2(std::span<const uint8_t> bytes) { return readSf2(bytes, nullptr); }

Sf2File readSf2(std::span<const uint8_t> bytes, std::shared_ptr<const void> owner) {
  ByteReader r(bytes);
  if (r.tag() != "RIFF") throw std::invalid_argument("not a RIFF file");
  const uint32_t riffSize = r.u32();
  if (r.tag() != "sfbk") throw std::invalid_argument("not an SF2 soundbank (sfbk)");
  const uint64_t riffEnd = std::min<uint64_t>(8 + static_cast<uint64_t>(riffSize), r.size());

  RawBank raw;
  raw.owner = std::move(owner);
  walkChunks(r, riffEnd, raw);

  Sf2File file;
  file.presets = allButLast(raw.presets, [&](const RawPreset& p, const RawPreset& next) {
    return Sf2Preset{
        p.name,
        p.preset,
        p.bank,
        p.library,
        p.genre,
        p.morphology,
        resolveZones(p.bagIndex, next.bagIndex, raw.presetBags, raw.presetGens, raw.presetMods)};
  });
  file.instruments = allButLast(raw.instruments, [&](const RawInst& i, const RawInst& next) {
    return Sf2Instrument{i.name, resolveZones(i.bagIndex, next.bagIndex, raw.instrumentBags,
                                              raw.instrumentGens, raw.instrumentMods)};
  });
  file.samples = std::move(raw.samples);
  if (!file.samples.empty()) file.samples.pop_back();
  file.bankName = std::move(raw.bankName);
  file.smpl = std::move(raw.smpl);
  return file;
}

}  // namespace pindrake::core::soundfont
