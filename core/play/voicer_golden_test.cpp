// Golden digests of the voicer: the voicing it gives for every call and the point its
// generator stands at after it, over every chart collection's chords in song order with
// every preset, and over the corpus's distinct chords with random profiles, previous
// voicings, repeats and tempos. PINDRAKE_PRINT_GOLDEN=1 prints the digests.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/chart/ireal.h"
#include "core/play/voicer.h"
#include "testing/corpus.h"
#include "testing/golden_digest.h"

namespace pindrake::core::play {
namespace {

using pindrake::testing::Digest;
using pindrake::testing::DigestGolden;
using Song = std::vector<Chord>;

std::vector<Song> collectionSongs(const std::string& file) {
  std::vector<Song> out;
  for (const IRealChart& chart : IReal::parse(pindrake::testing::corpusFile(file).text)) {
    Song song;
    for (const IRealCell& cell : chart.cells) {
      if (cell.parsed()) song.push_back(*cell.parsed());
      if (cell.alternate()) song.push_back(*cell.alternate());
    }
    out.push_back(std::move(song));
  }
  return out;
}

// Every distinct chord of the corpus's chart collections, odd qualities included.
const std::vector<Chord>& distinctChords() {
  static const std::vector<Chord> chords = [] {
    std::set<std::tuple<std::string, std::string, std::optional<std::string>>> seen;
    std::vector<Chord> out;
    for (const pindrake::testing::CorpusFile& f : pindrake::testing::corpusFiles()) {
      if (!f.name.ends_with(".txt")) continue;
      for (const IRealChart& chart : IReal::parse(f.text)) {
        for (const IRealCell& cell : chart.cells) {
          for (const std::optional<Chord>& c : {cell.parsed(), cell.alternate()}) {
            if (c && seen.emplace(c->root, c->symbol, c->bass).second) out.push_back(*c);
          }
        }
      }
    }
    return out;
  }();
  return chords;
}

// One call on the voicer, folded into `digest` with the generator's next draw, so that a
// change in the draws shows even where the voicing stays. Returns the voicing.
std::optional<KeysVoicing> voiceInto(Digest& digest, const Voicer& voicer, const Chord& chord,
                                     const std::optional<KeysVoicing>& previous, bool sameChord,
                                     int32_t tempo) {
  std::optional<KeysVoicing> v = voicer.voice(chord, previous, sameChord, tempo);
  digest.add(v ? static_cast<int64_t>(v->pitches.size()) : -1);
  if (v) {
    for (int32_t p : v->pitches) digest.add(p);
  }
  Random probe = voicer.random();
  digest.add(probe.nextLong());
  return v;
}

// Every chart collection of the corpus; every family's take of it folds into one digest.
const DigestGolden SONG_GOLDENS[] = {
    {"blues-50.txt", 0x21d8c695dd65be3fu},
    {"brazilian-150.txt", 0x274479303c5ad732u},
    {"country-50.txt", 0xbef51b1ef6d7e5f9u},
    {"dixieland-tunes-1.txt", 0x85935ed754cc3ce7u},
    {"irealbook-volare-single.txt", 0x845d806bdcf1e9fdu},
    {"jazz-1300-standards.txt", 0x6583350cbecf61c2u},
    {"jazz-1350-standards.txt", 0x5b1e1ed08d4a21deu},
    {"jazz-1460-standards.txt", 0x108a058e7c4a4636u},
    {"latin-50.txt", 0x72902af0237fb6fau},
    {"pop-400.txt", 0x8d2c63f299886a97u},
};

TEST(VoicerGolden, CorpusSongsWithEveryPreset) {
  const int32_t tempos[] = {50, 70, 95, 130, 200};
  std::vector<std::string> names;
  for (const DigestGolden& golden : SONG_GOLDENS) {
    names.push_back(golden.name);
    const std::vector<Song> songs = collectionSongs(golden.name);
    Digest digest;
    for (VoicingFamily family : {VoicingFamily::KEYS, VoicingFamily::GUITAR, VoicingFamily::VIBES,
                                 VoicingFamily::ORGAN, VoicingFamily::PAD}) {
      Random random(11);
      const Voicer voicer(random, VoicingProfile::preset(family));
      for (std::size_t s = 0; s < songs.size(); ++s) {
        const int32_t tempo = tempos[s % std::size(tempos)];
        std::optional<KeysVoicing> last;
        const Chord* lastChord = nullptr;
        for (const Chord& c : songs[s]) {
          const bool same = lastChord && *lastChord == c;
          std::optional<KeysVoicing> v = voiceInto(digest, voicer, c, last, same, tempo);
          if (v) last = std::move(v);
          lastChord = &c;
        }
      }
    }
    pindrake::testing::expectDigest(digest, golden);
  }
  EXPECT_EQ(names, pindrake::testing::chartCollections());
}

int32_t between(Random& r, int32_t from, int32_t to) { return r.nextInt(from, to + 1); }

// A profile with every field drawn, from plain registers to narrow, crossed and empty
// windows; it always meets the profile's invariants.
VoicingProfile randomProfile(Random& r) {
  const int32_t low = between(r, 20, 70);
  const int32_t high = low + between(r, 0, 60);
  const int32_t topLow = between(r, 30, 90);
  const int32_t topHigh = topLow + between(r, 0, 24);
  const int32_t shellLow = between(r, 20, 75);
  const int32_t shellHigh = shellLow + between(r, 0, 30);
  const double rates[] = {0.0, 0.09, 0.5, 0.75, 1.0};
  const auto family = static_cast<VoicingFamily>(between(r, 0, 4));
  return VoicingProfile(low, high, between(r, 1, 9), between(r, 30, 95), between(r, 0, 10), topLow,
                        topHigh, between(r, -2, 14), shellLow, shellHigh, between(r, 20, 80),
                        between(r, -5, 30), 0,
                        r.nextBoolean() ? rates[r.nextInt(5)] : r.nextDouble(),
                        r.nextBoolean() ? rates[r.nextInt(5)] : r.nextDouble(), between(r, 30, 130),
                        between(r, 30, 220), 0.0, family, VoicingRhythm::COMP, std::nullopt);
}

// Up to nine ascending notes anywhere from 20 to 108.
KeysVoicing randomVoicing(Random& r) {
  std::vector<int32_t> pitches;
  int32_t n = between(r, 20, 70);
  const int32_t count = between(r, 1, 9);
  for (int32_t i = 0; i < count && n <= 108; ++i) {
    pitches.push_back(n);
    n += between(r, 1, 12);
  }
  return KeysVoicing(std::move(pitches));
}

TEST(VoicerGolden, DistinctChordsWithRandomProfiles) {
  const std::vector<Chord>& chords = distinctChords();
  ASSERT_GT(chords.size(), 500u);
  Random dice(2024);
  Digest digest;
  std::size_t calls = 0;
  for (int32_t round = 0; round < 400; ++round) {
    const VoicingProfile profile = randomProfile(dice);
    Random random(dice.nextLong());
    const Voicer voicer(random, profile);
    std::optional<KeysVoicing> last;
    const Chord* lastChord = nullptr;
    for (int32_t i = 0; i < 250; ++i) {
      const bool repeat = lastChord && dice.nextInt(4) == 0;
      const Chord& c =
          repeat ? *lastChord : chords[dice.nextInt(static_cast<int32_t>(chords.size()))];
      const int32_t pick = dice.nextInt(10);
      std::optional<KeysVoicing> previous = last;
      if (pick == 0) previous = std::nullopt;
      if (pick == 1) previous = randomVoicing(dice);
      const bool same = pick == 2 ? dice.nextBoolean() : repeat;
      const int32_t tempo = between(dice, 20, 240);
      std::optional<KeysVoicing> v = voiceInto(digest, voicer, c, previous, same, tempo);
      if (v) last = std::move(v);
      lastChord = &c;
      ++calls;
    }
  }
  EXPECT_EQ(calls, 100000u);
  pindrake::testing::expectDigest(digest, {"distinct chords, random profiles", 0x02c2260c71fd9661u});
}

}  // namespace
}  // namespace pindrake::core::play
