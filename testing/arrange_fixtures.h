// Small fixtures for the arranging tests: timelines from music strings or built bar by
// bar, setups, and the checks every arranged note list must pass.
//
//   PlaybackTimeline t = timelineOf("[*AC7 |F7 |C7 |G7 Z");
//   expectWellFormed(drumKit(t, setupOf("Medium Swing"), random, feel, false), 16.0);
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/chart/ireal.h"
#include "core/chart/timeline.h"
#include "core/play/arranger.h"
#include "core/play/random.h"
#include "testing/corpus.h"

namespace pindrake::core::play::testing {

inline PlaybackTimeline timelineOf(std::string_view music, int32_t choruses = 1,
                                   TimeSignature meter = TimeSignature::DEFAULT) {
  return expandForm(IReal::parseCells(music), choruses, meter);
}

inline ArrangeSetup setupOf(std::optional<std::string> style, int32_t tempo = 120,
                            TimeSignature meter = TimeSignature::DEFAULT, int64_t seed = 1) {
  return ArrangeSetup{"Test", std::move(style), tempo, meter, Transposition::IDENTITY, seed, "C"};
}

inline Chord chordOf(std::string_view text) { return IReal::parseChord(text).value(); }

inline EventDraft chordEvent(double beat, double duration, std::string_view chord) {
  return EventDraft{0, beat, duration, chordOf(chord), std::string(chord), std::nullopt,
                       false, false};
}

inline EventDraft noChordEvent(double beat, double duration) {
  return EventDraft{0, beat, duration, std::nullopt, "n", std::nullopt, false, true};
}

inline EventDraft carried(EventDraft e) {
  e.carried = true;
  return e;
}

// A bar; `section` names its section letter (none when null).
inline BarDraft barOf(TimeSignature meter, int32_t lengthBeats, std::vector<EventDraft> events,
                         const char* section = nullptr, int32_t chorus = 0) {
  BarDraft bar{0,     0,     chorus, meter, 0.0, lengthBeats, std::move(events),
                  std::nullopt, std::nullopt, false, false};
  if (section != nullptr) bar.section = section;
  return bar;
}

// A 4/4 bar holding one chord for the whole bar.
inline BarDraft barOf(std::string_view chord, const char* section = nullptr, int32_t chorus = 0) {
  return barOf(TimeSignature::DEFAULT, 4, {chordEvent(0, 4, chord)}, section, chorus);
}

inline PlaybackTimeline timelineOfBars(std::vector<BarDraft> bars) {
  double start = 0;
  for (BarDraft& b : bars) {
    b.startBeat = start;
    start += b.lengthBeats;
  }
  int32_t choruses = bars.empty() ? 1 : bars.back().chorus + 1;
  return PlaybackTimeline::of(bars, start, choruses, {});
}

// True when `r` stands where a fresh generator of `seed` stands after `doubles`
// nextDouble() draws.
inline bool advancedBy(Random& r, int64_t seed, int64_t doubles) {
  Random probe(seed);
  for (int64_t i = 0; i < doubles; ++i) probe.nextDouble();
  return r.nextInt() == probe.nextInt() && r.nextInt() == probe.nextInt();
}

// The first seed from 0 up whose fresh generator satisfies `test` (which may draw from
// it); fails the test when none of the first 100000 does.
template <typename Test>
int64_t seedWhere(Test test) {
  for (int64_t seed = 0; seed < 100000; ++seed) {
    Random r(seed);
    if (test(r)) return seed;
  }
  ADD_FAILURE() << "no seed found";
  return 0;
}

// Notes start inside [0, total) and end by `total` (plus `overhang`), have velocities
// 1..127 and positive durations, and come sorted by start, part and pitch.
inline void expectWellFormed(const std::vector<Note>& notes, double total, double overhang = 1e-9) {
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const Note& n = notes[i];
    EXPECT_GE(n.startBeat, 0.0) << n.toString();
    EXPECT_LT(n.startBeat, total) << n.toString();
    EXPECT_LE(n.startBeat + n.durationBeats, total + overhang) << n.toString();
    EXPECT_GT(n.durationBeats, 0.0) << n.toString();
    EXPECT_GE(n.velocity, 1) << n.toString();
    EXPECT_LE(n.velocity, 127) << n.toString();
    if (i == 0) continue;
    const Note& p = notes[i - 1];
    const bool ordered = p.startBeat < n.startBeat ||
                         (p.startBeat == n.startBeat &&
                          (p.part < n.part || (p.part == n.part && p.pitch <= n.pitch)));
    EXPECT_TRUE(ordered) << n.toString() << " after " << p.toString();
  }
}

// A real chart with its form expanded over two choruses.
struct CorpusChart {
  IRealChart chart;
  PlaybackTimeline timeline;
};

// A few real charts of every meter the corpus holds, by the chart's meter and by the
// meters of its bars (at most four charts a meter); read and expanded once.
inline const std::vector<CorpusChart>& corpusSample() {
  static const std::vector<CorpusChart> sample = [] {
    std::vector<CorpusChart> out;
    std::map<std::string, int32_t> taken;
    for (const char* file : {"pop-400.txt", "brazilian-150.txt", "blues-50.txt",
                             "strange-times-single.html"}) {
      for (IRealChart& chart : IReal::parse(pindrake::testing::corpusFile(file).text)) {
        PlaybackTimeline t = expandForm(chart.cells, 2, chart.meta.timeSignature);
        std::set<std::string> meters = {chart.meta.timeSignature.toString()};
        for (const TimelineBar& b : t.bars) meters.insert(b.timeSignature().toString());
        bool wanted = false;
        for (const std::string& m : meters) wanted |= taken[m] < 4;
        if (!wanted) continue;
        for (const std::string& m : meters) ++taken[m];
        out.push_back(CorpusChart{std::move(chart), std::move(t)});
      }
    }
    return out;
  }();
  return sample;
}

// The setup a player would make for a chart: its style, tempo (120 without one), meter
// and key.
inline ArrangeSetup setupFor(const IRealChart& chart, int64_t seed = 1) {
  ArrangeSetup s = setupOf(chart.meta.playbackStyle(), chart.meta.tempo.value_or(0) > 0
                                                           ? *chart.meta.tempo
                                                           : 120,
                           chart.meta.timeSignature, seed);
  s.title = chart.meta.title;
  s.key = chart.meta.key + (chart.meta.minor ? "-" : "");
  return s;
}

}  // namespace pindrake::core::play::testing
