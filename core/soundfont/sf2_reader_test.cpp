/*
 * Feeds hand-built byte arrays to readSf2 and compares the resulting Sf2File, or the exception,
 * with what each case expects. Small helpers assemble headers, lists and records, so a test can
 * set one size, index or byte wrong while the rest stays regular. richFile is the shared fixture
 * of the round-trip, hash, truncation, reordering and damage tests. Table rows carry a name for
 * SCOPED_TRACE, so a failure says which row broke. std::invalid_argument (wrong kind of file,
 * backwards range) and std::out_of_range (past the end) are told apart until the last test, which
 * accepts either.
 */
#include "core/soundfont/sf2_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "testing/sf2_writer.h"

namespace pindrake::core::soundfont {
namespace {

using testing::bagRecord;
using testing::Bytes;
using testing::chunk;
using testing::genRecord;
using testing::instRecord;
using testing::listChunk;
using testing::phdrRecord;
using testing::records;
using testing::riff;
using testing::shdrRecord;

Bytes sfbk(const std::vector<Bytes>& chunks) { return riff("sfbk", chunks); }

// The size is passed in rather than computed, so it can disagree with the bytes that follow. RIFF
// counts it from behind the size field, which puts the declared end at byte 8 + riffSize: a size
// of 4 covers the form type alone and ends at byte 12.
Bytes header(uint32_t riffSize) {
  Bytes b;
  testing::putTag(b, "RIFF");
  testing::putU32(b, riffSize);
  testing::putTag(b, "sfbk");
  return b;
}

Bytes concat(const std::vector<Bytes>& parts) {
  Bytes out;
  for (const Bytes& p : parts) testing::append(out, p);
  return out;
}

// The cast keeps the bit pattern, so -1 is written as 0xFFFF and -32768 as 0x8000, and the reader
// has to restore the sign.
Bytes points(const std::vector<int16_t>& values) {
  Bytes out;
  for (int16_t v : values) testing::putU16(out, static_cast<uint16_t>(v));
  return out;
}

// No NUL is added, so the reader has to end the name at the chunk's size.
Bytes inam(const std::string& name) {
  Bytes data(name.begin(), name.end());
  return listChunk("INFO", {chunk("INAM", data)});
}

// A well-formed bank with one preset (a global zone and one instrument zone), one
// instrument (a global zone and one sample zone) and two samples.
Sf2File richFile() {
  Sf2File f;
  f.bankName = "Tiny Bank";
  f.smpl = {0, 1000, -1000, 32767, -32768, 5, 6, 7};
  f.samples = {{"Sine", 0, 4, 1, 3, 44100, 60, -5, 0, 1},
               {"Other", 4, 8, 4, 8, 22050, 72, 3, 0, 1}};
  // Neither global zone holds its level's terminal generator, 53 for instruments and 41 for
  // presets; that absence is what makes a zone global when the playable bank is built. The reader
  // makes no such distinction and returns both as ordinary zones.
  Sf2Zone instGlobal{{{48, 20}}, {{0x0502, 48, 960, 0, 0}}};
  Sf2Zone instZone{{testing::rangeGen(43, 40, 80), {54, 1}, {53, 0}}, {}};
  f.instruments = {{"Sine Inst", {instGlobal, instZone}}};
  Sf2Zone presetGlobal{{{51, -1}}, {}};
  Sf2Zone presetZone{{testing::rangeGen(44, 1, 100), {41, 0}}, {{1, 2, -3, 4, 5}}};
  // 11, -12 and 13 differ in value and sign, so swapping or dropping one of these fields on the
  // way through the bytes shows up as a changed preset.
  f.presets = {{"Sine Preset", 7, 128, 11, -12, 13, {presetGlobal, presetZone}}};
  return f;
}

TEST(Sf2Reader, ReadsWhatTheWriterWrote) {
  const Sf2File f = richFile();
  EXPECT_EQ(readSf2(testing::writeSf2(f)), f);
}

TEST(Sf2Reader, RecordsHaveTextFormsAndHashes) {
  // A range keeps its low end in the low byte and its high end in the high byte: 127 * 256 + 0 =
  // 32512.
  EXPECT_EQ(testing::rangeGen(43, 0, 127).toString(), "Sf2Gen(oper=43, amount=32512)");
  EXPECT_EQ((Sf2Mod{1, 2, -3, 4, 5}).toString(),
            "Sf2Mod(srcOper=1, destOper=2, amount=-3, amtSrcOper=4, transOper=5)");
  EXPECT_EQ((Sf2Zone{{{53, 0}}, {}}).toString(),
            "Sf2Zone(generators=[Sf2Gen(oper=53, amount=0)], modulators=[])");
  EXPECT_EQ((Sf2File{"B", {}, {}, {}, {1, -2}}).toString(),
            "Sf2File(bankName=B, presets=[], instruments=[], samples=[], smpl=[1, -2])");
  // The two calls build separate objects, so equal hashes show that the hash goes by content and
  // not by where the points are stored.
  EXPECT_EQ(std::hash<Sf2File>{}(richFile()), std::hash<Sf2File>{}(richFile()));
  Sf2File other = richFile();
  std::vector<int16_t> points(other.smpl.begin(), other.smpl.end());
  // One changed point, 32767 to 0, has to be enough for inequality: comparing the number of points
  // would not notice it.
  points[3] = 0;
  other.smpl = points;
  EXPECT_NE(other, richFile());
}

// Holds just a label and the input, and the test decides the outcome: EmptyBanks uses the same
// struct for rows that must read without an error.
struct FailCase {
  const char* name;
  Bytes bytes;
};

TEST(Sf2Reader, RefusesFilesOfAnotherKindWithTheirMessages) {
  const struct {
    const char* name;
    Bytes bytes;
    const char* message;
  } cases[] = {
      {"another RIFF form", riff("WAVE", {chunk("fmt ", {1, 2})}), "not an SF2 soundbank (sfbk)"},
      {"not RIFF", concat({Bytes{'R', 'I', 'F', 'X'}, header(4)}), "not a RIFF file"},
      {"lower-case tag", Bytes{'r', 'i', 'f', 'f', 4, 0, 0, 0, 's', 'f', 'b', 'k'},
       "not a RIFF file"},
      {"text", Bytes{'h', 'e', 'l', 'l', 'o'}, "not a RIFF file"},
  };
  // The "text" row has 5 bytes, too few for a header, and still expects the RIFF message: the tag
  // is judged before the size is needed. A correct tag with a truncated size is out of range
  // instead, as the next test shows.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      // A normal return is recorded as a failure. An exception of another type passes the handler
      // below and fails the test too, so both the type and the exact text are checked.
      readSf2(c.bytes);
      ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(Sf2Reader, ReadsPastTheEndAreOutOfRange) {
  const Bytes bank = testing::writeSf2(richFile());
  // The truncated arrays keep the sizes written before the cut, so a chunk promises more than the
  // array holds: here 8 bytes of points are declared and 5 remain.
  Bytes cutInsideSmpl = sfbk({listChunk("sdta", {chunk("smpl", points({1, 2, 3, 4}))})});
  cutInsideSmpl.resize(cutInsideSmpl.size() - 3);
  // The only record would be dropped as the terminal one, yet its loss of a byte must still throw,
  // because the chunk declares 46 bytes. A chunk that itself declares 45 is accepted, see
  // PartialRecordsAreSkipped.
  Bytes cutInsideRecord = sfbk({listChunk("pdta", {chunk("shdr", shdrRecord({}))})});
  cutInsideRecord.resize(cutInsideRecord.size() - 1);
  Bytes cutInsideName = sfbk({inam("Band")});
  cutInsideName.resize(cutInsideName.size() - 2);
  const FailCase cases[] = {
      {"empty", {}},
      {"three bytes", {'R', 'I', 'F'}},
      {"RIFF without its size", {'R', 'I', 'F', 'F', 4, 0}},
      {"RIFF, 11 bytes", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 's', 'f', 'b'}},
      {"cut inside a chunk header", concat({header(100), Bytes{'L', 'I', 'S', 'T', 9}})},
      {"cut inside a list type", concat({header(100), Bytes{'L', 'I', 'S', 'T', 4, 0, 0, 0, 'p'}})},
      {"cut inside a sub-chunk header",
       concat({header(100), Bytes{'L', 'I', 'S', 'T', 12, 0, 0, 0, 'p', 'd', 't', 'a', 'p'}})},
      {"cut inside the sample points", cutInsideSmpl},
      {"cut inside a record", cutInsideRecord},
      {"cut inside a name", cutInsideName},
      {"bank cut in its last record", Bytes(bank.begin(), bank.end() - 10)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(readSf2(c.bytes), std::out_of_range);
  }
}

TEST(Sf2Reader, EmptyBanks) {
  // The last row in numbers: the LIST starts at byte 12 with size 0, so it ends at byte 20. There
  // "pdta" and the four zero bytes read as a chunk of size 0, which is stepped over and ends at
  // byte 28, exactly the RIFF end of 8 + 20.
  const FailCase cases[] = {
      {"bare header", header(4)},
      {"RIFF size 0, data after it", concat({header(0), inam("Ignored")})},
      {"RIFF size 4, data after it", concat({header(4), inam("Ignored")})},
      {"only stepped-over chunks", sfbk({chunk("junk", {1, 2, 3}), listChunk("INFO", {})})},
      // The list type is read even so, and the next chunk begins where the LIST ends:
      // at the list type itself.
      {"a LIST shorter than its type",
       concat({header(20), Bytes{'L', 'I', 'S', 'T', 0, 0, 0, 0, 'p', 'd', 't', 'a', 0, 0, 0, 0}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Sf2File f = readSf2(c.bytes);
    EXPECT_EQ(f, (Sf2File{"Untitled", {}, {}, {}, {}}));
  }
}

TEST(Sf2Reader, RiffSizeBoundsTheWalk) {
  const Bytes named = inam("Named");
  // Larger than the array: the walk stops at the array's end.
  EXPECT_EQ(readSf2(concat({header(1000), named})).bankName, "Named");
  // A chunk that begins before the RIFF end is read in full, one at or after it is not.
  EXPECT_EQ(readSf2(concat({header(5), named})).bankName, "Named");
  // Size 4 puts the RIFF end at byte 12, just where the list begins, so the list is not read. Size
  // 5 above puts it at byte 13, and the list starting at 12 is read whole.
  EXPECT_EQ(readSf2(concat({header(4), named})).bankName, "Untitled");
  // A stepped-over chunk cut short by the array reaches the end of its parent.
  EXPECT_EQ(
      readSf2(concat({header(1000), named, Bytes{'j', 'u', 'n', 'k', 200, 0, 0, 0, 1}})).bankName,
      "Named");
  // A LIST's own sub-chunk may run past the LIST's declared end.
  Bytes list = inam("Spilled");
  // Byte 4 is the low byte of the LIST size, which was 4 + 8 + 8 = 20 with the pad byte, so the
  // other size bytes are already 0. The list now ends at 8 + 6 = 14, while the INAM header runs
  // from 12 to 20.
  list[4] = 6;  // the LIST size now ends inside the INAM sub-chunk header
  EXPECT_EQ(readSf2(concat({header(1000), list})).bankName, "Spilled");
}

TEST(Sf2Reader, Names) {
  const struct {
    const char* name;
    Bytes field;
    std::string expected;
  } cases[] = {
      {"first byte NUL", {0, 'A', 'B', 0}, ""},
      {"bytes after the NUL ignored", {'A', 'B', 0, 'C', 'D', 0}, "AB"},
      {"no NUL: all bytes", {'A', 'B', 'C'}, "ABC"},
      {"UTF-8", {0xC3, 0xA9, 't', 0xC3, 0xA9}, "\u00e9t\u00e9"},
      {"ill-formed UTF-8", {'a', 0xFF, 'b', 0xC3}, "a\uFFFDb\uFFFD"},
      {"surrogate bytes", {0xED, 0xA0, 0x80}, "\uFFFD\uFFFD\uFFFD"},
  };
  // Ill-formed UTF-8 is replaced, not refused: a stray 0xFF and a lead byte left alone at the end
  // become one U+FFFD each, and the three bytes of an encoded surrogate become three.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(readSf2(sfbk({listChunk("INFO", {chunk("INAM", c.field)})})).bankName, c.expected);
  }
  // A record's 20-byte name without a NUL is taken whole.
  const std::string twenty = "ABCDEFGHIJKLMNOPQRST";
  // The blank second record is there to be dropped as the terminal one. Without it the named
  // record would be dropped and at(0) would throw.
  const Bytes shdr = records({shdrRecord({twenty, 0, 0, 0, 0, 0, 0, 0, 0, 0}), shdrRecord({})});
  EXPECT_EQ(readSf2(sfbk({listChunk("pdta", {chunk("shdr", shdr)})})).samples.at(0).name, twenty);
}

TEST(Sf2Reader, LaterInamReplacesEarlier) {
  // The names stand in two separate INFO lists, so the replacement is shown to work across lists.
  EXPECT_EQ(readSf2(sfbk({inam("One"), inam("Two")})).bankName, "Two");
}

TEST(Sf2Reader, OddSizedChunksArePadded) {
  // "junk" of 3 bytes, then its pad byte, then the INFO list.
  const Bytes bytes = sfbk({chunk("junk", {'x', 'y', 'z'}), inam("After")});
  // 12 bytes of RIFF header, 8 of chunk header, then 3 bytes of data and 1 of padding. This checks
  // the input itself: without the pad byte the read below would not test the padding rule.
  EXPECT_EQ(bytes.size(), 12u + 8 + 4 + inam("After").size());
  EXPECT_EQ(readSf2(bytes).bankName, "After");
  // An odd sub-chunk inside a list is padded too.
  EXPECT_EQ(
      readSf2(sfbk({listChunk("INFO", {chunk("ICMT", {'c'}), chunk("INAM", {'N'})})})).bankName,
      "N");
}

TEST(Sf2Reader, SamplePoints) {
  const auto smpl = [](const Bytes& data) { return listChunk("sdta", {chunk("smpl", data)}); };
  // The number of points is the chunk size divided by 2, rounded down: 5 bytes give 2 points and 1
  // byte gives none. An empty result still replaces the points of an earlier smpl, so "nothing
  // read" and "read as empty" must not be confused.
  const struct {
    const char* name;
    Bytes bytes;
    std::vector<int16_t> expected;
  } cases[] = {
      {"signed little-endian",
       sfbk({smpl(points({1, -1, 32767, -32768}))}),
       {1, -1, 32767, -32768}},
      {"odd size skips the last byte", sfbk({smpl({1, 0, 2, 0, 9})}), {1, 2}},
      {"size 1 replaces an earlier array", sfbk({smpl(points({5})), smpl({9})}), {}},
      {"size 0 replaces an earlier array", sfbk({smpl(points({5})), smpl({})}), {}},
      {"the later sdta list wins", sfbk({smpl(points({1})), smpl(points({2, 3}))}), {2, 3}},
      {"sm24 is stepped over",
       sfbk({listChunk("sdta", {chunk("smpl", points({4})), chunk("sm24", {1, 2})})}),
       {4}},
      {"smpl outside sdta is stepped over",
       sfbk({listChunk("pdta", {chunk("smpl", points({4}))}), chunk("smpl", points({5}))}),
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(readSf2(c.bytes).smpl, c.expected);
  }
}

TEST(Sf2Reader, RecordFieldsKeepTheirBitsAndSigns) {
  Bytes shdr;
  testing::putName(shdr, "S", 20);
  // Raw bit patterns for the four positions and the rate: the positions are read as signed 32-bit
  // values, so 0x80000000 comes back as INT32_MIN and 0xFFFFFFFF as -1.
  for (uint32_t v : {0x80000000u, 0xFFFFFFFFu, 2u, 3u, 44100u}) testing::putU32(shdr, v);
  // The same 0xFF byte is read two ways: the pitch is unsigned and gives 255, the correction is
  // signed and gives -1. The last two words are unsigned and little-endian, 0xFFFF and 0x8001.
  testing::append(shdr, {0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x80});
  testing::append(shdr, shdrRecord({}));
  Bytes phdr = phdrRecord("P", 0xFFFF, 0x8000, 0);
  // Name (20 bytes), preset, bank and bag index (2 each) fill bytes 0 to 25. The 12 bytes after
  // them are three 32-bit fields, all set to -1 here.
  for (int i = 26; i < 38; ++i) phdr[static_cast<std::size_t>(i)] = 0xFF;
  testing::append(phdr, phdrRecord("EOP", 0, 0, 1));
  // The single pgen record is kept although it is the last of its list, because the bags, 0 up to
  // 1, select it. Its operator is unsigned (65535) and its amount signed (-1).
  const Sf2File f = readSf2(sfbk({listChunk(
      "pdta", {chunk("phdr", phdr), chunk("pbag", records({bagRecord(0, 0), bagRecord(1, 0)})),
               chunk("pgen", genRecord(0xFFFF, -1)), chunk("shdr", shdr)})}));
  EXPECT_EQ(f.samples.at(0),
            (Sf2SampleHeader{"S", INT32_MIN, -1, 2, 3, 44100, 255, -1, 0xFFFF, 0x8001}));
  ASSERT_EQ(f.presets.size(), 1u);
  EXPECT_EQ(f.presets[0].preset, 65535);
  EXPECT_EQ(f.presets[0].bank, 32768);
  EXPECT_EQ(f.presets[0].library, -1);
  EXPECT_EQ(f.presets[0].morphology, -1);
  EXPECT_EQ(f.presets[0].zones.at(0).generators, (std::vector<Sf2Gen>{{65535, -1}}));
}

// A pdta list from record sub-chunks given by tag.
Bytes pdta(const std::vector<std::pair<std::string, Bytes>>& subChunks) {
  // Pairs keep their order and a tag may repeat, which the test of repeated shdr chunks relies on.
  std::vector<Bytes> list;
  for (const auto& [tag, data] : subChunks) list.push_back(chunk(tag, data));
  return sfbk({listChunk("pdta", list)});
}

TEST(Sf2Reader, TerminalRecordsAreDroppedWhateverTheirNames) {
  // Each list holds one record with an ordinary name and still reads as empty: position decides,
  // not a name such as "EOP". The bag indices of dropped records are not followed, so no pbag or
  // ibag is needed.
  const Sf2File f = readSf2(pdta({{"phdr", phdrRecord("Real", 1, 0, 0)},
                                  {"inst", instRecord("Real", 0)},
                                  {"shdr", shdrRecord({"Real", 1, 2, 3, 4, 5, 6, 7, 8, 9})}}));
  EXPECT_TRUE(f.presets.empty());
  EXPECT_TRUE(f.instruments.empty());
  EXPECT_TRUE(f.samples.empty());
}

TEST(Sf2Reader, PartialRecordsAreSkipped) {
  Bytes shdr = records({shdrRecord({"A", 0, 0, 0, 0, 0, 0, 0, 0, 0}), shdrRecord({}),
                        shdrRecord({"C", 0, 0, 0, 0, 0, 0, 0, 0, 0})});
  // Leaves two whole records and 45 bytes of "C". The fragment is skipped first, so the blank
  // second record is the last whole one and is dropped as terminal, leaving "A".
  shdr.resize(46 * 2 + 45);
  EXPECT_EQ(readSf2(pdta({{"shdr", shdr}})).samples.size(), 1u);
  // With no whole record there is no terminal record to drop, and that must not fail.
  EXPECT_TRUE(readSf2(pdta({{"shdr", Bytes(45, 0)}})).samples.empty());
  // A record tag that occurs twice appends to the same list.
  const Sf2File twice = readSf2(pdta({{"shdr", shdrRecord({"A", 0, 0, 0, 0, 0, 0, 0, 0, 0})},
                                      {"shdr", shdrRecord({"B", 0, 0, 0, 0, 0, 0, 0, 0, 0})},
                                      {"shdr", shdrRecord({})}}));
  // The terminal record is dropped once, after all three chunks have been joined. Dropping one per
  // chunk would leave no samples at all.
  ASSERT_EQ(twice.samples.size(), 2u);
  EXPECT_EQ(twice.samples[1].name, "B");
}

TEST(Sf2Reader, BagsBecomeZones) {
  // Preset A and B share bag index 0: A has no zones. B's first bag holds no generator.
  const Sf2File f = readSf2(pdta({
      {"phdr",
       records({phdrRecord("A", 0, 0, 0), phdrRecord("B", 1, 0, 0), phdrRecord("EOP", 0, 0, 2)})},
      {"pbag", records({bagRecord(0, 0), bagRecord(0, 1), bagRecord(2, 1)})},
      {"pmod", records({testing::modRecord({1, 2, 3, 4, 5}), testing::modRecord({})})},
      {"pgen", records({genRecord(43, 0x3C30), genRecord(41, 0), genRecord(0, 0)})},
  }));
  // A preset's zones run from its own bag index up to the next preset's: 0 up to 0 for A, 0 up to
  // 2 for B. Bags work the same way, so B's first zone takes generators 0 up to 0 and modulators 0
  // up to 1, its second generators 0 up to 2 and no modulator. The third bag supplies end indices
  // only.
  ASSERT_EQ(f.presets.size(), 2u);
  EXPECT_TRUE(f.presets[0].zones.empty());
  const std::vector<Sf2Zone> expected = {
      {{}, {{1, 2, 3, 4, 5}}},
      {{{43, 0x3C30}, {41, 0}}, {}},
  };
  EXPECT_EQ(f.presets[1].zones, expected);
}

TEST(Sf2Reader, BrokenBagIndices) {
  // No pmod is written, so the modulator list is empty and a modulator index of 1 is already past
  // its end.
  const auto bank = [](const Bytes& phdr, const Bytes& pbag, const Bytes& pgen) {
    return pdta({{"phdr", phdr}, {"pbag", pbag}, {"pgen", pgen}});
  };
  const Bytes gens = records({genRecord(41, 0), genRecord(0, 0)});
  // A owns the bags from 0 up to 1, and the extent of bag 0 is read from bags 0 and 1. The bag
  // list therefore needs two records, and giving it one must be out of range.
  const Bytes twoPresets = records({phdrRecord("A", 0, 0, 0), phdrRecord("EOP", 0, 0, 1)});
  const struct {
    const char* name;
    Bytes bytes;
    bool outOfRange;
  } cases[] = {
      {"preset bag index above the next one",
       bank(records({phdrRecord("A", 0, 0, 1), phdrRecord("EOP", 0, 0, 0)}),
            records({bagRecord(0, 0), bagRecord(1, 0)}), gens),
       false},
      {"bag list without its terminal record", bank(twoPresets, bagRecord(0, 0), gens), true},
      {"bag generator range runs backwards",
       bank(twoPresets, records({bagRecord(1, 0), bagRecord(0, 0)}), gens), false},
      {"bag generator range beyond the list",
       bank(twoPresets, records({bagRecord(0, 0), bagRecord(5, 0)}), gens), true},
      {"bag modulator range beyond the list",
       bank(twoPresets, records({bagRecord(0, 0), bagRecord(1, 1)}), gens), true},
      {"instrument bag index beyond the list",
       pdta({{"inst", records({instRecord("I", 3), instRecord("EOI", 4)})},
             {"ibag", records({bagRecord(0, 0), bagRecord(0, 0)})}}),
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.outOfRange) {
      EXPECT_THROW(readSf2(c.bytes), std::out_of_range);
    } else {
      EXPECT_THROW(readSf2(c.bytes), std::invalid_argument);
    }
  }
}

TEST(Sf2Reader, ListsInAnyOrderAndNoNesting) {
  const Sf2File f = richFile();
  const Bytes usual = testing::writeSf2(f);
  // Take the three lists back out of the written bank and reverse them.
  std::vector<Bytes> lists;
  // Starts behind the 12-byte RIFF header and steps from one top-level chunk to the next.
  for (std::size_t pos = 12; pos < usual.size();) {
    const uint32_t size = static_cast<uint32_t>(usual[pos + 4] | (usual[pos + 5] << 8) |
                                                (usual[pos + 6] << 16) | (usual[pos + 7] << 24));
    // Chunk header, data and the pad byte of an odd size: 7 bytes of data advance by 8 + 7 + 1 =
    // 16. Each copied list keeps its padding, so the lists can be joined in another order.
    const std::size_t next = pos + 8 + size + (size % 2);
    lists.emplace_back(usual.begin() + static_cast<std::ptrdiff_t>(pos),
                       usual.begin() + static_cast<std::ptrdiff_t>(next));
    pos = next;
  }
  // Must stop the test when it fails, since the next statement indexes three lists.
  ASSERT_EQ(lists.size(), 3u);
  EXPECT_EQ(readSf2(sfbk({lists[2], lists[1], lists[0]})), f);
  // A LIST inside a list is an ordinary sub-chunk: its INAM is not taken.
  EXPECT_EQ(
      readSf2(sfbk({listChunk("INFO", {listChunk("INFO", {chunk("INAM", {'X'})})})})).bankName,
      "Untitled");
}

// Every prefix and every single-byte change of a small bank reads as a bank or fails
// with one of the reader's two errors.
TEST(Sf2Reader, DamagedBanksGiveABankOrAnError) {
  const Bytes bank = testing::writeSf2(richFile());
  // Catches the two documented errors only; an exception of another type escapes and fails the
  // test. The result is not looked at, since a damaged bank may still be readable.
  const auto readOrRefuse = [](const Bytes& bytes) {
    try {
      readSf2(bytes);
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {
    }
  };
  // Both ends are included: the empty input and the whole bank.
  for (std::size_t n = 0; n <= bank.size(); ++n) {
    readOrRefuse(Bytes(bank.begin(), bank.begin() + static_cast<std::ptrdiff_t>(n)));
  }
  for (std::size_t i = 0; i < bank.size(); ++i) {
    // Three values per position. In the top byte of a 32-bit size, 0x7F and 0xFF ask for about 2
    // and 4 GiB, which exercises the bounds arithmetic far past the array.
    for (uint8_t v : {uint8_t{0x00}, uint8_t{0x7F}, uint8_t{0xFF}}) {
      Bytes damaged = bank;
      damaged[i] = v;
      readOrRefuse(damaged);
    }
  }
}

}  // namespace
}  // namespace pindrake::core::soundfont
