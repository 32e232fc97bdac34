// Golden digests of chordIntervalBits: the intervals of every text of up to three of
// the characters that qualities use, of every run of three quality tokens and of every
// chord of the corpus's chart collections. PINDRAKE_PRINT_GOLDEN=1 prints the digests.
#include "core/chart/internal/chord_intervals.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/chart/ireal.h"
#include "core/chart/music.h"
#include "testing/corpus.h"
#include "testing/golden_digest.h"

namespace pindrake::core {
namespace {

// Every text of up to three of the characters that qualities use.
std::vector<std::string> shortTexts() {
  const std::string_view characters = "-oh+^#b0123456789susaltdd()";
  std::vector<std::string> out;
  for (std::size_t length = 0; length <= 3; ++length) {
    std::size_t total = 1;
    for (std::size_t i = 0; i < length; ++i) total *= characters.size();
    for (std::size_t code = 0; code < total; ++code) {
      std::string q(length, ' ');
      for (std::size_t i = 0, c = code; i < length; ++i, c /= characters.size()) {
        q[i] = characters[c % characters.size()];
      }
      out.push_back(std::move(q));
    }
  }
  return out;
}

// Every run of three quality tokens.
std::vector<std::string> tokenRuns() {
  const char* tokens[] = {"sus", "alt", "add9", "69", "13",   "11", "b13", "#11", "b9", "#9", "7",
                          "9",   "6",   "b5",   "#5", "sus2", "^7", "-",   "o7",  "h7", "+"};
  std::vector<std::string> out;
  for (const char* a : tokens) {
    for (const char* b : tokens) {
      for (const char* c : tokens) out.push_back(std::string(a) + b + c);
    }
  }
  return out;
}

// The quality of every chord of a chart collection, alternates included, in order.
std::vector<std::string> collectionQualities(const std::string& file) {
  std::vector<std::string> out;
  for (const IRealChart& chart : IReal::parse(pindrake::testing::corpusFile(file).text)) {
    for (const IRealCell& cell : chart.cells) {
      for (const std::optional<Chord>& c : {cell.parsed(), cell.alternate()}) {
        if (!c) continue;
        std::string_view quality = c->symbol;
        if (quality.starts_with(c->root)) quality.remove_prefix(c->root.size());
        out.emplace_back(quality);
      }
    }
  }
  return out;
}

pindrake::testing::Digest bitsDigest(const std::vector<std::string>& qualities) {
  pindrake::testing::Digest digest;
  for (const std::string& q : qualities) digest.add(internal::chordIntervalBits(q));
  return digest;
}

TEST(ChordIntervalBits, GoldenOverShortTextsAndTokenRuns) {
  const std::vector<std::string> texts = shortTexts();
  const std::vector<std::string> runs = tokenRuns();
  EXPECT_EQ(texts.size() + runs.size(), 29701u);  // 1 + 27 + 27² + 27³ texts and 21³ runs
  pindrake::testing::expectDigest(bitsDigest(texts), {"short texts", 0xb7f87e01c02db0d5u});
  pindrake::testing::expectDigest(bitsDigest(runs), {"token runs", 0x61e6b2f6399ba632u});
}

// Every chart collection of the corpus.
const pindrake::testing::DigestGolden COLLECTION_GOLDENS[] = {
    {"blues-50.txt", 0x688a76d801778b10u},
    {"brazilian-150.txt", 0x998965178ffca954u},
    {"country-50.txt", 0x833bde513df2ca09u},
    {"dixieland-tunes-1.txt", 0xf274db491208c73du},
    {"irealbook-volare-single.txt", 0xc6e88a5c652b3540u},
    {"jazz-1300-standards.txt", 0xe0d4e07e88fff6a6u},
    {"jazz-1350-standards.txt", 0xbff817106ecfb273u},
    {"jazz-1460-standards.txt", 0x41992faad37a1eeeu},
    {"latin-50.txt", 0x219297939f50a350u},
    {"pop-400.txt", 0xd338c023eb4df66eu},
};

TEST(ChordIntervalBits, GoldenOverCorpusChords) {
  std::vector<std::string> names;
  for (const pindrake::testing::DigestGolden& golden : COLLECTION_GOLDENS) {
    names.push_back(golden.name);
    pindrake::testing::expectDigest(bitsDigest(collectionQualities(golden.name)), golden);
  }
  EXPECT_EQ(names, pindrake::testing::chartCollections());
}

TEST(ChordIntervalBits, TheListsBits) {
  for (std::string_view q : {"", "-7b5", "7alt", "^9#11", "o7", "h7", "13sus", "add9"}) {
    uint32_t set = 0;
    for (int32_t i : chordIntervals(q)) set |= 1u << i;
    EXPECT_EQ(internal::chordIntervalBits(q), set) << q;
  }
}

}  // namespace
}  // namespace pindrake::core
