/*
 * Puts the parts of the window together and checks them as they appear, through clicks at fixed
 * points and the colours of grabbed pixels. The first test follows a song from a temporary library
 * through the sidebar into the player and on to the toolbar, then hides the sidebar from the
 * toolbar. The second lays the sidebar over Qt Quick content and counts which presses get through.
 * The grabbed images are also saved for looking at.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtQuick/QQuickItem>
#include <QtQuickWidgets/QQuickWidget>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>

#include "app/native/native_sidebar.h"
#include "app/native/native_toolbar.h"
#include "app/native/sidebar_model.h"
#include "testing/app/library_fixtures.h"
#include "testing/app/native_test_support.h"
#include "testing/qt/qt_test.h"
#include "testing/qt/qt_test_paths.h"

namespace pindrake::app::native {

using library::testing::await;
using library::testing::chart;
using library::testing::waitUntil;

namespace {

// Creates the folder on demand, and mkpath also succeeds when it already exists. A later run
// writes over the images of the same name.
QString outputPath(const QString& name) {
  const QString dir = QDir(QString::fromUtf8(pindrake::testing::qtTestPaths().output)).filePath("test-output");
  QDir().mkpath(dir);
  return QDir(dir).filePath(name);
}

// How far a colour is from another, channel by channel.
int distance(QColor a, QColor b) {
  // Runs from 0 for equal colours to 765 and ignores alpha. White against #3366cc gives 204 + 153
  // + 51 = 408.
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

}  // namespace

// The whole chrome as start-up wires it: the toolbar over the window, its sidebar item
// toggling the sidebar, which loads picked songs into the player and insets the content.
class NativeWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void theWindowAsAPersonSeesIt() {
    library::testing::TempLibrary lib;
    auto store = lib.store();
    const core::IRealChart blue = chart("Blue Bossa", "Kenny Dorham", "Bossa Nova", "C", "[C-7 |F-7 |D-7b5 G7b9 |C-7 Z");
    const core::IRealChart autumn = chart("Autumn Leaves", "Joseph Kosma", "Medium Swing");
    const core::IRealChart misty = chart("Misty", "Erroll Garner", "Ballad");
    // Each store call is awaited before the next, since the playlist entries need the stored songs
    // and the new playlist's id.
    await(store->upsert({blue, autumn, misty}));
    const library::Playlist set = await(store->createPlaylist("Tuesday set"));
    // Two of the three songs go in, so the row counts awaited below differ between the playlist
    // and all songs.
    await(store->addToPlaylist(set.id, misty.url));
    await(store->addToPlaylist(set.id, blue.url));

    testing::PlayerRig band;
    testing::Window win;
    // Without this the widget would not paint its palette's Window colour, and the pixel checks
    // need a known white.
    win.content->setAutoFillBackground(true);
    QPalette palette = win.content->palette();
    palette.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xFF));
    win.content->setPalette(palette);
    // Neither the open nor the closed sidebar gives -1, so the check after install shows that the
    // callback has run.
    double inset = -1;
    NativeSidebar sidebar(
        *store, [&](const core::IRealChart& c) { band.player.load(c); }, [&](double w) { inset = w; });
    NativeToolbar toolbar(band.player, [&] { sidebar.toggle(); });
    toolbar.install(win.window);
    sidebar.install(win.window);
    QCOMPARE(inset, 241.0);

    SidebarModel& model = sidebar.model();
    QVERIFY(waitUntil([&] { return model.rowCount(model.indexOf(model.allSongs())) == 3; }));
    // The number of playlists is tested first, so children[0] is not touched while the model is
    // still filling.
    QVERIFY(waitUntil([&] { return model.playlistsGroup()->children.size() == 1 &&
                                   model.rowCount(model.indexOf(model.playlistsGroup()->children[0].get())) == 2; }));
    QTreeView* outline = sidebar.outline();
    // Rows under a collapsed parent have an empty visualRect, so the click below needs this
    // expansion.
    outline->setExpanded(model.indexOf(model.allSongs()), true);
    outline->setExpanded(model.indexOf(model.playlistsGroup()->children[0].get()), true);

    // Picking a song loads it; the mirror shows its tempo and style.
    const QModelIndex song = model.index(0, 0, model.indexOf(model.allSongs()));
    testing::click(outline->viewport(), outline->visualRect(song).center());
    QCOMPARE(band.player.chart()->meta.title, std::string("Autumn Leaves"));
    // The chart is loaded within the click itself; only the toolbar needs this turn of the event
    // loop.
    QCoreApplication::processEvents();
    QCOMPARE(toolbar.styleButton()->text(), QStringLiteral("Medium Swing"));

    const QImage shot = win.window.grab().toImage();
    QVERIFY(shot.save(outputPath("native-window.png")));
    // Left of the divider the pane's colour, right of it the content shows through.
    const int top = toolbar.toolbar()->height() + 200;
    const QColor white(0xFF, 0xFF, 0xFF);
    // These are image pixels, which match widget positions at a device pixel ratio of 1. 500 lies
    // well right of the divider, 236 just inside the pane.
    QVERIFY(distance(shot.pixelColor(500, top), white) == 0);
    QVERIFY(distance(shot.pixelColor(236, shot.height() - 10), white) > 0);

    // The style menu as it opens, with the chart's style marked in its family.
    QMenu* menu = toolbar.styleMenu();
    // popup() returns at once, where exec() would block the test until the menu closed.
    menu->popup(QPoint(0, 0));
    // Index 2 is Jazz, after the chart's own style and the separator.
    QMenu* jazz = menu->actions()[2]->menu();
    jazz->popup(QPoint(0, 0));
    QVERIFY(QTest::qWaitForWindowExposed(jazz));
    QVERIFY(menu->grab().save(outputPath("native-style-menu.png")));
    QVERIFY(jazz->grab().save(outputPath("native-style-menu-jazz.png")));
    jazz->hide();
    menu->hide();

    // The toolbar's sidebar item hides the pane: the content shows across the window.
    testing::click(toolbar.toolbar()->widgetForAction(toolbar.item("pindrake.sidebar")), QPoint(5, 5));
    QCOMPARE(inset, 0.0);
    const QImage hidden = win.window.grab().toImage();
    QVERIFY(hidden.save(outputPath("native-window-hidden.png")));
    // 120 was in the middle of the pane, so exact white there means that nothing of it is left.
    QCOMPARE(distance(hidden.pixelColor(120, top), white), 0);
  }

  // The real window's content is Qt Quick: the sidebar is drawn over it, and the pointer
  // reaches it everywhere but over the sidebar.
  void theSidebarLiesOverQtQuickContent() {
    QTemporaryDir dir;
    QFile qml(dir.filePath("Content.qml"));
    QVERIFY(qml.open(QIODevice::WriteOnly));
    qml.write("import QtQuick\n"
              "Rectangle { color: \"#3366cc\"; property int presses: 0\n"
              "  MouseArea { anchors.fill: parent; onPressed: parent.presses++ } }\n");
    // Closing writes the buffered text out before the QML engine reads the file.
    qml.close();

    library::testing::TempLibrary lib;
    auto store = lib.store();
    QMainWindow window;
    auto* quick = new QQuickWidget;
    // Stretches the rectangle over the whole widget, so a press that gets through anywhere is
    // counted.
    quick->setResizeMode(QQuickWidget::SizeRootObjectToView);
    quick->setSource(QUrl::fromLocalFile(qml.fileName()));
    // The root object is null if the QML failed to load, and the press counts would then mean
    // nothing.
    QVERIFY(quick->rootObject());
    window.setCentralWidget(quick);
    window.resize(800, 500);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    NativeSidebar sidebar(*store, [](const core::IRealChart&) {}, [](double) {});
    sidebar.install(window);
    // Waits until the sidebar has filled and opened its tree, so the clicks don't meet it half
    // built.
    QVERIFY(waitUntil([&] { return sidebar.outline()->isExpanded(sidebar.model().indexOf(sidebar.model().libraryGroup())); }));

    testing::click(quick, QPoint(400, 250));
    // 244 is just beyond the strip in which the divider takes the pointer, while 242 below is
    // still inside it. So the count reaches 2 here and must stay there after the presses at 120
    // and 242.
    testing::click(quick, QPoint(244, 250));
    QCOMPARE(quick->rootObject()->property("presses").toInt(), 2);
    testing::click(quick, QPoint(120, 250));
    testing::click(quick, QPoint(242, 250));
    QCOMPARE(quick->rootObject()->property("presses").toInt(), 2);

    const QImage shot = window.grab().toImage();
    QVERIFY(shot.save(outputPath("native-over-quick.png")));
    const QColor blue(0x33, 0x66, 0xcc);
    QCOMPARE(distance(shot.pixelColor(400, 250), blue), 0);
    // Asks for a clear difference, not just any, so that a faint tint over the blue would not pass
    // as the sidebar.
    QVERIFY(distance(shot.pixelColor(120, 450), blue) > 100);
  }
};

PINDRAKE_QT_TEST(NativeWindowTest)

}  // namespace pindrake::app::native

#include "native_window_test.moc"
