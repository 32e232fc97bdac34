/*
 * Drives a ChartPlayer on a hand-moved clock and checks what it hands to a recording synthesiser.
 * A Rig wires the player to the recorder and to a stub arranger whose bass key tells which pulse
 * is sounding, so a test can read the musical position from a note. Control runs from play() or a
 * setting, through repeated pass() calls as the clock steps on, to the list of heard sounds with
 * their times. Sounds are handed over about 0.1 s ahead, so times expected here carry that offset:
 * after a one-bar count-in at 120 the music starts at 2.1 s.
 */
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <QtCore/QElapsedTimer>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "chart-ui/player/chart_player.h"
#include "core/chart/ireal.h"
#include "core/chart/timeline.h"
#include "core/play/pattern/styles/pattern_styles.h"
#include "core/play/engine/style_arranger.h"
#include "core/play/voicing_profile.h"
#include "testing/chart-ui/player_test_support.h"
#include "testing/qt/qt_test.h"

namespace pindrake::ui::player {

using core::BarLength;
using core::play::Part;
using testing::chartOf;
using testing::Heard;
using testing::PulseArranger;
using testing::RecordingSynth;

namespace {

// Four bars of 4/4 make 16 pulses a chorus. The default three choruses give the 48 pulses the
// length checks use, and at 120 a pulse lasts 0.5 s.
const std::string FOUR_BARS = "[C^7 C6 |D-7 G7 |E-7 A7 |D-7 G7 Z";

// The player takes ownership of the synthesiser and arranger, so the rig keeps shared handles to
// their records. Those handles must be declared before `player`, whose initialiser copies them.
struct Rig {
  std::shared_ptr<RecordingSynth::State> s = std::make_shared<RecordingSynth::State>();
  std::shared_ptr<std::vector<core::play::ArrangeSetup>> setups =
      std::make_shared<std::vector<core::play::ArrangeSetup>>();
  // Atomic because the loader runs off the main thread. The lambda holds its own reference, so the
  // counter outlives the rig if a load is still running.
  std::shared_ptr<std::atomic<int>> loads = std::make_shared<std::atomic<int>>(0);
  ChartPlayer player{std::make_unique<RecordingSynth>(s), std::make_unique<PulseArranger>(setups),
                     [l = loads] {
                       ++*l;
                       return BankPtr();
                     }};

  // The player is left loaded but stopped, with the clock untouched.
  explicit Rig(const std::string& music = FOUR_BARS, int tempo = 120) {
    player.load(chartOf(music, "Medium Swing", tempo));
  }
  // Passes every 4 ms until the clock reads `t`.
  void runTo(double t) {
    // The 1e-9 absorbs the rounding that builds up from adding 0.004, so a `t` on the grid is
    // reached. Otherwise the clock stops short: runTo(0.49) ends at 0.488. It never moves the
    // clock back.
    while (s->now + 0.004 <= t + 1e-9) {
      s->now += 0.004;
      player.pass();
    }
  }
  // play() itself hands over no sound; the pass that follows does, while the clock still stands at
  // the start time.
  void playNow() {
    player.play();
    player.pass();
  }
  // The clicks stay in the order they were handed over, and count-in and metronome clicks are not
  // told apart, so tests separate them by index.
  std::vector<Heard> clicks() const {
    std::vector<Heard> out;
    for (const Heard& h : s->heard) {
      if (h.click) out.push_back(h);
    }
    return out;
  }
  std::vector<Heard> notes(Part part) const {
    std::vector<Heard> out;
    for (const Heard& h : s->heard) {
      if (!h.click && h.part == part) out.push_back(h);
    }
    return out;
  }
};

// Exact equality would fail, since the times come from sums of many 4 ms steps.
bool near(double a, double b) { return std::fabs(a - b) < 1e-6; }

}  // namespace

// Qt Test runs each private slot as a test of its own. A failing QVERIFY or QCOMPARE returns from
// the slot at once, so the rest of that slot is skipped.
class ChartPlayerTest : public QObject {
  Q_OBJECT
 private slots:
  void firstPlayCountsInOneBarAt120() {
    Rig rig;
    std::vector<std::optional<CountInProgress>> progress;
    // Connected before playing, so that the first report, with no beat heard yet, is recorded too.
    connect(&rig.player, &ChartPlayer::countInProgressChanged, &rig.player,
            [&] { progress.push_back(rig.player.countInProgress()); });
    rig.playNow();
    QVERIFY(rig.player.isPlaying());
    rig.runTo(2.3);
    const std::vector<Heard> clicks = rig.clicks();
    QCOMPARE(clicks.size(), std::size_t(4));
    for (std::size_t i = 0; i < 4; ++i) {
      // At 120 the four clicks fall at 0.1, 0.6, 1.1 and 1.6 s, and the downbeat follows one beat
      // later at 2.1.
      QVERIFY(near(clicks[i].atSec, 0.1 + 0.5 * i));
      QCOMPARE(clicks[i].accent, i == 0);
    }
    const std::vector<Heard> bass = rig.notes(Part::BASS);
    QVERIFY(!bass.empty());
    QVERIFY(near(bass[0].atSec, 2.1));
    QCOMPARE(bass[0].key, 36);
    QCOMPARE(bass[0].gain, 1.0f);
    QVERIFY(near(bass[0].durationSec, 0.5));
    // The last number counts the beats heard so far. It starts at 0 because the first click is
    // still 0.1 s away, and the empty value marks the end of the count-in.
    const std::vector<std::optional<CountInProgress>> expected = {
        CountInProgress{1, 4, 0}, CountInProgress{1, 4, 1}, CountInProgress{1, 4, 2},
        CountInProgress{1, 4, 3}, CountInProgress{1, 4, 4}, std::nullopt};
    QCOMPARE(progress, expected);
    QCOMPARE(rig.player.totalSec(), 48 * 0.5);
  }

  // An output that holds more in flight than the look-ahead gets its sounds handed over
  // that much earlier; one that holds less keeps the 0.1 s.
  void theLookAheadCoversWhatTheOutputHoldsInFlight() {
    // With 0.05 in flight the second click is due at 0.6 and with 0.3 at 0.8, so both are handed
    // over at 0.5. The two runs, ending just before and just after that, pin down the moment.
    for (const auto& [lead, first] : {std::pair{0.05, 0.1}, std::pair{0.3, 0.3}}) {
      Rig rig;
      rig.s->lead = lead;
      rig.playNow();
      // The second click, due at first + 0.5, is handed over `first` before it.
      rig.runTo(0.49);
      QCOMPARE(rig.clicks().size(), std::size_t(1));
      rig.runTo(0.51);
      const std::vector<Heard> clicks = rig.clicks();
      QCOMPARE(clicks.size(), std::size_t(2));
      QVERIFY(near(clicks[0].atSec, first));
      QVERIFY(near(clicks[1].atSec, first + 0.5));
    }
  }

  void autoCountInDependsOnTheTempo() {
    // AUTO changes between 140 and 141: one bar up to the first, two bars from the second. The
    // other rows show that a fixed choice ignores the tempo.
    const struct {
      CountIn countIn;
      int tempo;
      std::size_t clicks;
    } cases[] = {{CountIn::AUTO, 141, 8}, {CountIn::AUTO, 140, 4}, {CountIn::NONE, 120, 0},
                 {CountIn::ONE, 200, 4},  {CountIn::TWO, 60, 8}};
    for (const auto& c : cases) {
      Rig rig(FOUR_BARS, c.tempo);
      rig.player.setCountIn(c.countIn);
      rig.playNow();
      // Eight beats are long enough for a two-bar count-in. With the metronome at its default the
      // music adds no clicks, so the total is the count-in alone.
      rig.runTo(8 * 60.0 / c.tempo);
      QCOMPARE(rig.clicks().size(), c.clicks);
    }
  }

  void clicksFollowEachBarsLength() {
    // 6/8: two dotted quarters a bar; 7/8: 3.5 pulses, four clicks 0.875 apart.
    const struct {
      const char* music;
      std::vector<double> firstBar;
    } cases[] = {{"[T68C |G7 |C |G7 Z", {0, 1}}, {"[T78C |G7 |C |G7 Z", {0, 0.875, 1.75, 2.625}}};
    for (const auto& c : cases) {
      Rig rig(c.music);
      rig.player.setMetronome(Metronome::CLICK);
      rig.playNow();
      rig.runTo(12.0);
      const std::vector<Heard> clicks = rig.clicks();
      const std::size_t n = c.firstBar.size();
      QVERIFY(clicks.size() >= 2 * n);
      // Count-in bar, then the first bar, each click 60/120 s per pulse.
      const double start = clicks[n].atSec;
      for (std::size_t i = 0; i < n; ++i) {
        // The count-in starts one bar length before the downbeat: 2 pulses or 1.0 s in 6/8, 3.5
        // pulses or 1.75 s in 7/8. In 7/8 its second click then comes 0.875 * 0.5 = 0.4375 s
        // later.
        QVERIFY(near(clicks[i].atSec, start - (n == 2 ? 2.0 : 3.5) * 0.5 + c.firstBar[i] * 0.5));
        QVERIFY(near(clicks[n + i].atSec, start + c.firstBar[i] * 0.5));
        QCOMPARE(clicks[n + i].accent, i == 0);
      }
      QVERIFY(rig.notes(Part::DRUMS).empty());  // the click silences the drums
    }
  }

  void backbeatClicksTwoAndFour() {
    Rig rig;
    rig.player.setMetronome(Metronome::BACKBEAT);
    rig.playNow();
    rig.runTo(4.0);
    const std::vector<Heard> clicks = rig.clicks();
    QVERIFY(clicks.size() >= 6);
    QVERIFY(clicks[0].accent);  // the count-in sounds whatever the mode
    // Indexes 0 to 3 are the count-in. Beats two and four lie one and three beats after the
    // downbeat at 2.1, so at 2.6 and 3.6 s.
    QVERIFY(near(clicks[4].atSec, 2.1 + 0.5));
    QVERIFY(near(clicks[5].atSec, 2.1 + 1.5));
    QVERIFY(!clicks[4].accent && !clicks[5].accent);
    QVERIFY(rig.notes(Part::DRUMS).empty());
    // Switching off during playback brings the drums back without a restart.
    rig.player.setMetronome(Metronome::OFF);
    rig.runTo(6.0);
    const std::vector<Heard> drums = rig.notes(Part::DRUMS);
    QVERIFY(!drums.empty());
    QVERIFY(drums[0].atSec > 4.0);  // only notes not yet handed over
  }

  void partVolumesAndMutes() {
    Rig rig;
    rig.player.setPartVolume(int(Part::BASS), 0.0f);
    rig.player.setPartVolume(int(Part::DRUMS), 1.0f);
    rig.playNow();
    rig.runTo(4.0);
    QVERIFY(rig.notes(Part::BASS).empty());
    // The gain is the volume divided by 0.8: full volume gives 1 / 0.8 = 1.25, and 0.8 gives the
    // 1.0 checked below.
    QCOMPARE(rig.notes(Part::DRUMS)[0].gain, 1.25f);
    rig.player.setPartVolume(int(Part::BASS), 0.8f);
    rig.player.setPartMuted(int(Part::DRUMS), true);
    // Drum notes handed over before the mute stay in the record, so the test checks that the count
    // stops growing. The bass had none at volume 0, so its first note comes from after the change.
    const std::size_t drumsBefore = rig.notes(Part::DRUMS).size();
    rig.runTo(6.0);
    QCOMPARE(rig.notes(Part::DRUMS).size(), drumsBefore);
    QCOMPARE(rig.notes(Part::BASS)[0].gain, 1.0f);
  }

  void aNewTempoFollowsOnWithoutGapOrRepeat() {
    Rig rig;
    rig.playNow();
    rig.runTo(3.0);
    // By 3.0 s the look-ahead has reached about 3.1, so notes up to there keep the old spacing and
    // the new tempo takes over behind them.
    rig.player.setTempo(240);
    rig.runTo(6.0);
    const std::vector<Heard> bass = rig.notes(Part::BASS);
    QVERIFY(bass.size() > 10);
    for (std::size_t i = 1; i < bass.size(); ++i) {
      // The stub's key rises by one a pulse and wraps after 24. A repeated or skipped pulse at the
      // tempo change would put the keys out of step with the index.
      QCOMPARE(bass[i].key, 36 + int(i % 24));  // every pulse once, in order
      const double step = bass[i].atSec - bass[i - 1].atSec;
      QVERIFY(near(step, 0.5) || near(step, 0.25));
      if (bass[i].atSec > 3.2) QVERIFY(near(step, 0.25));
    }
    QCOMPARE(rig.player.totalSec(), 48 * 0.25);
    QCOMPARE(rig.setups->size(), std::size_t(2));
    // Elapsed time is the musical position at the current tempo, not the time really spent, so the
    // part played at 120 is counted at 0.25 s a pulse as well.
    QVERIFY(near(rig.player.elapsedSec(), rig.player.beat() * 0.25));
  }

  void aNewStyleArrangesAgainKeepingTheKit() {
    Rig rig;
    rig.playNow();
    rig.runTo(3.0);
    // The arranger is asked again with the new style, while the synthesiser keeps the style it got
    // at the start, so the drum kit does not change in the middle of a take.
    rig.player.setStyleOverride("Bossa Nova");
    rig.runTo(3.1);
    QCOMPARE(rig.setups->size(), std::size_t(2));
    QCOMPARE(rig.setups->back().style, std::optional<std::string>("Bossa Nova"));
    QCOMPARE(rig.s->style, std::optional<std::string>("Medium Swing"));
    QCOMPARE(rig.player.effectiveStyle(), std::optional<std::string>("Bossa Nova"));
  }

  void transposeChorusesAndBarLengthRestartFromTheTop() {
    for (int which = 0; which < 3; ++which) {
      Rig rig;
      rig.playNow();
      rig.runTo(5.0);
      // Cleared so that what is counted below comes from the restart and not from the first run.
      rig.s->heard.clear();
      if (which == 0) rig.player.updateTranspose(2);
      if (which == 1) rig.player.updateChoruses(2);
      if (which == 2) rig.player.setBarLengthOverride(BarLength::DOUBLE);
      QVERIFY(rig.player.isPlaying());
      // prepare() is called once per start, so 2 proves that the change stopped and started the
      // run inside the setter, before any further pass.
      QCOMPARE(rig.s->prepares, 2);
      rig.player.pass();
      // The restart at 5.0 puts its clicks from 5.1 and its downbeat at 7.1, so 7.5 takes in both.
      rig.runTo(7.5);
      QCOMPARE(rig.clicks().size(), std::size_t(4));  // a count-in again
      QCOMPARE(rig.notes(Part::BASS)[0].key, 36);     // from the top
      if (which == 0) QCOMPARE(rig.setups->back().transposition, (core::Transposition{2, false}));
      // Two choruses are 2 * 16 = 32 pulses. Double bar length makes three choruses 3 * 32 = 96.
      if (which == 1) QCOMPARE(rig.player.totalSec(), 32 * 0.5);
      if (which == 2) QCOMPARE(rig.player.totalSec(), 96 * 0.5);
    }
  }

  void pauseAndResumeSkipTheResumedPosition() {
    Rig rig;
    // Reset so that silences from building and loading the rig do not count.
    rig.s->silences = 0;
    rig.playNow();
    rig.runTo(3.3);  // 2.4 pulses into the music
    rig.player.togglePause();
    QVERIFY(!rig.player.isPlaying());
    const double p = *rig.player.pausedAt();
    // The music began at 2.1, so 3.3 is 1.2 s in, which is 2.4 pulses of 0.5 s.
    QVERIFY(near(p, 2.4));
    QCOMPARE(rig.s->silences, 2);  // the start's halt and the pause's
    rig.s->heard.clear();
    rig.player.togglePause();
    rig.player.pass();
    rig.runTo(rig.s->now + 1.0);
    QVERIFY(rig.clicks().empty());
    const std::vector<Heard> bass = rig.notes(Part::BASS);
    // Pulse 2 began before the paused position of 2.4, so the first note after resuming is pulse
    // 3. There is no new count-in either.
    QCOMPARE(bass[0].key, 36 + 3);  // nothing before the paused position again
  }

  void pauseDuringTheCountInResumesWithTheDownbeat() {
    Rig rig;
    rig.playNow();
    rig.runTo(1.0);
    rig.player.togglePause();
    // No music has been heard yet, so the position is the very start and not a negative count-in
    // time.
    QCOMPARE(*rig.player.pausedAt(), 0.0);
    rig.s->heard.clear();
    rig.player.play();
    const double resumed = rig.s->now;
    rig.player.pass();
    rig.runTo(resumed + 0.5);
    QVERIFY(rig.clicks().empty());
    const std::vector<Heard> bass = rig.notes(Part::BASS);
    QCOMPARE(bass[0].key, 36);
    // The clicks left over are dropped: the downbeat comes one look-ahead after resuming.
    QVERIFY(near(bass[0].atSec, resumed + 0.1));
    // The clock is then about 0.8 pulses past the start, still inside the first chord's cell.
    QCOMPARE(rig.player.currentCell(), std::optional<int32_t>(0));
  }

  void playFromABar() {
    Rig rig;
    // The form is expanded as the player does it, to find the cell where the third bar starts
    // without a hard-coded index.
    const core::PlaybackTimeline t = core::expandForm(rig.player.chart()->cells, 3, {4, 4});
    const int third = t.bars[2].firstCellIndex();
    rig.player.playFrom(third + 1);  // a later cell of the bar chooses the bar
    QCOMPARE(rig.player.currentCell(), std::optional<int32_t>(third));
    QCOMPARE(rig.player.currentChorus(), std::optional<int32_t>(0));
    // On a stopped player playFrom() sets the place without starting. The third bar begins after
    // two bars of four pulses, at 8.
    QCOMPARE(*rig.player.pausedAt(), 8.0);
    // A place chosen this way is played with a count-in, unlike resuming from a pause, and its
    // downbeat is included.
    rig.playNow();
    rig.runTo(2.3);
    QCOMPARE(rig.clicks().size(), std::size_t(4));
    QCOMPARE(rig.notes(Part::BASS)[0].key, 36 + 8);  // the bar's downbeat plays
    QVERIFY(near(rig.notes(Part::BASS)[0].atSec, 2.1));

    rig.s->heard.clear();
    // While playing, the same call jumps and carries on.
    rig.player.playFrom(-5);  // before the first bar: bar 0, at once, no count-in
    QVERIFY(rig.player.isPlaying());
    rig.player.pass();
    rig.runTo(rig.s->now + 0.2);
    QVERIFY(rig.clicks().empty());
    QCOMPARE(rig.notes(Part::BASS)[0].key, 36);
  }

  void theTakeEndsByItself() {
    Rig rig;
    rig.player.updateChoruses(1);
    rig.s->silences = 0;
    rig.playNow();
    // One chorus is 16 pulses or 8 s after the downbeat at 2.1; the extra 0.1 s carries the clock
    // past the end.
    rig.runTo(2.1 + 8.0 + 0.1);
    QVERIFY(!rig.player.isPlaying());
    QVERIFY(!rig.player.currentCell().has_value());
    QVERIFY(!rig.player.currentChorus().has_value());
    // Unlike stop(), a take that runs out keeps its elapsed and total time.
    QVERIFY(rig.player.elapsedSec() >= 8.0);
    QCOMPARE(rig.player.totalSec(), 8.0);
    // The single silence is the one made at the start.
    QCOMPARE(rig.s->silences, 1);  // the last notes ring out
  }

  void stopForgetsThePosition() {
    Rig rig;
    rig.playNow();
    rig.runTo(4.0);
    QVERIFY(rig.player.currentCell().has_value());
    rig.player.stop();
    QVERIFY(!rig.player.isPlaying());
    QVERIFY(!rig.player.pausedAt());
    QVERIFY(!rig.player.currentCell());
    QCOMPARE(rig.player.elapsedSec(), 0.0);
    QCOMPARE(rig.player.totalSec(), 0.0);
    rig.s->heard.clear();
    rig.runTo(5.0);
    QVERIFY(rig.s->heard.empty());  // a halted run passes no more
  }

  void changesWhilePausedKeepTheMusicalPlace() {
    {  // fewer choruses than the paused position: stopped
      Rig rig;
      rig.playNow();
      // 10.2 s after the downbeat is pulse 20.4. Choruses count from 0 and last 16 pulses, so this
      // is chorus 1.
      rig.runTo(2.1 + 10.2);  // pulse 20, chorus 1
      rig.player.togglePause();
      QCOMPARE(rig.player.currentChorus(), std::optional<int32_t>(1));
      // Two choruses hold 32 pulses, so 20.4 still exists and stays. One chorus ends at 16, which
      // leaves the position outside the form.
      rig.player.updateChoruses(2);
      QVERIFY(rig.player.pausedAt().has_value());
      QVERIFY2(near(*rig.player.pausedAt(), 20.4), qPrintable(QString::number(*rig.player.pausedAt())));
      rig.player.updateChoruses(1);
      QVERIFY(!rig.player.pausedAt());
      QVERIFY(!rig.player.currentCell());
    }
    {  // twice the bar length: the same beat of the same bar
      Rig rig;
      rig.playNow();
      rig.runTo(2.1 + 3.1);  // pulse 6.2: bar 1, beat 2
      rig.player.togglePause();
      rig.player.setBarLengthOverride(BarLength::DOUBLE);
      QVERIFY(!rig.player.isPlaying());
      QVERIFY(rig.player.pausedAt().has_value());
      // Each old pulse now takes two, so 6.2 becomes 12.4: bar 1 starts at 8, and 2.2 beats into
      // it add 4.4.
      QVERIFY2(near(*rig.player.pausedAt(), 12.4), qPrintable(QString::number(*rig.player.pausedAt())));
      rig.s->heard.clear();
      rig.playNow();
      rig.runTo(rig.s->now + 0.6);
      // Pulse 13 is the first one after 12.4.
      QCOMPARE(rig.notes(Part::BASS)[0].key, 36 + 13);
    }
  }

  // A saved edit of the loaded song keeps what was set for practice; an edit of the
  // chart's own tempo is taken.
  void anEditedChartKeepsThePracticeSettings() {
    for (const bool tempoEdited : {false, true}) {
      Rig rig;
      rig.player.setTempo(95);
      rig.player.updateTranspose(9);
      rig.player.setStyleOverride("Bossa Nova");
      rig.player.setBarLengthOverride(core::BarLength::DOUBLE);
      rig.player.updateChoruses(5);
      rig.player.setPartVolume(static_cast<int>(Part::BASS), 0.3f);
      rig.player.setPartMuted(static_cast<int>(Part::DRUMS), true);
      // The rig's chart has tempo 120. A chart still at 120 leaves the practice tempo of 95 alone,
      // while 140 counts as an edit and replaces it.
      rig.player.loadEdited(chartOf("[C^7 |D-7 G7 |C^7 Z", "Medium Swing", tempoEdited ? 140 : 120));
      QCOMPARE(rig.player.chart()->cells.size(), core::IReal::parseCells("[C^7 |D-7 G7 |C^7 Z").size());
      QCOMPARE(rig.player.tempo(), tempoEdited ? 140 : 95);
      QCOMPARE(rig.player.transpose(), 9);
      QCOMPARE(rig.player.styleOverride(), std::optional<std::string>("Bossa Nova"));
      QCOMPARE(rig.player.barLengthOverride(), std::optional(core::BarLength::DOUBLE));
      QCOMPARE(rig.player.choruses(), 5);
      QCOMPARE(rig.player.partVolume(static_cast<int>(Part::BASS)), 0.3f);
      QVERIFY(rig.player.partMuted(static_cast<int>(Part::DRUMS)));
    }
  }

  void loadStopsAndTakesTheChartsTempo() {
    Rig rig;
    rig.playNow();
    rig.runTo(3.0);
    rig.player.updateTranspose(3);
    // In contrast to loadEdited(), load() resets the transposition. This chart names no tempo, so
    // the style decides, here 60.
    rig.player.load(chartOf(FOUR_BARS, "Slow Ballad", std::nullopt));
    QVERIFY(!rig.player.isPlaying());
    QVERIFY(!rig.player.currentCell());
    QCOMPARE(rig.player.transpose(), 0);
    QCOMPARE(rig.player.tempo(), 60);
    QCOMPARE(rig.player.elapsedSec(), 0.0);
  }

  // However a tempo comes, the player holds it within its range.
  void tempoStaysWithinTheRange() {
    const std::pair<int, int> cases[] = {{132, 132}, {30, 30}, {400, 400}, {29, 30},
                                         {401, 400}, {-5, 30},  {99999, 400}};
    for (auto [set, held] : cases) {
      Rig rig;
      rig.player.setTempo(set);
      QCOMPARE(rig.player.tempo(), held);
    }
    Rig rig;
    // The limit holds for a chart's own tempo as well as for setTempo().
    rig.player.load(chartOf(FOUR_BARS, "Anything", 99999));
    QCOMPARE(rig.player.tempo(), 400);
    rig.player.load(chartOf(FOUR_BARS, "Latin Bossa", std::nullopt));
    QCOMPARE(rig.player.tempo(), 140);
    // Held at the bound, a tempo past it is no change.
    rig.player.setTempo(400);
    // The spy is made after the move to 400, so a count of 0 speaks for the 450 alone.
    QSignalSpy changed(&rig.player, &ChartPlayer::tempoChanged);
    rig.player.setTempo(450);
    QCOMPARE(changed.count(), 0);
  }

  void boundsOfTransposeAndChoruses() {
    Rig rig;
    // Choruses are clamped to 1 to 20, while transposition below wraps round the twelve semitones,
    // so -1 becomes 11 and 13 becomes 1.
    const std::pair<int, int> choruses[] = {{0, 1}, {25, 20}, {7, 7}};
    for (auto [in, out] : choruses) {
      rig.player.updateChoruses(in);
      QCOMPARE(rig.player.choruses(), out);
    }
    const std::pair<int, int> transposes[] = {{-1, 11}, {12, 0}, {13, 1}};
    for (auto [in, out] : transposes) {
      rig.player.updateTranspose(in);
      QCOMPARE(rig.player.transpose(), out);
    }
  }

  void transpositionAndKeyText() {
    // The spelling follows the resulting key: C up one is Db, but F up one is F#. With no
    // transposition the chart's own key name stays. The unknown key "H" gives the same result as
    // C.
    const struct {
      const char* key;
      bool minor;
      int transpose;
      core::Transposition expected;
      const char* text;
    } cases[] = {
        {"C", false, 0, {0, true}, "C"},    {"F#", false, 0, {0, true}, "F#"},
        {"C", false, 2, {2, false}, "D"},   {"A", true, 2, {2, false}, "Bm"},
        {"F", false, 3, {3, true}, "Ab"},   {"F", false, 1, {1, false}, "F#"},
        {"C", false, 1, {1, true}, "Db"},   {"Eb", true, 0, {0, true}, "Ebm"},
        {"H", false, 2, {2, false}, "D"},
    };
    for (const auto& c : cases) {
      Rig rig;
      rig.player.load(chartOf(FOUR_BARS, "Medium Swing", 120, c.key, c.minor));
      rig.player.updateTranspose(c.transpose);
      QCOMPARE(rig.player.transposition(), c.expected);
      QCOMPARE(rig.player.keyText(), QString::fromUtf8(c.text));
    }
  }

  void withoutAChart() {
    auto s = std::make_shared<RecordingSynth::State>();
    ChartPlayer player(std::make_unique<RecordingSynth>(s), std::make_unique<PulseArranger>(nullptr),
                       [] { return BankPtr(); });
    player.setStyleOverride("Bossa Nova");
    QVERIFY(!player.effectiveStyle().has_value());
    QCOMPARE(player.keyText(), QStringLiteral("\u2013"));
    QCOMPARE(player.transposition(), core::Transposition::IDENTITY);
    // With no chart there are no bars to choose from, so no position is set.
    player.playFrom(3);
    QVERIFY(!player.pausedAt());
    player.play();
    QVERIFY(!player.isPlaying());
    QVERIFY(player.soundFontLoadStarted());  // the first play loads the SoundFont anyway
    // The audio output is not started, as nothing can play.
    QCOMPARE(s->prepares, 0);
  }

  void theSoundFontLoadsOnceAtTheFirstPlay() {
    Rig rig;
    QVERIFY(!rig.player.soundFontLoadStarted());
    rig.player.load(chartOf(FOUR_BARS));
    QVERIFY(!rig.player.soundFontLoadStarted());
    QSignalSpy ready(&rig.player, &ChartPlayer::soundFontReady);
    rig.player.play();
    // A second play() must not start a second load.
    rig.player.play();
    // QTRY runs the event loop while it waits, which the result needs to get from the loading
    // thread to the player.
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, 5000);
    QCOMPARE(rig.loads->load(), 1);
    QCOMPARE(rig.s->banks.size(), std::size_t(1));
    QVERIFY(rig.s->banks[0] == nullptr);  // a failed load: the tone synthesiser stays
  }

  // The bank starts loading when asked (the window shows), before any play; a play
  // without a count-in started while it loads waits for it, so its first notes are the
  // bank's; with a count-in, or a load slower than the wait, the play starts at once.
  void aPlayWithoutCountInWaitsForTheLoadingBank() {
    // An empty bank, used for its address alone: the test checks that this very object reaches the
    // synthesiser.
    const auto marker = std::make_shared<const core::soundfont::SoundFont>();
    const struct {
      const char* name;
      CountIn countIn;
      int loadMs;
      bool bankFirst;  // the bank is in use when play() returns
      bool waited;     // play() took about as long as the load
    } cases[] = {{"no count-in, a quick load", CountIn::NONE, 300, true, true},
                 {"a count-in covers the load", CountIn::ONE, 300, false, false},
                 {"no count-in, a load beyond the wait", CountIn::NONE, 2500, false, true}};
    for (const auto& c : cases) {
      auto s = std::make_shared<RecordingSynth::State>();
      ChartPlayer player(std::make_unique<RecordingSynth>(s), std::make_unique<PulseArranger>(nullptr),
                         [ms = c.loadMs, marker] {
                           std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                           return marker;
                         });
      player.load(chartOf(FOUR_BARS));
      player.setCountIn(c.countIn);
      // Loading starts just before the timer, so a play that waits for a 300 ms load takes a
      // little under 300 ms; the 250 limit leaves room for that.
      player.startBandLoading();
      QVERIFY(player.soundFontLoadStarted());
      QElapsedTimer timer;
      timer.start();
      player.play();
      const qint64 took = timer.elapsed();
      QVERIFY2(player.isPlaying(), c.name);
      QCOMPARE(s->banks.size(), std::size_t(c.bankFirst ? 1 : 0));
      QVERIFY2(s->heard.empty(), c.name);
      if (c.waited) {
        QVERIFY2(took >= 250, qPrintable(QStringLiteral("%1: %2 ms").arg(c.name).arg(took)));
        // Never longer than the wait: a slower load is left to finish on its own.
        QVERIFY2(took < std::max<qint64>(c.loadMs, 2000), qPrintable(QString::number(took)));
      } else {
        QVERIFY2(took < 250, qPrintable(QStringLiteral("%1: %2 ms").arg(c.name).arg(took)));
      }
      // Once loaded, the bank is handed over once.
      QSignalSpy ready(&player, &ChartPlayer::soundFontReady);
      if (!c.bankFirst) QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, 10000);
      // Lets a pending second delivery arrive, so that a bank handed over twice would show in the
      // count.
      QCoreApplication::processEvents();
      QCOMPARE(s->banks.size(), std::size_t(1));
      QVERIFY(s->banks[0] == marker);
    }
  }

  void aChartWithoutChordsDoesNotPlay() {
    // A chart is loaded here, unlike in withoutAChart, but it has no chords to arrange.
    Rig rig("");
    rig.player.play();
    QVERIFY(!rig.player.isPlaying());
  }

  void theStyleNoteFollowsTheArrangementPlaying() {
    // Uses the real StyleArranger, since the resolution under test comes from the arrangement
    // itself. There is none until play() arranges the chart.
    auto s = std::make_shared<RecordingSynth::State>();
    ChartPlayer player(std::make_unique<RecordingSynth>(s),
                       std::make_unique<core::play::StyleArranger>(
                           core::play::VoicingProfile::KEYS(),
                           core::play::pattern::styles::patternStyle, false, true),
                       [] { return BankPtr(); });
    player.load(chartOf(FOUR_BARS, "Medium Swing", 120));
    QVERIFY(!player.resolution());
    QSignalSpy changed(&player, &ChartPlayer::resolutionChanged);
    player.play();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(player.resolution()->resolvedStyle.requested, std::optional<std::string>("Medium Swing"));
    player.setStyleOverride("Bossa Nova");
    // The clock is moved by hand, still within the count-in. After this pass the resolution must
    // name the new style.
    s->now = 0.5;
    player.pass();
    QCOMPARE(changed.count(), 2);
    QCOMPARE(player.resolution()->resolvedStyle.requested, std::optional<std::string>("Bossa Nova"));
  }
};

}  // namespace pindrake::ui::player

// The moc include that follows is needed because a Q_OBJECT class is defined in a .cpp file.
PINDRAKE_QT_TEST(pindrake::ui::player::ChartPlayerTest)
#include "chart_player_test.moc"
