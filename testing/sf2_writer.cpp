/*
 * Builds a bank from the inside out: little-endian integers and padded names form fixed-size
 * records, records form chunk data, and chunks nest in lists inside one RIFF body. Each container
 * is assembled after its contents, so its size is known when its header is written. `writeSf2`
 * first flattens the zones of presets and instruments into shared lists, then writes the headers
 * that point into them by index.
 */
#include "testing/sf2_writer.h"

namespace pindrake::testing {

using core::soundfont::Sf2File;
using core::soundfont::Sf2Gen;
using core::soundfont::Sf2Mod;
using core::soundfont::Sf2SampleHeader;
using core::soundfont::Sf2Zone;

void putU8(Bytes& out, uint8_t v) { out.push_back(v); }

// Low byte first, whatever the host's byte order: 0x1234 becomes 34 12.
void putU16(Bytes& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void putU32(Bytes& out, uint32_t v) {
  putU16(out, static_cast<uint16_t>(v & 0xFFFF));
  putU16(out, static_cast<uint16_t>(v >> 16));
}

void putTag(Bytes& out, std::string_view tag) {
  for (std::size_t i = 0; i < 4; ++i) {
    out.push_back(static_cast<uint8_t>(i < tag.size() ? tag[i] : ' '));
  }
}

// A name that fills the width leaves no terminating NUL, so a reader must stop at the width.
void putName(Bytes& out, std::string_view name, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) {
    out.push_back(static_cast<uint8_t>(i < name.size() ? name[i] : '\0'));
  }
}

// `more` must not be `out` itself, because inserting a vector's own range into it is undefined.
void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

Bytes chunk(std::string_view tag, const Bytes& data) {
  Bytes out;
  putTag(out, tag);
  putU32(out, static_cast<uint32_t>(data.size()));
  append(out, data);
  // The pad byte is left out of the stored size: 3 data bytes store size 3 but take 12 bytes with
  // the header. The next chunk then starts at an even offset.
  if (data.size() % 2) out.push_back(0);
  return out;
}

Bytes listChunk(std::string_view type, const std::vector<Bytes>& subChunks) {
  Bytes data;
  putTag(data, type);
  for (const Bytes& c : subChunks) append(data, c);
  return chunk("LIST", data);
}

Bytes riff(std::string_view form, const std::vector<Bytes>& chunks) {
  Bytes body;
  putTag(body, form);
  for (const Bytes& c : chunks) append(body, c);
  Bytes out;
  putTag(out, "RIFF");
  // Adds no pad of its own; chunks built by `chunk` are already even in length, so the body is
  // too.
  putU32(out, static_cast<uint32_t>(body.size()));
  append(out, body);
  return out;
}

Bytes phdrRecord(std::string_view name, uint16_t preset, uint16_t bank, uint16_t bagIndex) {
  Bytes out;
  putName(out, name, 20);
  putU16(out, preset);
  putU16(out, bank);
  putU16(out, bagIndex);
  // Three zero words (library, genre, morphology) fill the record to 38 bytes; `writeSf2` replaces
  // them for real presets.
  putU32(out, 0);
  putU32(out, 0);
  putU32(out, 0);
  return out;
}

Bytes bagRecord(uint16_t genIndex, uint16_t modIndex) {
  Bytes out;
  putU16(out, genIndex);
  putU16(out, modIndex);
  return out;
}

Bytes genRecord(uint16_t oper, int16_t amount) {
  Bytes out;
  putU16(out, oper);
  // The cast keeps the bit pattern, so -1 is written as FF FF.
  putU16(out, static_cast<uint16_t>(amount));
  return out;
}

Bytes modRecord(const Sf2Mod& m) {
  Bytes out;
  putU16(out, static_cast<uint16_t>(m.srcOper));
  putU16(out, static_cast<uint16_t>(m.destOper));
  putU16(out, static_cast<uint16_t>(m.amount));
  putU16(out, static_cast<uint16_t>(m.amtSrcOper));
  putU16(out, static_cast<uint16_t>(m.transOper));
  return out;
}

Bytes instRecord(std::string_view name, uint16_t bagIndex) {
  Bytes out;
  putName(out, name, 20);
  putU16(out, bagIndex);
  return out;
}

// Takes 46 bytes: the 20-byte name, five 32-bit words, two single bytes and two 16-bit words.
// Positions are written as given, without a check against the sample data.
Bytes shdrRecord(const Sf2SampleHeader& h) {
  Bytes out;
  putName(out, h.name, 20);
  putU32(out, static_cast<uint32_t>(h.startOffset));
  putU32(out, static_cast<uint32_t>(h.endOffset));
  putU32(out, static_cast<uint32_t>(h.startLoop));
  putU32(out, static_cast<uint32_t>(h.endLoop));
  putU32(out, static_cast<uint32_t>(h.sampleRate));
  putU8(out, static_cast<uint8_t>(h.originalPitch));
  putU8(out, static_cast<uint8_t>(h.pitchCorrection));
  putU16(out, static_cast<uint16_t>(h.sampleLink));
  putU16(out, static_cast<uint16_t>(h.sampleType));
  return out;
}

Bytes records(const std::vector<Bytes>& list) {
  Bytes out;
  for (const Bytes& r : list) append(out, r);
  return out;
}

namespace {

// The bag, generator and modulator sub-chunks of one level ("p" or "i"), with the
// terminal bag, generator and modulator records. `bagStarts` receives the index of
// each owner's first bag, and the terminal index last.
struct ZoneLists {
  Bytes bags, gens, mods;
  // Holds one entry more than there are owners; owners with 2 and 1 zones give 0, 2, 3.
  std::vector<uint16_t> bagStarts;
};

// Serves presets and instruments alike, as both have `zones`. The three counters run on across
// owners and are never reset, because the indexes address the whole level's lists. They are 16
// bits wide, so each list's total must stay within 65535.
template <typename Owner>
ZoneLists zoneLists(const std::vector<Owner>& owners) {
  ZoneLists out;
  uint16_t bag = 0, gen = 0, mod = 0;
  for (const Owner& o : owners) {
    out.bagStarts.push_back(bag);
    for (const Sf2Zone& z : o.zones) {
      // Written before the zone's generators and modulators are counted, so it holds the index of
      // the first of each. A zone's end is the next bag's start, and an empty zone simply repeats
      // the same indexes.
      append(out.bags, bagRecord(gen, mod));
      ++bag;
      for (const Sf2Gen& g : z.generators) {
        append(out.gens, genRecord(static_cast<uint16_t>(g.oper), g.amount));
        ++gen;
      }
      for (const Sf2Mod& m : z.modulators) {
        append(out.mods, modRecord(m));
        ++mod;
      }
    }
  }
  // The terminal bag closes the last zone, and its index closes the last owner. With no owners
  // this still yields one start of 0 and one record in each list.
  out.bagStarts.push_back(bag);
  append(out.bags, bagRecord(gen, mod));
  append(out.gens, genRecord(0, 0));
  append(out.mods, modRecord({0, 0, 0, 0, 0}));
  return out;
}

}  // namespace

Bytes writeSf2(const Sf2File& file) {
  Bytes version;
  putU16(version, 2);
  putU16(version, 1);
  Bytes name;
  // Rounds up to an even length with at least one NUL: 5 characters take 6 bytes, and 4 also take
  // 6.
  putName(name, file.bankName, file.bankName.size() + 2 - file.bankName.size() % 2);

  Bytes points;
  for (int16_t p : file.smpl) putU16(points, static_cast<uint16_t>(p));

  const ZoneLists p = zoneLists(file.presets);
  Bytes phdr;
  for (std::size_t i = 0; i < file.presets.size(); ++i) {
    const auto& preset = file.presets[i];
    Bytes rec = phdrRecord(preset.name, static_cast<uint16_t>(preset.preset),
                           static_cast<uint16_t>(preset.bank), p.bagStarts[i]);
    // Library, genre and morphology words as given.
    rec.resize(26);
    // The resize kept the first 26 bytes (20 of name and three 16-bit fields), so these three
    // words bring the record back to 38.
    putU32(rec, static_cast<uint32_t>(preset.library));
    putU32(rec, static_cast<uint32_t>(preset.genre));
    putU32(rec, static_cast<uint32_t>(preset.morphology));
    append(phdr, rec);
  }
  // Its bag index is the terminal bag's, which tells a reader where the last preset's zones end.
  append(phdr, phdrRecord("EOP", 0, 0, p.bagStarts.back()));

  const ZoneLists i = zoneLists(file.instruments);
  Bytes inst;
  for (std::size_t k = 0; k < file.instruments.size(); ++k) {
    append(inst, instRecord(file.instruments[k].name, i.bagStarts[k]));
  }
  append(inst, instRecord("EOI", i.bagStarts.back()));

  Bytes shdr;
  for (const Sf2SampleHeader& h : file.samples) append(shdr, shdrRecord(h));
  append(shdr, shdrRecord({"EOS", 0, 0, 0, 0, 0, 0, 0, 0, 0}));

  // The nine pdta sub-chunks stand in the order the SoundFont format fixes, with modulators ahead
  // of generators at both levels.
  return riff(
      "sfbk",
      {listChunk("INFO", {chunk("ifil", version), chunk("INAM", name)}),
       listChunk("sdta", {chunk("smpl", points)}),
       listChunk("pdta", {chunk("phdr", phdr), chunk("pbag", p.bags), chunk("pmod", p.mods),
                          chunk("pgen", p.gens), chunk("inst", inst), chunk("ibag", i.bags),
                          chunk("imod", i.mods), chunk("igen", i.gens), chunk("shdr", shdr)})});
}

Sf2Gen rangeGen(int32_t oper, int32_t lo, int32_t hi) {
  // Goes through uint16_t so that both bytes survive in the signed amount: 36 to 60 gives 36 + 60
  // * 256 = 15396, which `genRecord` writes as the bytes 36, 60.
  return {oper, static_cast<int16_t>(static_cast<uint16_t>((lo & 0xFF) | ((hi & 0xFF) << 8)))};
}

}  // namespace pindrake::testing
