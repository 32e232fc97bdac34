// The player panel and overlays through their real QML on the offscreen platform:
// clicks and key presses go to the items, the player model is observed, and images are
// saved to test-output/ for a person to look at.
#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include "chart-ui/player/player_controls.h"
#include "core/play/arranger.h"
#include "testing/chart-ui/player_test_support.h"
#include "testing/qt/qt_test.h"
#include "testing/qt/qt_test_paths.h"

namespace pindrake::ui::player {

using core::play::Part;
using testing::chartOf;
using testing::PulseArranger;
using testing::RecordingSynth;

namespace {

const std::string PANEL_BARS = "[C^7 C6 |D-7 G7 |E-7 A7 |D-7 G7 Z";

// The aliases let C++ reach the panel and overlay as properties of the root. The overlays flag
// shows either the panel or the badge and count-in, never both, so one scene serves both kinds of
// test. Its size matches the window's.
const char* const SCENE = R"(
import QtQuick
import Pindrake.Kit
import Pindrake.Player
KitTheme {
    id: theme
    width: 320
    height: 860
    look: KitLook.MAC
    fontFamily: "Inter"
    property alias panel: thePanel
    property alias badge: theBadge
    property alias overlay: theOverlay
    property bool overlays: false
    PlayerPanel { id: thePanel; anchors.fill: parent; visible: !theme.overlays }
    KitSurface {
        anchors.fill: parent
        visible: theme.overlays
        color: Kit.colors.panel
        contentColor: Kit.colors.text
        PassBadge { id: theBadge; objectName: "badge"; x: 20; y: 20; pass: 2; total: 3 }
        CountInOverlay { id: theOverlay; x: 20; y: 60 }
    }
}
)";

// Creates the folder on each call, since saving an image does not create missing directories.
QString outputPath(const QString& name) {
  const QString dir = QDir(QString::fromUtf8(pindrake::testing::qtTestPaths().output)).filePath("test-output");
  QDir().mkpath(dir);
  return QDir(dir).filePath(name);
}

// One window with the real panel and a player on test doubles. Writing s->now sets the synth's
// time, and player.pass() then makes the player take it in, so playback advances without waiting.
// Members are destroyed in reverse order, so the player outlives the window and the engine.
struct Scene {
  std::shared_ptr<RecordingSynth::State> s = std::make_shared<RecordingSynth::State>();
  ChartPlayer player{std::make_unique<RecordingSynth>(s),
                     std::make_unique<PulseArranger>(nullptr), [] { return BankPtr(); }};
  QQmlEngine engine;
  QQuickWindow view;
  QObject* root = nullptr;
  QQuickItem* panel = nullptr;

  Scene() {
    engine.addImportPath(QString::fromUtf8(pindrake::testing::qtTestPaths().qmlImports));
    QQmlComponent component(&engine);
    component.setData(SCENE, QUrl(QStringLiteral("qrc:/panel_test.qml")));
    QObject* made = component.create();
    if (!made) qWarning() << component.errors();
    auto* item = qobject_cast<QQuickItem*>(made);
    // After a load failure root and panel stay null, and the QML errors have already been logged.
    if (!item) return;
    // This sets only the visual parent, so the item is drawn in the window but not owned by it.
    item->setParentItem(view.contentItem());
    root = item;
    panel = root->property("panel").value<QQuickItem*>();
    // The panel gets its player here, after creation, so its bindings must cope with having none
    // until then.
    panel->setProperty("player", QVariant::fromValue(&player));
    view.resize(320, 860);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) qWarning("the panel window was not exposed");
  }
  // The created root belongs to the caller. Deleting it in the destructor body removes its
  // bindings while the engine, window and player still exist.
  ~Scene() { delete root; }
  PlayerControls* controls() const { return panel->property("controls").value<PlayerControls*>(); }

  // The first item named `name` in the item tree under `from` (the whole window by
  // default), popups included.
  static QQuickItem* find(QQuickItem* from, const QString& name) {
    // Searches depth first along visual children, parent before child. A null start gives null, so
    // itemIn() also returns null when its outer item is absent.
    if (!from) return nullptr;
    if (from->objectName() == name) return from;
    for (QQuickItem* child : from->childItems()) {
      if (QQuickItem* found = find(child, name)) return found;
    }
    return nullptr;
  }
  QQuickItem* item(const QString& name) const { return find(view.contentItem(), name); }
  // For names that repeat, such as the partSlider in each part row: the outer name picks the row.
  QQuickItem* itemIn(const QString& outer, const QString& inner) const {
    return find(item(outer), inner);
  }
  // A negative x stands for the centre of the item. The point is mapped to the window, so the
  // press goes through normal hit testing. A failed QVERIFY marks the test as failed but returns
  // only from this helper, not from its caller.
  void click(QQuickItem* target, QPointF at = {-1, -1}) {
    QVERIFY(target);
    QVERIFY(target->isVisible());
    if (at.x() < 0) at = QPointF(target->width() / 2, target->height() / 2);
    QTest::mouseClick(&view, Qt::LeftButton, {}, target->mapToScene(at).toPoint());
    QCoreApplication::processEvents();
  }
  // An absent item reads as "?", so a comparison fails with a readable message instead of
  // dereferencing null.
  QString text(QQuickItem* target) const { return target ? target->property("text").toString() : "?"; }
  QString stepperValue(const QString& name) const {
    QQuickItem* st = item(name);
    return st ? st->property("value").toString() : "?";
  }
  // Calls the stepper's own QML method by name, so the test does not depend on where its buttons
  // lie.
  void step(const QString& name, bool up) {
    QQuickItem* st = item(name);
    QVERIFY(st);
    QMetaObject::invokeMethod(st, up ? "increment" : "decrement");
  }
  // The short wait lets pending changes reach the scene before the window is captured. The image
  // is returned as well as saved, so pixels can be checked.
  QImage grab(const QString& name) {
    QTest::qWait(20);
    QImage image = view.grabWindow();
    image.save(outputPath(name));
    return image;
  }
};

}  // namespace

class PlayerPanelTest : public QObject {
  Q_OBJECT
 private slots:
  void transportPlaysPausesAndStops() {
    Scene sc;
    QVERIFY(sc.panel);
    sc.player.load(chartOf(PANEL_BARS));
    QCOMPARE(sc.text(sc.item("elapsedText")), QString("0:00"));
    QVERIFY(!sc.item("totalText")->isVisible());
    sc.click(sc.item("playButton"));
    QVERIFY(sc.player.isPlaying());
    // Moves the synth clock; the panel sees the new position only after the pass. The expected
    // text is then worked out from the player's own position instead of being written as a fixed
    // time.
    sc.s->now = 3.0;
    sc.player.pass();
    QCOMPARE(sc.text(sc.item("elapsedText")), sc.controls()->elapsedText(sc.player.elapsedSec()));
    QVERIFY(sc.item("totalText")->isVisible());
    sc.grab("player-panel-playing.png");
    sc.click(sc.item("playButton"));
    QVERIFY(!sc.player.isPlaying());
    // Pause and stop both end playback. What separates them is pausedAt, which pause sets and stop
    // clears together with the shown time.
    QVERIFY(sc.player.pausedAt().has_value());
    sc.click(sc.item("playButton"));
    QVERIFY(sc.player.isPlaying());
    sc.click(sc.item("stopButton"));
    QVERIFY(!sc.player.isPlaying());
    QVERIFY(!sc.player.pausedAt().has_value());
    QCOMPARE(sc.text(sc.item("elapsedText")), QString("0:00"));
    QVERIFY(!sc.item("totalText")->isVisible());
  }

  // The position moves at every step of the player; the time shown, and the bindings
  // that read it, only when its text changes.
  void thePlayedTimeChangesOnlyWithItsText() {
    Scene sc;
    sc.player.load(chartOf(PANEL_BARS));
    sc.click(sc.item("playButton"));
    QVERIFY(sc.player.isPlaying());
    sc.s->now = 2.6;
    sc.player.pass();
    const QString shown = sc.text(sc.item("elapsedText"));
    // The spies start after the first pass, so the changes made by starting up are not counted.
    QSignalSpy changes(sc.controls(), &PlayerControls::playedTextChanged);
    QSignalSpy steps(&sc.player, &ChartPlayer::elapsedSecChanged);
    // 25 steps of 0.004 s move the clock by just 0.1 s, from 2.6 to 2.7, and the rounded text
    // stays the same.
    for (int i = 0; i < 25; ++i) {
      sc.s->now += 0.004;
      sc.player.pass();
    }
    QCOMPARE(steps.count(), 25);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(sc.text(sc.item("elapsedText")), shown);
    // A whole second crosses exactly one rounding boundary wherever the position stands, so
    // precisely one text change is expected.
    sc.s->now += 1.0;
    sc.player.pass();
    QCOMPARE(changes.count(), 1);
    QCOMPARE(sc.controls()->playedText(), elapsedLabel(sc.player.elapsedSec()));
    QCOMPARE(sc.text(sc.item("elapsedText")), sc.controls()->playedText());
  }

  void withoutAChartTheKeyIsADashAndThePickersAreAbsent() {
    Scene sc;
    QCOMPARE(sc.stepperValue("keyStepper"), QString("\u2013"));
    QVERIFY(!sc.item("barLengthControl")->isVisible());
    QVERIFY(!sc.item("stylePicker")->isVisible());
    sc.step("repeatsStepper", true);
    // This and the tempo below rest on the player's starting values: a step down of 5 to 115 means
    // it began at 120. Changing a default breaks these lines.
    QCOMPARE(sc.player.choruses(), 4);
    sc.step("tempoStepper", false);
    QCOMPARE(sc.player.tempo(), 115);
    sc.grab("player-panel-no-chart.png");
    sc.player.load(chartOf(PANEL_BARS, "Medium Swing", 120, "F#"));
    QCOMPARE(sc.stepperValue("keyStepper"), QString("F#"));
    QVERIFY(sc.item("barLengthControl")->isVisible());
    QVERIFY(sc.item("stylePicker")->isVisible());
    QVERIFY(!sc.controls()->menuOpen());
    // One semitone up from F# is G.
    sc.step("keyStepper", true);
    QCOMPARE(sc.stepperValue("keyStepper"), QString("G"));
  }

  void nativeChromeLeavesOutPlayTempoAndStyle() {
    Scene sc;
    // The chart comes first because the style picker is hidden without one, which would make its
    // check below pass for the wrong reason.
    sc.player.load(chartOf(PANEL_BARS));
    sc.panel->setProperty("nativeChrome", true);
    QCoreApplication::processEvents();
    QVERIFY(!sc.item("stopButton")->isVisible());
    QVERIFY(!sc.item("playButton")->isVisible());
    QVERIFY(!sc.item("tempoStepper")->isVisible());
    QVERIFY(!sc.item("stylePicker")->isVisible());
    QVERIFY(sc.item("repeatsStepper")->isVisible());
    QVERIFY(sc.item("keyStepper")->isVisible());
    QVERIFY(sc.item("barLengthControl")->isVisible());
    QVERIFY(sc.item("elapsedText")->isVisible());
  }

  void cyclesStepTheirSettings() {
    Scene sc;
    sc.player.setCountIn(CountIn::AUTO);
    sc.click(sc.itemIn("countInCycle", "cycleButton"));
    QVERIFY(sc.player.countIn() == CountIn::NONE);
    sc.click(sc.itemIn("metronomeCycle", "cycleButton"));
    QVERIFY(sc.player.metronome() == Metronome::CLICK);
    // The click silences the drums, so the slider in partRow2 is disabled while the one in
    // partRow0 stays usable.
    QVERIFY(!sc.itemIn("partRow2", "partSlider")->isEnabled());
    QVERIFY(sc.itemIn("partRow0", "partSlider")->isEnabled());
  }

  void muteButtonTogglesThePart() {
    Scene sc;
    sc.player.load(chartOf(PANEL_BARS));
    // The pointer is kept across both clicks, so the same button item must survive the change of
    // mute state.
    QQuickItem* mute = sc.itemIn("partRow1", "muteButton");
    sc.click(mute);
    QVERIFY(sc.player.partMuted(int(Part::BASS)));
    QVERIFY(!sc.itemIn("partRow1", "partSlider")->isEnabled());
    sc.grab("player-panel-muted-bass.png");
    sc.click(mute);
    QVERIFY(!sc.player.partMuted(int(Part::BASS)));
    QVERIFY(sc.itemIn("partRow1", "partSlider")->isEnabled());
  }

  void barLengthSegmentsSetTheOverride() {
    Scene sc;
    sc.player.load(chartOf(PANEL_BARS));
    QQuickItem* seg = sc.item("barLength");
    QVERIFY(seg);
    QCOMPARE(seg->property("selected").toInt(), 1);
    // With three equal segments the middle of the first lies at one sixth of the width, which
    // picks index 0.
    sc.click(seg, QPointF(seg->width() / 6, seg->height() / 2));
    QVERIFY(sc.player.barLengthOverride() == std::optional(core::BarLength::HALF));
    QCOMPARE(seg->property("selected").toInt(), 0);
  }

  void volumeSliderSetsTheMasterVolume() {
    Scene sc;
    QQuickItem* slider = sc.itemIn("volumeRow", "volumeSlider");
    QVERIFY(slider);
    // One pixel inside the right edge, so the press still lands on the slider. It may fall just
    // short of full volume, hence the bound of 0.9 below.
    sc.click(slider, QPointF(slider->width() - 1, slider->height() / 2));
    QVERIFY(sc.s->volume > 0.9f);
    QCOMPARE(slider->property("value").toDouble(), double(sc.s->volume));
  }

  void stylePickerOpensChoosesAndDismisses() {
    Scene sc;
    sc.player.load(chartOf(PANEL_BARS, "Medium Swing"));
    sc.click(sc.item("styleButton"));
    QVERIFY(sc.controls()->menuOpen());
    // The rows of a menu may appear some time after the click, so this polls until the row exists.
    QTRY_VERIFY(sc.item("styleRow1"));
    sc.click(sc.item("styleRow1"));  // Jazz
    QVERIFY(sc.controls()->menuOpen());
    // The top level has the chart's own style as row 0, so styleRow1 is family 0.
    QCOMPARE(sc.controls()->openFamily(), 0);
    sc.grab("player-panel-style-menu.png");
    QTest::keyClick(&sc.view, Qt::Key_Escape);
    QCoreApplication::processEvents();
    QVERIFY(!sc.controls()->menuOpen());
    sc.click(sc.item("styleButton"));
    // Closing with Escape inside a family must not be remembered: the menu reopens at the top
    // level, shown by -1.
    QCOMPARE(sc.controls()->openFamily(), -1);
    sc.click(sc.item("styleRow2"));  // Latin
    QTRY_VERIFY(sc.item("styleRow1"));
    // Row 0 inside a family leads back, so row 1 is its first style.
    sc.click(sc.item("styleRow1"));  // the first Latin style
    QVERIFY(!sc.controls()->menuOpen());
    QVERIFY(sc.player.styleOverride().has_value());
    QVERIFY(sc.player.effectiveStyle() != std::optional<std::string>("Medium Swing"));
  }

  void overlaysShowBadgeAndDots() {
    Scene sc;
    sc.root->setProperty("overlays", true);
    QQuickItem* overlay = sc.root->property("overlay").value<QQuickItem*>();
    // Four of the six clicks are counted: the first row of three is full and the second has one
    // full dot, at column 0.
    overlay->setProperty("bars", 2);
    overlay->setProperty("beatsPerBar", 3);
    overlay->setProperty("counted", 4);
    overlay->setProperty("active", true);
    QCOMPARE(sc.text(sc.item("passText")), QString("2/3"));
    const QImage image = sc.grab("player-overlays.png");
    QQuickItem* dots = sc.item("countInDots");
    QVERIFY(dots && dots->isVisible());
    // Two rows of three: 2 × 22 + 14 + 40 high, 3 × 22 + 2 × 14 + 40 wide.
    QCOMPARE(dots->width(), 134.0);
    QCOMPARE(dots->height(), 98.0);
    const QPointF origin = dots->mapToScene({0, 0});
    const auto dotColour = [&](int row, int col) {
      // Samples the middle of a dot: 20 of padding, a pitch of 36 (22 wide plus a gap of 14) and a
      // radius of 11. Row 1, column 0 is thus at x = 31, y = 67 from the corner. Scene coordinates
      // serve directly as image pixels, which needs a device pixel ratio of 1.
      return image.pixelColor(int(origin.x()) + 20 + col * 36 + 11, int(origin.y()) + 20 + row * 36 + 11);
    };
    const QColor full = dotColour(1, 0);
    const QColor dim = dotColour(1, 1);
    QCOMPARE(dotColour(0, 2), full);
    QVERIFY(full != dim);
    QVERIFY(full.lightness() > dim.lightness());
    // Ended: it fades out still showing the last dots, then is gone.
    overlay->setProperty("active", false);
    overlay->setProperty("counted", 0);
    QVERIFY(overlay->isVisible());
    // The count is already back at 0, but the fading overlay draws from this kept value; otherwise
    // the dots would go dim during the fade.
    QCOMPARE(overlay->property("lastCounted").toInt(), 4);
    QTRY_VERIFY_WITH_TIMEOUT(!overlay->isVisible(), 2000);
  }
};

PINDRAKE_QT_TEST(PlayerPanelTest)

}  // namespace pindrake::ui::player

#include "player_panel_test.moc"
