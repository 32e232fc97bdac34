/*
 * Drives the real toolbar against a player in a rig and checks both directions: clicks and menu
 * picks must reach the player, and changes made on the player must show in the items. The items
 * are rewritten on a later turn of the event loop, so a test that changes the player runs the loop
 * through settle() before it reads a text, icon or mark. The clicking and picking helpers settle
 * by themselves. Two tests leave the toolbar uninstalled to see what its constructor alone builds.
 */
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include <set>

#include "app/native/native_toolbar.h"
#include "app/native/tempo_stepper.h"
#include "testing/app/native_test_support.h"
#include "testing/qt/qt_test.h"

namespace pindrake::app::native {

using ui::player::testing::chartOf;

namespace {

// One bar of C^7, then D-7 and G7 sharing the second: short enough for a test to play it through
// to its end.
const std::string TWO_BARS = "[C^7 |D-7 G7 Z";

// Member order matters: the toolbar is built from the player inside the band, and as the last
// member it is destroyed first, while the window and the player still exist.
struct ToolbarRig {
  testing::PlayerRig band;
  ui::player::ChartPlayer& player = band.player;
  testing::Window win;
  int toggles = 0;
  NativeToolbar toolbar{player, [this] { ++toggles; }};

  // With false the toolbar stays as its constructor left it. Its toolbar() is then null, so
  // clickItem() can't be used on such a rig.
  explicit ToolbarRig(bool install = true) {
    if (install) {
      toolbar.install(win.window);
      // Runs the mirror that install() has scheduled, so a test starts from items that already
      // show the player.
      settle();
    }
  }
  // Lets the mirror run.
  static void settle() { QCoreApplication::processEvents(); }
  QAction* item(const char* id) { return toolbar.item(QString::fromLatin1(id)); }
  void clickItem(const char* id) {
    // Only an item that the toolbar shows as a QToolButton can be clicked this way; for another
    // kind of widget the cast gives null and the check fails.
    auto* button = qobject_cast<QToolButton*>(toolbar.toolbar()->widgetForAction(item(id)));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
  }
  QString tempoText() const { return toolbar.tempoLabel()->text(); }
  QString styleTitle() const { return toolbar.styleButton()->text(); }
  // The entries of the style menu and its submenus that carry the mark.
  QStringList marked() const {
    QStringList out;
    collectMarked(*toolbar.styleMenu(), out);
    return out;
  }
  // Walks the menu depth first, so the marks come out in menu order. An action that opens a
  // submenu is entered but not itself listed, even if it were checked.
  static void collectMarked(const QMenu& menu, QStringList& out) {
    for (QAction* a : menu.actions()) {
      if (a->menu()) collectMarked(*a->menu(), out);
      else if (a->isChecked()) out << a->text();
    }
  }
  QAction* entry(const QString& name) const { return findEntry(*toolbar.styleMenu(), name); }
  // Depth-first search for an exact, case-sensitive text. A submenu's own title is never matched,
  // so "Jazz" leads into that family but isn't returned as an entry.
  static QAction* findEntry(const QMenu& menu, const QString& name) {
    for (QAction* a : menu.actions()) {
      if (a->menu()) {
        if (QAction* found = findEntry(*a->menu(), name)) return found;
      } else if (a->text() == name) {
        return a;
      }
    }
    return nullptr;
  }
  void pick(const QString& name) {
    QAction* a = entry(name);
    QVERIFY2(a, qPrintable(name));
    // Triggers the action directly, so no menu has to be open on the screen.
    a->trigger();
    settle();
  }
  // QIcon has no comparison of its own, so icons are compared as rendered images. Both this and
  // standard() must use the same size, here 24 by 24.
  QImage iconOf(const char* id) { return item(id)->icon().pixmap(24, 24).toImage(); }
  static QImage standard(QStyle::StandardPixmap which) {
    return QApplication::style()->standardIcon(which).pixmap(24, 24).toImage();
  }
};

}  // namespace

// Qt Test runs the private slots one after another. Each builds its own rig, so no tempo, chart or
// style carries over from one test to the next.
class NativeToolbarTest : public QObject {
  Q_OBJECT
 private slots:
  void itemsAreMadeOnceAndFoundByIdentifier() {
    ToolbarRig rig(false);
    // The flexible space has its place in the order, but it is left out of the table of items
    // below because it has no label of its own to check.
    const QStringList ids = {"pindrake.sidebar", "pindrake.stop", "pindrake.play", "pindrake.tempo",
                             NativeToolbar::FLEXIBLE_SPACE, "pindrake.style"};
    QCOMPARE(NativeToolbar::defaultItemIdentifiers(), ids);
    QCOMPARE(NativeToolbar::allowedItemIdentifiers(), ids);
    const struct {
      const char* id;
      const char* label;
      const char* tooltip;
    } items[] = {{"pindrake.sidebar", "Sidebar", "Show or hide the library"},
                 {"pindrake.play", "Play", "Play / Pause (.)"},
                 {"pindrake.stop", "Stop", "Stop"},
                 {"pindrake.tempo", "Tempo", ""},
                 {"pindrake.style", "Style", ""}};
    for (const auto& i : items) {
      QAction* a = rig.item(i.id);
      QVERIFY2(a, i.id);
      // The second lookup must give the same pointer, which shows that the item isn't built anew
      // for each request.
      QCOMPARE(rig.item(i.id), a);
      QCOMPARE(a->objectName(), QString::fromLatin1(i.id));
      QCOMPARE(a->text(), QString::fromLatin1(i.label));
      // An empty tooltip in the table means "not checked": a QAction without a tooltip reports its
      // text instead, so comparing with an empty string would fail.
      if (*i.tooltip) QCOMPARE(a->toolTip(), QString::fromLatin1(i.tooltip));
    }
    // Near misses: the toolbar's own name, another letter case, a trailing space and the empty
    // string. The lookup must match the whole identifier exactly.
    for (const char* other : {"pindrake.main", "flexibleSpace", "Pindrake.play", "pindrake.play ", ""}) {
      QVERIFY2(rig.toolbar.item(QString::fromLatin1(other)) == nullptr, other);
    }
    // Before the first mirror: "Play" without an image, "120 BPM"; Stop gets its image
    // once the event loop runs.
    QVERIFY(rig.item("pindrake.play")->icon().isNull());
    QVERIFY(!rig.item("pindrake.sidebar")->icon().isNull());
    QCOMPARE(rig.tempoText(), QStringLiteral("120 BPM"));
    // QTRY_COMPARE keeps the event loop running until the images match or its time is up, so no
    // settle() is needed first.
    QTRY_COMPARE(rig.iconOf("pindrake.stop"), ToolbarRig::standard(QStyle::SP_MediaStop));
  }

  void installAddsTheOneFixedToolbar() {
    ToolbarRig rig;
    QToolBar* bar = rig.toolbar.toolbar();
    QVERIFY(bar);
    QCOMPARE(bar->objectName(), QStringLiteral("pindrake.main"));
    // findChildren searches the whole tree below the window, so a second toolbar nested anywhere
    // would be counted too.
    QCOMPARE(rig.win.window.findChildren<QToolBar*>().size(), 1);
    QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
    QVERIFY(!bar->isMovable());
    QVERIFY(!bar->isFloatable());
    QCOMPARE(rig.win.window.toolBarArea(bar), Qt::TopToolBarArea);
    QStringList order;
    for (QAction* a : bar->actions()) {
      QWidget* w = bar->widgetForAction(a);
      // The flexible space is made by the toolbar, so its action may carry no name; the name is
      // then taken from the widget that stands for it.
      order << (a->objectName().isEmpty() && w ? w->objectName() : a->objectName());
    }
    QCOMPARE(order, NativeToolbar::defaultItemIdentifiers());
    // Stop before Play, the style at the far right.
    auto x = [&](const char* id) { return bar->widgetForAction(rig.item(id))->geometry().x(); };
    // Compares laid-out positions, not just the order of the actions checked above.
    QVERIFY(x("pindrake.sidebar") < x("pindrake.stop"));
    QVERIFY(x("pindrake.stop") < x("pindrake.play"));
    QVERIFY(x("pindrake.play") < x("pindrake.tempo"));
    // Holds only if the flexible space really stretches. In a bar 800 wide the style must end
    // beyond 760, which leaves some room for margins.
    QVERIFY(bar->widgetForAction(rig.item("pindrake.style"))->geometry().right() > bar->width() - 40);
  }

  void clicksReachThePlayerAndTheSidebar() {
    ToolbarRig rig;
    rig.clickItem("pindrake.sidebar");
    QCOMPARE(rig.toggles, 1);

    // Without a chart nothing starts.
    rig.clickItem("pindrake.play");
    QVERIFY(!rig.player.isPlaying());
    QCOMPARE(rig.item("pindrake.play")->text(), QStringLiteral("Play"));
    // The icon was null before the first mirror, so this also shows that the mirror has supplied
    // it although nothing is playing.
    QCOMPARE(rig.iconOf("pindrake.play"), ToolbarRig::standard(QStyle::SP_MediaPlay));

    rig.player.load(chartOf(TWO_BARS));
    rig.clickItem("pindrake.play");
    QVERIFY(rig.player.isPlaying());
    QCOMPARE(rig.item("pindrake.play")->text(), QStringLiteral("Pause"));
    QCOMPARE(rig.iconOf("pindrake.play"), ToolbarRig::standard(QStyle::SP_MediaPause));
    // Moves the band on, so that the next click pauses in the middle of playing and not at the
    // very start.
    rig.band.run(0.5);
    rig.clickItem("pindrake.play");
    QVERIFY(!rig.player.isPlaying());
    // Paused and stopped both show "Play"; only the kept position tells them apart. It is present
    // here and must be gone after Stop below.
    QVERIFY(rig.player.pausedAt().has_value());
    QCOMPARE(rig.item("pindrake.play")->text(), QStringLiteral("Play"));

    rig.clickItem("pindrake.play");
    QVERIFY(rig.player.isPlaying());
    rig.clickItem("pindrake.stop");
    QVERIFY(!rig.player.isPlaying());
    QVERIFY(!rig.player.pausedAt().has_value());
    QCOMPARE(rig.item("pindrake.play")->text(), QStringLiteral("Play"));
    QCOMPARE(rig.iconOf("pindrake.play"), ToolbarRig::standard(QStyle::SP_MediaPlay));
  }

  void playingStartedElsewhereOrEndingIsMirrored() {
    ToolbarRig rig;
    rig.player.load(chartOf(TWO_BARS, "Medium Swing", 240));
    // A single chorus, so that playing ends by itself within the run below.
    rig.player.updateChoruses(1);
    rig.player.play();  // the keyboard or the player panel
    ToolbarRig::settle();
    QCOMPARE(rig.item("pindrake.play")->text(), QStringLiteral("Pause"));
    rig.band.run(10);  // the count-in and both bars, well past the end
    // No item was clicked at any point here: the return to "Play" comes from the player's own
    // change of state.
    ToolbarRig::settle();
    QVERIFY(!rig.player.isPlaying());
    QCOMPARE(rig.item("pindrake.play")->text(), QStringLiteral("Play"));
    QCOMPARE(rig.iconOf("pindrake.play"), ToolbarRig::standard(QStyle::SP_MediaPlay));
  }

  void theStepperMovesTheTempoWithinItsRange() {
    const struct {
      int start;
      bool up;
      int tempo;
    } cases[] = {{132, true, 137}, {132, false, 127}, {400, true, 400}, {30, false, 30},
                 {398, true, 400}, {33, false, 30},   {20, true, 35},   {20, false, 30},
                 {450, false, 395}, {450, true, 400}};
    // The step is 5 and the range 30 to 400. From 398 up, 403 is cut to 400; from 33 down, 28 is
    // raised to 30. A start outside the range is bounded before the step: 20 is held as 30 and
    // goes up to 35, and 450 is held as 400 and goes down to 395.
    for (const auto& c : cases) {
      ToolbarRig rig;
      rig.player.setTempo(c.start);
      ToolbarRig::settle();
      // Shown as the player holds it: a tempo set outside the range at its bound.
      QCOMPARE(rig.tempoText(), QString::number(rig.player.tempo()) + QStringLiteral(" BPM"));
      TempoStepper* stepper = rig.toolbar.tempoStepper();
      QTest::mouseClick(c.up ? stepper->up() : stepper->down(), Qt::LeftButton);
      // Read before settling: the click changes the player at once, and only the readout waits for
      // the event loop.
      QCOMPARE(rig.player.tempo(), c.tempo);
      ToolbarRig::settle();
      QCOMPARE(rig.tempoText(), QString::number(c.tempo) + QStringLiteral(" BPM"));
    }
  }

  void aLoadedChartsTempoIsShown() {
    ToolbarRig rig;
    QCOMPARE(rig.tempoText(), QStringLiteral("120 BPM"));
    rig.player.load(chartOf(TWO_BARS, "Medium Swing", 132));
    ToolbarRig::settle();
    QCOMPARE(rig.tempoText(), QStringLiteral("132 BPM"));
    // The step starts from the chart's tempo, 132 + 5 = 137, and not from the 120 shown before
    // loading.
    QTest::mouseClick(rig.toolbar.tempoStepper()->up(), Qt::LeftButton);
    ToolbarRig::settle();
    QCOMPARE(rig.tempoText(), QStringLiteral("137 BPM"));
  }

  void theStyleMenuListsEveryFamily() {
    ToolbarRig rig(false);
    const QList<QAction*> top = rig.toolbar.styleMenu()->actions();
    QCOMPARE(top.size(), 5);
    QCOMPARE(top[0]->text(), QStringLiteral("Chart's own style"));
    // An invalid value stands for "no style of its own", which keeps this entry apart from those
    // that carry a style name.
    QVERIFY(!top[0]->data().isValid());
    QVERIFY(top[1]->isSeparator());
    const struct {
      const char* title;
      int entries;
    } families[] = {{"Jazz", 30}, {"Latin", 15}, {"Pop", 18}};
    std::set<QString> names;
    for (int i = 0; i < 3; ++i) {
      // The families begin at index 2, after the chart's own style and the separator.
      QMenu* submenu = top[i + 2]->menu();
      QVERIFY(submenu);
      QCOMPARE(top[i + 2]->text(), QString::fromLatin1(families[i].title));
      QCOMPARE(submenu->actions().size(), families[i].entries);
      for (QAction* a : submenu->actions()) {
        QCOMPARE(a->data().toString(), a->text());
        names.insert(a->text());
      }
    }
    // 30 + 15 + 18 = 63. A name listed in two families would make the set smaller, and then
    // finding an entry by its name alone would be ambiguous.
    QCOMPARE(names.size(), std::size_t(63));
    QCOMPARE(top[2]->menu()->actions().front()->text(), QStringLiteral("Afro 12/8"));
    // A name outside ASCII, which would not be found if its UTF-8 bytes were read as Latin-1.
    QVERIFY(names.count(QStringLiteral("Baião")));
  }

  void theStyleTitleAndMarkFollowTheEffectiveStyle() {
    ToolbarRig rig;
    // No chart: "Style", no mark, even after a pick.
    QCOMPARE(rig.styleTitle(), QStringLiteral("Style"));
    QCOMPARE(rig.marked(), QStringList());
    rig.pick(QStringLiteral("Bossa Nova"));
    // The player keeps the pick even without a chart; only the title and the mark stay empty, as
    // there is no effective style yet.
    QCOMPARE(rig.player.styleOverride(), std::optional<std::string>("Bossa Nova"));
    QCOMPARE(rig.styleTitle(), QStringLiteral("Style"));
    QCOMPARE(rig.marked(), QStringList());

    // Loading clears the pick; the chart's own style shows.
    rig.player.load(chartOf(TWO_BARS, "Medium Swing"));
    ToolbarRig::settle();
    QCOMPARE(rig.styleTitle(), QStringLiteral("Medium Swing"));
    QCOMPARE(rig.marked(), QStringList({"Medium Swing"}));

    rig.pick(QStringLiteral("Brazil: Samba"));
    QCOMPARE(rig.player.styleOverride(), std::optional<std::string>("Brazil: Samba"));
    QCOMPARE(rig.styleTitle(), QStringLiteral("Brazil: Samba"));
    QCOMPARE(rig.marked(), QStringList({"Brazil: Samba"}));

    // The chart's own style as the pick shows nothing new, and keeps its mark.
    rig.pick(QStringLiteral("Chart's own style"));
    // Goes back to no override at all, not to an override that happens to name the chart's style,
    // as the next pick does.
    QCOMPARE(rig.player.styleOverride(), std::nullopt);
    QCOMPARE(rig.marked(), QStringList({"Medium Swing"}));
    rig.pick(QStringLiteral("Medium Swing"));
    QCOMPARE(rig.player.styleOverride(), std::optional<std::string>("Medium Swing"));
    QCOMPARE(rig.styleTitle(), QStringLiteral("Medium Swing"));
    QCOMPARE(rig.marked(), QStringList({"Medium Swing"}));
    // Choosing "Chart's own style" when nothing was picked leaves it unmarked too.
    rig.player.setStyleOverride(std::nullopt);
    rig.pick(QStringLiteral("Chart's own style"));
    QCOMPARE(rig.marked(), QStringList({"Medium Swing"}));

    // A pick made elsewhere (the player panel) shows here too.
    rig.player.setStyleOverride("Rock");
    ToolbarRig::settle();
    QCOMPARE(rig.styleTitle(), QStringLiteral("Rock"));
    QCOMPARE(rig.marked(), QStringList({"Rock"}));
  }

  void aStyleNoEntryMatchesShowsWithoutAMark() {
    ToolbarRig rig;
    // Differs from the entry "Medium Swing" only in case. Marks need an exact match, while the
    // title shows the chart's own spelling.
    rig.player.load(chartOf(TWO_BARS, "medium swing"));
    ToolbarRig::settle();
    QCOMPARE(rig.styleTitle(), QStringLiteral("medium swing"));
    QCOMPARE(rig.marked(), QStringList());
  }
};

PINDRAKE_QT_TEST(NativeToolbarTest)

}  // namespace pindrake::app::native

#include "native_toolbar_test.moc"
