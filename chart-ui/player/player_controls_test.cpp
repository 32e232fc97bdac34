/*
 * Tests the control layer of the chart player against a real ChartPlayer whose synth and arranger
 * are recording test doubles. Table-driven tests pin the helpers that format time, step the tempo,
 * word the style note and show the key. The others drive a PlayerControls and read the outcome
 * back from the player, from the synth state or from the list of arranger setups. Each of them
 * builds its own ControlsRig, so no setting, chart or open menu carries over from one test to the
 * next.
 */
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <cmath>
#include <limits>

#include "chart-ui/player/player_controls.h"
#include "core/play/style_table.h"
#include "testing/chart-ui/player_test_support.h"
#include "testing/qt/qt_test.h"

namespace pindrake::ui::player {

using core::BarLength;
using core::play::EngineFallbackReason;
using core::play::Part;
using testing::chartOf;
using testing::PulseArranger;
using testing::RecordingSynth;

namespace {

const std::string CONTROLS_BARS = "[C^7 C6 |D-7 G7 |E-7 A7 |D-7 G7 Z";

// The synth and arranger are moved into the player, so the rig keeps shared pointers to what they
// record and a test can still read it. The controls hold the player's address and are declared
// after it, so they are destroyed first and never outlive it.
struct ControlsRig {
  std::shared_ptr<RecordingSynth::State> s = std::make_shared<RecordingSynth::State>();
  std::shared_ptr<std::vector<core::play::ArrangeSetup>> setups =
      std::make_shared<std::vector<core::play::ArrangeSetup>>();
  ChartPlayer player{std::make_unique<RecordingSynth>(s), std::make_unique<PulseArranger>(setups),
                     [] { return BankPtr(); }};
  PlayerControls controls;
  ControlsRig() { controls.setPlayer(&player); }
};

// Reduces menu rows to their visible text, tick mark and back arrow included, so a whole menu
// level can be compared as one list. A row without a "text" entry becomes an empty string and
// still holds its place.
QStringList texts(const QVariantList& rows) {
  QStringList out;
  for (const QVariant& r : rows) out.append(r.toMap().value("text").toString());
  return out;
}

// Builds a resolution by hand, so each branch of the note can be reached without a real style that
// leads there. The definition is a copy of the first table row, with the fields the note depends
// on overwritten: the first name supplies "Medium Swing" and the bass feel supplies "BOSSA" in the
// expected texts.
core::play::EngineResolution resolution(bool fallback, std::optional<EngineFallbackReason> reason,
                                        bool approximate, std::string note = "",
                                        std::optional<std::string> requested = "Polka",
                                        core::play::StyleEngine engine = core::play::StyleEngine::BAND) {
  core::play::StyleDef def = core::play::STYLE_DEFS().front();
  def.irealNames = {"Medium Swing", "Swing"};
  def.bassFeel = core::play::BassFeel::BOSSA;
  def.approximate = approximate;
  def.note = std::move(note);
  return {{def, fallback, std::nullopt, std::move(requested)}, engine, nullptr, reason};
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the rows for the slot
// of the same name without that ending. Because the Q_OBJECT class is defined in a source file,
// its moc output has to be included at the end.
class PlayerControlsTest : public QObject {
  Q_OBJECT
 private slots:
  void elapsedLabelRoundsHalfUp_data() {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "0:00";
    QTest::newRow("59.49") << 59.49 << "0:59";
    // The whole time is rounded before it is split, so 59.5 becomes 60 seconds and then 1:00.
    // Rounding only the seconds part would give 0:60.
    QTest::newRow("59.5") << 59.5 << "1:00";
    QTest::newRow("605") << 605.0 << "10:05";
    QTest::newRow("negative") << -3.0 << "0:00";
    QTest::newRow("599.6") << 599.6 << "10:00";
    QTest::newRow("no hours") << 3725.0 << "62:05";
    QTest::newRow("nan") << std::nan("") << "0:00";
    // Too large for an int, the time saturates at 2147483647 seconds: 35791394 minutes make
    // 2147483640, which leaves 7.
    QTest::newRow("huge") << 1e300 << "35791394:07";
  }
  void elapsedLabelRoundsHalfUp() {
    QFETCH(double, seconds);
    QFETCH(QString, text);
    QCOMPARE(elapsedLabel(seconds), text);
  }

  // A step is 5 BPM and the range is 30 to 400, with the clamp applied after the step: 398 + 5 =
  // 403 gives 400. A tempo that starts outside the range comes back to the nearest limit in either
  // direction, so 500 down is 495 and then 400.
  void tempoStepsThenClamps_data() {
    QTest::addColumn<int>("tempo");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("result");
    QTest::newRow("400 up") << 400 << 1 << 400;
    QTest::newRow("398 up") << 398 << 1 << 400;
    QTest::newRow("30 down") << 30 << -1 << 30;
    QTest::newRow("32 down") << 32 << -1 << 30;
    QTest::newRow("500 down") << 500 << -1 << 400;
    QTest::newRow("500 up") << 500 << 1 << 400;
    QTest::newRow("20 up") << 20 << 1 << 30;
    QTest::newRow("20 down") << 20 << -1 << 30;
    QTest::newRow("120 up") << 120 << 1 << 125;
  }
  void tempoStepsThenClamps() {
    QFETCH(int, tempo);
    QFETCH(int, delta);
    QFETCH(int, result);
    QCOMPARE(steppedTempo(tempo, delta), result);
  }

  // Both cycles follow the enum order and go from the last value back to the first. The second
  // half repeats this through the controls, where NONE reads as "0" and BACKBEAT as "2 & 4".
  void countInAndMetronomeWrap() {
    QVERIFY(nextCountIn(CountIn::AUTO) == CountIn::NONE);
    QVERIFY(nextCountIn(CountIn::NONE) == CountIn::ONE);
    QVERIFY(nextMetronome(Metronome::BACKBEAT) == Metronome::OFF);
    ControlsRig r;
    r.player.setCountIn(CountIn::AUTO);
    r.controls.cycleCountIn();
    QCOMPARE(r.controls.countInText(), QString("0"));
    r.player.setMetronome(Metronome::BACKBEAT);
    QCOMPARE(r.controls.metronomeText(), QString("2 & 4"));
    r.controls.cycleMetronome();
    QCOMPARE(r.controls.metronomeText(), QString("Off"));
  }

  void realisationNote_data() {
    QTest::addColumn<bool>("fallback");
    QTest::addColumn<int>("reason");  // -1 none
    QTest::addColumn<bool>("approximate");
    QTest::addColumn<QString>("rowNote");
    QTest::addColumn<QString>("requested");  // "<none>" for none
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("note");
    const int band = static_cast<int>(core::play::StyleEngine::BAND);
    const int basic = static_cast<int>(core::play::StyleEngine::BASIC);
    const int unplayable = static_cast<int>(EngineFallbackReason::UNPLAYABLE_METER);
    const int unregistered = static_cast<int>(EngineFallbackReason::UNREGISTERED_PATTERN);
    const int odd = static_cast<int>(EngineFallbackReason::ODD_METER);
    QTest::newRow("fallback") << true << -1 << false << "" << "Polka" << band
                              << "Polka: unrecognised style, played as Medium Swing";
    QTest::newRow("fallback wins over a reason")
        << true << unplayable << true << "" << "Polka" << band
        << "Polka: unrecognised style, played as Medium Swing";
    // A request of only spaces counts as no name, so the text starts with the row's own first
    // name.
    QTest::newRow("blank request names the row")
        << true << -1 << false << "" << "  " << band
        << "Medium Swing: unrecognised style, played as Medium Swing";
    QTest::newRow("no request names the row")
        << false << odd << false << "" << "<none>" << basic
        << "Medium Swing: no band plays this meter yet \u2014 played as a click and block chords";
    QTest::newRow("unplayable meter")
        << false << unplayable << false << "" << "Bossa Nova" << band
        << "Bossa Nova: played as a BOSSA band \u2014 its groove can't play this meter";
    QTest::newRow("reason wins over approximate")
        << false << unregistered << true << "x" << "Bossa Nova" << band
        << "Bossa Nova: played as a BOSSA band \u2014 its own groove isn't ported yet";
    QTest::newRow("basic approximate") << false << -1 << true << "" << "Polka" << basic
                                       << "Polka: no groove exists yet \u2014 played as block chords";
    QTest::newRow("approximate with note")
        << false << -1 << true << "a straight feel" << "Polka" << band
        << "Polka: played approximately \u2014 a straight feel";
    QTest::newRow("approximate blank note")
        << false << -1 << true << " " << "Polka" << band << "Polka: played approximately";
    // The basic engine alone is no cause for a note; the row must also be approximate or carry a
    // reason.
    QTest::newRow("plain basic row") << false << -1 << false << "" << "Polka" << basic << "";
  }
  void realisationNote() {
    QFETCH(bool, fallback);
    QFETCH(int, reason);
    QFETCH(bool, approximate);
    QFETCH(QString, rowNote);
    QFETCH(QString, requested);
    QFETCH(int, engine);
    QFETCH(QString, note);
    const auto e = resolution(
        fallback, reason < 0 ? std::nullopt : std::optional(static_cast<EngineFallbackReason>(reason)),
        approximate, rowNote.toStdString(),
        requested == "<none>" ? std::nullopt : std::optional(requested.toStdString()),
        static_cast<core::play::StyleEngine>(engine));
    // The qualified name is needed because this slot has the same name and would hide the free
    // function. An absent note is compared as an empty string.
    QCOMPARE(QString::fromStdString(pindrake::ui::player::realisationNote(e).value_or("")), note);
  }

  // Transposition counts semitones modulo 12. Bb is 10, so two up is 12, which wraps to 0 and
  // reads C; C one down is -1, which wraps to 11 and reads B. A minor key keeps its "m" suffix.
  void keyTextFollowsTransposition_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("minor");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("text");
    QTest::newRow("F# as written") << "F#" << false << 0 << "F#";
    QTest::newRow("D") << "D" << false << 0 << "D";
    QTest::newRow("Bb up 2") << "Bb" << false << 2 << "C";
    QTest::newRow("minor D") << "D" << true << 0 << "Dm";
    QTest::newRow("0 down wraps to 11") << "C" << false << -1 << "B";
    QTest::newRow("unparsed key counts as C") << "H" << false << 2 << "D";
  }
  void keyTextFollowsTransposition() {
    QFETCH(QString, key);
    QFETCH(bool, minor);
    QFETCH(int, steps);
    QFETCH(QString, text);
    ControlsRig r;
    // Before a chart is loaded there is no key to show, only an en dash.
    QCOMPARE(r.player.keyText(), QString("\u2013"));
    r.player.load(chartOf(CONTROLS_BARS, "Medium Swing", 120, key.toStdString(), minor));
    r.controls.stepKey(steps);
    QCOMPARE(r.player.keyText(), text);
  }

  // Each setting is placed at the edge of its range first. Choruses stop at 1 and 20, while the
  // transposition wraps from 11 to 0 and the tempo clamps at 400.
  void steppersWithoutAChartStillWrite() {
    ControlsRig r;
    r.player.updateChoruses(20);
    r.controls.stepRepeats(1);
    QCOMPARE(r.player.choruses(), 20);
    r.player.updateChoruses(1);
    r.controls.stepRepeats(-1);
    QCOMPARE(r.player.choruses(), 1);
    r.player.updateTranspose(11);
    r.controls.stepKey(1);
    QCOMPARE(r.player.transpose(), 0);
    r.player.setTempo(398);
    r.controls.stepTempo(1);
    QCOMPARE(r.player.tempo(), 400);
  }

  // The index is -1 without a chart, 0 for half, 1 for normal and 2 for double length. The "2x" in
  // the comping style is what makes the first chart start at 2.
  void barLengthShowsTheChartsOwnUntilPicked() {
    ControlsRig r;
    QCOMPARE(r.controls.barLength(), -1);
    auto doubled = chartOf(CONTROLS_BARS);
    doubled.meta.compStyle = "Jazz-Medium Swing 2x";
    r.player.load(doubled);
    QCOMPARE(r.controls.barLength(), 2);
    r.controls.pickBarLength(0);
    QVERIFY(r.player.barLengthOverride() == std::optional(BarLength::HALF));
    QCOMPARE(r.controls.barLength(), 0);
    QVERIFY(!r.player.isPlaying());
    // Loading another chart drops the picked length, so the index returns to the new chart's own
    // value.
    r.player.load(chartOf(CONTROLS_BARS));
    QCOMPARE(r.controls.barLength(), 1);
  }

  void barLengthPickWhilePlayingRestartsEvenWhenUnchanged() {
    ControlsRig r;
    r.player.load(chartOf(CONTROLS_BARS));
    r.controls.pickBarLength(1);
    r.player.play();
    r.player.pass();
    // Taken after the first play has been arranged, so the later comparison counts just the one
    // arrangement made by the restart.
    const size_t arranged = r.setups->size();
    QSignalSpy stops(&r.player, &ChartPlayer::isPlayingChanged);
    r.controls.pickBarLength(1);
    r.player.pass();
    QVERIFY(r.player.isPlaying());
    QCOMPARE(stops.count(), 2);  // stopped, then playing again
    QCOMPARE(r.setups->size(), arranged + 1);
    QVERIFY(r.player.countInProgress().has_value());  // counts in as a fresh play
  }

  void volumesAreClamped() {
    ControlsRig r;
    r.controls.setVolume(1.2);
    QCOMPARE(r.s->volume, 1.0f);
    r.controls.setVolume(-0.1);
    QCOMPARE(r.s->volume, 0.0f);
    // The starting part volume, which shows that the master volume changes above left the parts
    // alone.
    QCOMPARE(r.controls.partVolume(int(Part::BASS)), 0.8f);
    r.controls.setPartVolume(int(Part::BASS), 1.5);
    QCOMPARE(r.player.partVolume(int(Part::BASS)), 1.0f);
    r.controls.setPartVolume(int(Part::BASS), -1);
    QCOMPARE(r.player.partVolume(int(Part::BASS)), 0.0f);
  }

  // The drum slider has two independent locks, a metronome click and the mute. Switching the
  // metronome off while the drums are muted must leave it locked, and unmuting then frees it. The
  // piano slider is not affected by the click.
  void mutesAndTheDrumSlider() {
    ControlsRig r;
    const int drums = int(Part::DRUMS);
    QVERIFY(r.controls.partSliderUsable(drums));
    r.player.setMetronome(Metronome::CLICK);
    QVERIFY(!r.controls.partSliderUsable(drums));
    QVERIFY(r.controls.partSliderUsable(int(Part::PIANO)));
    r.controls.toggleMute(drums);
    QVERIFY(r.player.partMuted(drums));
    r.player.setMetronome(Metronome::OFF);
    QVERIFY(!r.controls.partSliderUsable(drums));
    r.controls.toggleMute(drums);
    QVERIFY(r.controls.partSliderUsable(drums));
    QCOMPARE(PlayerControls::partLabel(int(Part::GUITAR)), QString("Guitar"));
  }

  void styleMenuWalksBothLevels() {
    ControlsRig r;
    QVERIFY(r.controls.menuRows().isEmpty());
    r.player.load(chartOf(CONTROLS_BARS, std::nullopt));
    QCOMPARE(r.controls.styleText(), QString("Medium Swing"));
    r.controls.openMenu();
    QCOMPARE(texts(r.controls.menuRows()),
             QStringList({"Chart's own style (none)", "Jazz", "Latin", "Pop"}));
    // On the top level, row 0 is the chart's own style, so row 2 is Latin. Inside a family row 0
    // goes back, so the same index 2 means the second style there.
    r.controls.clickMenuRow(2);
    QVERIFY(r.controls.menuOpen());
    const QStringList latin = texts(r.controls.menuRows());
    QCOMPARE(latin.first(), QString("\u2039 Back"));
    // Guards the latin[2] reads below.
    QVERIFY(latin.size() > 2);
    r.controls.clickMenuRow(0);
    QCOMPARE(r.controls.openFamily(), -1);
    r.controls.clickMenuRow(2);
    r.controls.dismissMenu();
    QVERIFY(!r.controls.menuOpen());
    r.controls.openMenu();
    QCOMPARE(r.controls.openFamily(), -1);
    r.controls.clickMenuRow(2);
    r.controls.clickMenuRow(2);
    QVERIFY(r.player.styleOverride() == std::optional<std::string>(latin[2].toStdString()));
    QVERIFY(!r.controls.menuOpen());
    QCOMPARE(r.controls.styleText(), latin[2]);
    r.controls.openMenu();
    // Row 0 of the top level clears the override, so the chart's own style applies again.
    r.controls.clickMenuRow(0);
    QVERIFY(!r.player.styleOverride());
    QVERIFY(!r.controls.menuOpen());
  }

  void onlyTheExactEffectiveStyleIsChecked() {
    ControlsRig r;
    r.player.load(chartOf(CONTROLS_BARS, "Medium Swing"));
    r.controls.openMenu();
    r.controls.clickMenuRow(1);
    const QStringList jazz = texts(r.controls.menuRows());
    QCOMPARE(jazz.filter(QStringLiteral("\u2713 ")), QStringList({"\u2713 Medium Swing"}));
    // Differs from the listed name only in case, so it is shown as typed but ticks no row.
    r.player.setStyleOverride("medium swing");
    QVERIFY(texts(r.controls.menuRows()).filter(QStringLiteral("\u2713")).isEmpty());
    QCOMPARE(r.controls.styleText(), QString("medium swing"));
    r.controls.openMenu();
    QVERIFY(texts(r.controls.menuRows()).filter(QStringLiteral("\u2713")).isEmpty());
  }
};

PINDRAKE_QT_TEST(PlayerControlsTest)

}  // namespace pindrake::ui::player

#include "player_controls_test.moc"
