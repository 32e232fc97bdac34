/*
 * Plays a fixed chart through a real synth while the server's output is recorded, then finds each
 * request's effect in the sound. The session runs first and notes steady-clock times for the
 * requests and cell changes. The analysis follows, after the player is gone and the recording
 * stopped, and subtracts those times from the onsets and silences it finds. This works because the
 * recording converts its sample positions to the same clock. A figure that can't be read keeps its
 * negative default.
 */
#include "testing/chart-ui/player_timing.h"

#include <cmath>
#include <memory>
#include <utility>

#include "chart-ui/player/chart_player.h"
#include "chart-ui/player/portaudio_chord_synth.h"
#include "core/chart/ireal.h"
#include "core/chart/timeline.h"
#include "core/play/pattern/styles/pattern_styles.h"
#include "core/play/engine/style_arranger.h"
#include "core/play/timed_timeline.h"
#include "core/play/voicing_profile.h"
#include "testing/band_bank.h"
#include "testing/qt/heard_recording.h"
#include "testing/qt/test_process.h"

namespace pindrake::testing {

using ui::player::ChartPlayer;
using ui::player::Metronome;
using ui::player::PortAudioChordSynth;

namespace {

// One chord a bar, 16 bars of 4/4.
core::IRealChart timingChart() {
  core::IRealChart chart;
  chart.meta.title = "Timing";
  chart.meta.style = "Medium Swing";
  chart.meta.key = "C";
  chart.meta.timeSignature = core::TimeSignature::DEFAULT;
  chart.meta.tempo = 120;
  chart.cells = core::IReal::parseCells(
      "[C^7 |A-7 |D-7 |G7 |C^7 |A-7 |D-7 |G7 |E-7 |A7 |D-7 |G7 |C^7 |A-7 |D-7 |G7 Z");
  return chart;
}

// The synth gets the bank before the player takes it over, and the player's callback returns the
// same shared bank, so it is parsed once per player.
std::unique_ptr<ChartPlayer> newPlayer() {
  auto bank = std::make_shared<const core::soundfont::SoundFont>(
      core::soundfont::SoundFont::parse(bandBankBytes()));
  auto synth = std::make_unique<PortAudioChordSynth>();
  synth->useSoundFont(bank);
  auto arranger = std::make_unique<core::play::StyleArranger>(
      core::play::VoicingProfile::KEYS(), core::play::pattern::styles::patternStyle, false, true);
  return std::make_unique<ChartPlayer>(std::move(synth), std::move(arranger),
                                       [bank] { return bank; });
}

// Leaves the drums out, as the metronome setting governs them in this run.
void muteBand(ChartPlayer& player, bool muted) {
  for (core::play::Part p : {core::play::Part::PIANO, core::play::Part::BASS,
                             core::play::Part::GUITAR}) {
    player.setPartMuted(static_cast<int>(p), muted);
  }
}

struct Stamp {
  double at;
  int cell;
};

// Gives steady-clock times from `from` up to but not including `to`. The early break relies on
// onsets arriving in rising order.
std::vector<double> onsetTimes(const HeardRecording& rec, const std::vector<float>& x,
                               double from, double to) {
  std::vector<double> t;
  for (std::size_t i : heard::onsets(x, rec.indexAt(from))) {
    const double at = rec.secondsOf(i);
    if (at >= to) break;
    t.push_back(at);
  }
  return t;
}

}  // namespace

PlayerTiming measurePlayerTiming(const PulseServer& server, double longTakeSec) {
  PlayerTiming t;
  // Set before the synth is made, so PortAudio finds the private server when it starts.
  const UsingServer usingServer(server);
  HeardRecording rec(server.environment());
  // Waiting for samples makes sure the recorder is running before the first click is asked for.
  if (!rec.started() || !rec.waitForSamples(10000)) {
    t.failure = QStringLiteral("parec recorded nothing");
    return t;
  }

  std::unique_ptr<ChartPlayer> player = newPlayer();
  player->load(timingChart());
  player->setMetronome(Metronome::CLICK);
  muteBand(*player, true);
  std::vector<Stamp> cells;
  // The slot writes to a local vector by reference, so the player must be destroyed before this
  // function returns.
  QObject::connect(player.get(), &ChartPlayer::currentCellChanged, [&] {
    if (player->currentCell()) cells.push_back({steadySeconds(), *player->currentCell()});
  });

  // First play: clicks only (the metronome silences the drums, the rest is muted).
  const int underrunsAtStart = server.underruns();
  const double played = steadySeconds();
  player->play();
  runFor(7000);  // the count-in and three bars
  const double tempoAsked = steadySeconds();
  player->setTempo(180);
  runFor(2500);
  // The band, then stop.
  player->setMetronome(Metronome::OFF);
  muteBand(*player, false);
  runFor(2000);
  const double stopAsked = steadySeconds();
  player->stop();
  runFor(1200);
  // Again on the warm synth: its count-in, the band, then pause.
  const double replayed = steadySeconds();
  player->play();
  runFor(4000);  // two bars of count-in at 180, then the band
  const double pauseAsked = steadySeconds();
  player->togglePause();
  runFor(1200);
  // The server's count keeps running, so each figure is a difference between two readings.
  t.underruns = server.underruns() - underrunsAtStart;
  double longFrom = 0, longTo = 0;
  if (longTakeSec > 0) {
    player->stop();
    player->setTempo(120);
    // Twenty choruses of 16 bars last 640 s at 120, which bounds how long a take can be measured.
    player->updateChoruses(20);
    player->setMetronome(Metronome::CLICK);
    muteBand(*player, true);
    const int underrunsBefore = server.underruns();
    longFrom = steadySeconds();
    player->play();
    runFor(static_cast<int>(longTakeSec * 1000));
    longTo = steadySeconds();
    t.longTakeUnderruns = server.underruns() - underrunsBefore;
    player->stop();
    runFor(500);
  }
  // The synth belongs to the player, so its figures are read before the reset below.
  if (auto* synth = dynamic_cast<PortAudioChordSynth*>(&player->synth())) {
    t.reached = synth->running();
    t.latencySec = synth->outputLatency();
    t.starved = synth->starved();
  }
  player.reset();
  rec.stop();
  const std::vector<float> x = rec.samples();
  if (!t.reached) {
    t.failure = QStringLiteral("PortAudio did not reach the PulseAudio server");
    return t;
  }

  // The first play's clicks, up to the tempo change (heard at most 0.3 s after it).
  const std::vector<double> first = onsetTimes(rec, x, played, tempoAsked);
  // About 14 beats fit in the 7 s before the tempo change, so fewer than 6 onsets is too few to
  // fit a beat grid.
  if (first.size() < 6) {
    t.failure = QStringLiteral("only %1 clicks heard after the first play").arg(first.size());
    return t;
  }
  t.firstClickSec = first.front() - played;
  t.freshGridSec = heard::gridDeviation(first, 0.5);
  // The heard beats: click 0 is beat -4 (one bar of count-in at 120).
  const double beatZero = heard::gridOrigin(first, 0.5) + 2.0;
  // Each chord's cell, with the pulse its first sounding begins on.
  const core::play::TimedTimeline pulses = core::play::toPulses(
      core::expandForm(timingChart().cells, 1, core::TimeSignature::DEFAULT));
  for (const Stamp& s : cells) {
    // Later stamps no longer lie on the 0.5 s grid used here.
    if (s.at >= tempoAsked) break;
    for (const core::play::TimedEvent& e : pulses.events) {
      if (e.event.cellIndex() != s.cell) continue;
      // After toPulses, startSec counts pulses, not seconds. The third bar starts on pulse 8, so
      // it is due at beatZero + 4.0 s.
      t.cellLagSec.push_back(s.at - (beatZero + 0.5 * e.startSec));
      break;
    }
  }
  // The window spans about three gaps of 0.5 s before the request and up to six of 0.333 s after
  // it, enough to see the step between them.
  const std::vector<double> around = onsetTimes(rec, x, tempoAsked - 1.6, tempoAsked + 2.0);
  if (auto change = heard::stepChangeAt(around, 0.5, 60.0 / 180)) {
    t.tempoChangeSec = *change - tempoAsked;
  }
  if (auto end = heard::silentFrom(x, rec.indexAt(stopAsked))) {
    t.stopSec = rec.secondsOf(*end) - stopAsked;
  }
  const std::vector<double> again = onsetTimes(rec, x, replayed, replayed + 1.0);
  // The tempo is still 180 here, but only the first click matters, so no grid is needed.
  if (!again.empty()) t.warmClickSec = again.front() - replayed;
  if (auto end = heard::silentFrom(x, rec.indexAt(pauseAsked))) {
    t.pauseSec = rec.secondsOf(*end) - pauseAsked;
  }
  if (longTakeSec > 0) {
    const std::vector<double> clicks = onsetTimes(rec, x, longFrom, longTo);
    // Eleven clicks at 120 span 5 s, so a shorter take leaves longGridSec at -1.
    if (clicks.size() > 10) t.longGridSec = heard::gridDeviation(clicks, 0.5);
  }
  return t;
}

}  // namespace pindrake::testing
