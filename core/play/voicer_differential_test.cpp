// The voicer against its plain version (testing/plain_voicer.h): the same voicing
// and the same draws for every call, over the corpus's chords in song order with every
// preset, and over the corpus's distinct chords with random profiles, previous
// voicings, repeats and tempos.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/chart/ireal.h"
#include "testing/plain_voicer.h"
#include "core/play/voicer.h"
#include "testing/corpus.h"

namespace pindrake::core::play {
namespace {

using Song = std::vector<Chord>;

// Parsed on first use and kept until the process ends, so the pointers a test takes to its chords
// stay valid.
const std::vector<Song>& corpusSongs() {
  static const std::vector<Song> songs = [] {
    std::vector<Song> out;
    for (const char* file : {"blues-50.txt", "brazilian-150.txt", "country-50.txt", "latin-50.txt",
                             "pop-400.txt", "dixieland-tunes-1.txt"}) {
      for (const IRealChart& chart : IReal::parse(pindrake::testing::corpusFile(file).text)) {
        Song song;
        for (const IRealCell& cell : chart.cells) {
          // A cell's alternate chord follows its main one as the next chord of the song; a cell
          // with neither adds nothing.
          if (cell.parsed()) song.push_back(*cell.parsed());
          if (cell.alternate()) song.push_back(*cell.alternate());
        }
        // A song without chords is kept too. It still counts in the index that picks each song's
        // tempo.
        out.push_back(std::move(song));
      }
    }
    return out;
  }();
  return songs;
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
            // insert succeeds only for the first chord with this root, symbol and bass, so the
            // list keeps the order of first appearance. C and C/D count as two chords.
            if (c && seen.emplace(c->root, c->symbol, c->bass).second) out.push_back(*c);
          }
        }
      }
    }
    return out;
  }();
  return chords;
}

// Whether two generators stand at the same point of their streams.
bool sameState(const Random& a, const Random& b) {
  // Copies take the probing draws, so the comparison leaves both generators where they were.
  Random x = a;
  Random y = b;
  return x.nextLong() == y.nextLong() && x.nextLong() == y.nextLong();
}

// One call on the voicer and on the plain version, each with its own generator; true
// when the voicings and the generators agree. The voicer's result is returned through
// `result`.
::testing::AssertionResult sameCall(const Voicer& voicer, Random& plainRandom, const Chord& chord,
                                    const std::optional<KeysVoicing>& previous, bool sameChord,
                                    int32_t tempo, std::optional<KeysVoicing>& result) {
  // Both sides must enter with their generators in the same state, and each draws only from its
  // own. After a mismatch they may have drifted apart, which is why the callers stop at the first
  // failure.
  result = voicer.voice(chord, previous, sameChord, tempo);
  const std::optional<KeysVoicing> expected =
      plain::voice(plainRandom, voicer.profile(), chord, previous, sameChord, tempo);
  // A lambda, so the text is built only for a call that fails.
  auto describe = [&] {
    return chord.toString() + " after " + (previous ? previous->toString() : "nothing") +
           (sameChord ? ", same chord" : "") + " at " + std::to_string(tempo) + " with " +
           voicer.profile().toString();
  };
  if (result != expected) {
    return ::testing::AssertionFailure()
           << describe() << ": " << (result ? result->toString() : "none") << " instead of "
           << (expected ? expected->toString() : "none");
  }
  // Checked even when the voicings agree: a surplus or missing draw would otherwise show only at
  // some later chord, and the report would name the wrong call.
  if (!sameState(voicer.random(), plainRandom)) {
    return ::testing::AssertionFailure() << describe() << ": the draws differ";
  }
  return ::testing::AssertionSuccess();
}

TEST(VoicerDifferential, CorpusSongsWithEveryPreset) {
  const int32_t tempos[] = {50, 70, 95, 130, 200};
  for (VoicingFamily family : {VoicingFamily::KEYS, VoicingFamily::GUITAR, VoicingFamily::VIBES,
                               VoicingFamily::ORGAN, VoicingFamily::PAD}) {
    SCOPED_TRACE(toString(family));
    // One pair of generators runs through all songs of a family, so each song starts where the
    // draws of the one before it ended.
    Random random(11);
    Random plainRandom(11);
    const Voicer voicer(random, VoicingProfile::preset(family));
    std::size_t calls = 0;
    for (std::size_t s = 0; s < corpusSongs().size(); ++s) {
      // The tempos cycle by song: song 7 gets tempos[7 % 5], which is 95.
      const int32_t tempo = tempos[s % std::size(tempos)];
      std::optional<KeysVoicing> last;
      const Chord* lastChord = nullptr;
      for (const Chord& c : corpusSongs()[s]) {
        std::optional<KeysVoicing> v;
        const bool same = lastChord && *lastChord == c;
        ASSERT_TRUE(sameCall(voicer, plainRandom, c, last, same, tempo, v));
        // A chord without a voicing leaves the earlier one in place but still becomes lastChord.
        // If it is struck again, the voicer is told "same chord" along with the voicing of an
        // older chord.
        if (v) last = std::move(v);
        lastChord = &c;
        ++calls;
      }
    }
    // Counted per family, so that a corpus yielding few or no chords cannot pass unnoticed.
    EXPECT_GT(calls, 35000u);
  }
}

// Both ends are included; the + 1 offsets nextInt's exclusive upper bound.
int32_t between(Random& r, int32_t from, int32_t to) { return r.nextInt(from, to + 1); }

// A profile with every field drawn, from plain registers to narrow, crossed and empty
// windows; it always meets the profile's invariants.
VoicingProfile randomProfile(Random& r) {
  // Each upper bound is its lower bound plus zero or more, so no window is reversed. The windows
  // are drawn independently, though: the range may be the single note 20 while the top window
  // starts at 90.
  const int32_t low = between(r, 20, 70);
  const int32_t high = low + between(r, 0, 60);
  const int32_t topLow = between(r, 30, 90);
  const int32_t topHigh = topLow + between(r, 0, 24);
  const int32_t shellLow = between(r, 20, 75);
  const int32_t shellHigh = shellLow + between(r, 0, 30);
  // Used for about half of the rate draws, because nextDouble() would hardly ever hit exactly 0,
  // and never 1.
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
  // The first note is at most 70, so at least one is pushed, and steps of 1 or more keep the list
  // strictly ascending, as KeysVoicing demands. From 70 in steps of 12 it ends after 70, 82, 94,
  // 106.
  for (int32_t i = 0; i < count && n <= 108; ++i) {
    pitches.push_back(n);
    n += between(r, 1, 12);
  }
  return KeysVoicing(std::move(pitches));
}

TEST(VoicerDifferential, DistinctChordsWithRandomProfiles) {
  const std::vector<Chord>& chords = distinctChords();
  ASSERT_GT(chords.size(), 500u);
  Random dice(2024);
  std::size_t calls = 0;
  for (int32_t round = 0; round < 400; ++round) {
    const VoicingProfile profile = randomProfile(dice);
    // The dice choose only the inputs; the voicers draw from generators of their own, so a change
    // in their draws leaves the sequence of test cases as it was.
    const int64_t seed = dice.nextLong();
    Random random(seed);
    Random plainRandom(seed);
    const Voicer voicer(random, profile);
    std::optional<KeysVoicing> last;
    const Chord* lastChord = nullptr;
    for (int32_t i = 0; i < 250; ++i) {
      const bool repeat = lastChord && dice.nextInt(4) == 0;
      const Chord& c =
          repeat ? *lastChord : chords[dice.nextInt(static_cast<int32_t>(chords.size()))];
      // One number picks at most one disturbance per call: no previous voicing, an unrelated one,
      // or a random same-chord flag. The other seven values in ten pass the true history.
      const int32_t pick = dice.nextInt(10);
      std::optional<KeysVoicing> previous = last;
      if (pick == 0) previous = std::nullopt;
      if (pick == 1) previous = randomVoicing(dice);
      // With pick 2 the flag may contradict the chord, calling a new chord the same or a repeated
      // one new.
      const bool same = pick == 2 ? dice.nextBoolean() : repeat;
      const int32_t tempo = between(dice, 20, 240);
      std::optional<KeysVoicing> v;
      ASSERT_TRUE(sameCall(voicer, plainRandom, c, previous, same, tempo, v));
      if (v) last = std::move(v);
      lastChord = &c;
      ++calls;
    }
  }
  // 400 rounds of 250 calls, whatever the size of the corpus.
  EXPECT_EQ(calls, 100000u);
}

}  // namespace
}  // namespace pindrake::core::play
