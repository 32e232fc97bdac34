// Writes SoundFont 2 banks in memory for tests, fuzz seeds and benchmarks: RIFF
// chunks and lists piece by piece (so a test can break any one of them), the pdta
// records, and whole well-formed banks from an `Sf2File`.
//
//   Bytes bank = writeSf2(file);                      // readSf2(bank) == file
//   Bytes odd = riff("sfbk", {chunk("junk", {1, 2, 3}), listChunk("INFO", {})});
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/soundfont/sf2_file.h"

namespace pindrake::testing {

using Bytes = std::vector<uint8_t>;

void putU8(Bytes& out, uint8_t v);
void putU16(Bytes& out, uint16_t v);
void putU32(Bytes& out, uint32_t v);
// The first 4 bytes of `tag`, padded with blanks.
void putTag(Bytes& out, std::string_view tag);
// `name` in a field of `width` bytes: cut to the width, padded with NUL bytes.
void putName(Bytes& out, std::string_view name, std::size_t width);
void append(Bytes& out, const Bytes& more);

// A chunk: tag, size, data and a pad byte when the size is odd.
Bytes chunk(std::string_view tag, const Bytes& data);
// A LIST chunk of `type` holding `subChunks` one after another.
Bytes listChunk(std::string_view type, const std::vector<Bytes>& subChunks);
// A RIFF file of form `form` holding `chunks`; its size counts the form type and chunks.
Bytes riff(std::string_view form, const std::vector<Bytes>& chunks);

// One pdta record each, as the file lays them out.
Bytes phdrRecord(std::string_view name, uint16_t preset, uint16_t bank, uint16_t bagIndex);
Bytes bagRecord(uint16_t genIndex, uint16_t modIndex);
Bytes genRecord(uint16_t oper, int16_t amount);
Bytes modRecord(const core::soundfont::Sf2Mod& m);
Bytes instRecord(std::string_view name, uint16_t bagIndex);
Bytes shdrRecord(const core::soundfont::Sf2SampleHeader& h);
// Records laid end to end, as a record sub-chunk's data.
Bytes records(const std::vector<Bytes>& list);

// A well-formed bank holding `file`: an INFO list with ifil 2.1 and INAM, an sdta
// list with smpl, and a pdta list with every record list and its terminal record.
Bytes writeSf2(const core::soundfont::Sf2File& file);

// A range generator: `lo` in the low byte, `hi` in the high byte.
core::soundfont::Sf2Gen rangeGen(int32_t oper, int32_t lo, int32_t hi);

}  // namespace pindrake::testing
