#include "app/library/library_dialog_model.h"

#include <QtCore/QDir>
#include <QtCore/QThreadPool>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <condition_variable>
#include <mutex>

#include "testing/app/library_fixtures.h"
#include "testing/qt/qt_test.h"
#include "testing/qt/qt_test_paths.h"

namespace pindrake::app::library {
namespace {

using testing::await;
using testing::findItem;
using testing::findText;
using testing::PoolGate;
using testing::chart;
using testing::TempLibrary;
using testing::titles;
using testing::waitUntil;
using Titles = std::vector<std::string>;

// The dialog as the program shows it: a 1000 × 700 window in the macOS look, the
// "Library" dialog over it, driven with the pointer and keys.
class DialogScreen {
 public:
  DialogScreen(LibraryStore* store, const QString& currentUrl = {}) {
    engine_.addImportPath(QString::fromUtf8(pindrake::testing::qtTestPaths().qmlImports));
    QQmlComponent component(&engine_);
    component.setData(R"(
import QtQuick
import Pindrake.Kit
import Pindrake.Library
KitTheme {
    id: theme
    width: 1000
    height: 700
    look: KitLook.MAC
    property alias dialog: dialog
    property bool shown: true
    property var openedUrls: []
    property int dismissals: 0
    Rectangle { anchors.fill: parent; color: theme.Kit.macPalette.window }
    LibraryPanelDialog {
        id: dialog
        objectName: "libraryDialog"
        visible: theme.shown
        onDismiss: theme.dismissals += 1
        onOpened: (url) => theme.openedUrls = theme.openedUrls.concat([url])
    }
}
)", QUrl(QStringLiteral("qrc:/library_dialog_test.qml")));
    root_ = qobject_cast<QQuickItem*>(component.createWithInitialProperties({}));
    if (!root_) qFatal("%s", qPrintable(component.errorString()));
    window_.resize(1000, 700);
    root_->setParentItem(window_.contentItem());
    dialogItem()->setProperty("currentUrl", currentUrl);
    dialogItem()->setProperty("store", QVariant::fromValue(store));
    window_.show();
    if (!QTest::qWaitForWindowExposed(&window_)) qFatal("the window was not exposed");
  }
  ~DialogScreen() { delete root_; }

  QQuickItem* dialogItem() const { return findItem(root_, QStringLiteral("libraryDialog")); }
  LibraryDialogModel* model() const {
    return dialogItem()->property("model").value<LibraryDialogModel*>();
  }
  QQuickItem* item(const QString& name, QQuickItem* within = nullptr) const {
    return findItem(within ? within : window_.contentItem(), name);
  }
  QQuickItem* row(const QString& title) const { return item(QStringLiteral("song:") + title); }
  QQuickItem* playlistRow(const QString& name) const { return item(QStringLiteral("playlist:") + name); }

  void click(QQuickItem* target) {
    QVERIFY2(target, "nothing to click");
    const QPointF at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(&window_, Qt::LeftButton, Qt::NoModifier, at.toPoint());
    QTest::qWait(10);
  }
  void click(const QString& name, QQuickItem* within = nullptr) { click(item(name, within)); }
  // A click on a row's title, left of its buttons.
  void clickTitle(QQuickItem* row) {
    QVERIFY2(row, "no such row");
    clickAt(row->mapToScene(QPointF(24, row->height() / 2)).toPoint());
    QTest::qWait(10);
  }
  void clickAt(QPoint at) { QTest::mouseClick(&window_, Qt::LeftButton, Qt::NoModifier, at); }
  void type(const QString& text) {
    for (QChar c : text) {
      QTest::sendKeyEvent(QTest::Press, &window_, Qt::Key_unknown, QString(c), Qt::NoModifier);
      QTest::sendKeyEvent(QTest::Release, &window_, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }
  void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(&window_, k, mods); }
  QString text(const QString& name) const {
    QQuickItem* i = item(name);
    return i ? i->property("text").toString() : QStringLiteral("<missing>");
  }
  int dismissals() const { return root_->property("dismissals").toInt(); }
  Titles shownTitles() const { return titles(model()->songs()->songs()); }

  QImage grab() { return window_.grabWindow(); }
  bool save(const QString& name) {
    const QString dir = QDir(QString::fromUtf8(pindrake::testing::qtTestPaths().output)).filePath("test-output");
    QDir().mkpath(dir);
    return grab().save(dir + "/" + name);
  }

 private:
  QQmlEngine engine_;
  QQuickWindow window_;
  QQuickItem* root_ = nullptr;
};

class LibraryDialogTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TempLibrary> lib_;
  std::unique_ptr<SqliteLibraryStore> store_;
  std::vector<core::IRealChart> songs_;

  // A library of four songs; `withPlaylists` adds "Gigs" (Blue Bossa, So What, Autumn
  // Leaves) and "Practice" (empty).
  void seed(bool withPlaylists) {
    songs_ = {chart("Autumn Leaves", "Joseph Kosma", "Medium Swing", "G-"),
              chart("Blue Bossa", "Kenny Dorham", "Bossa Nova", "C-"),
              chart("So What", "Miles Davis", "Modal Jazz", "D-"),
              chart("bluesette", std::nullopt, std::nullopt, "Bb")};
    await(store_->upsert(songs_));
    if (!withPlaylists) return;
    const Playlist gigs = await(store_->createPlaylist("Gigs"));
    await(store_->createPlaylist("Practice"));
    for (int i : {1, 2, 0}) await(store_->addToPlaylist(gigs.id, songs_[static_cast<size_t>(i)].url));
  }

 private slots:
  void init() {
    lib_ = std::make_unique<TempLibrary>();
    store_ = lib_->store();
  }
  void cleanup() {
    store_.reset();
    libraryDispatcher()->waitForDone();
    lib_.reset();
  }

  void anEmptyLibraryShowsItsEmptyTexts() {
    DialogScreen s(store_.get());
    QVERIFY(waitUntil([&] { return s.model()->playlists()->count() == 0 && s.item("noPlaylists"); }));
    QCOMPARE(s.text("songCount"), QStringLiteral("0 songs"));
    QCOMPARE(s.text("emptyText"), QStringLiteral("No songs yet"));
    QVERIFY(s.item("allSongsRow"));
    QVERIFY(s.item("newPlaylist"));
    QVERIFY(s.save("library-empty.png"));
  }

  void theDialogListsSongsMarksTheCurrentOneAndOpensAClickedOne() {
    seed(true);
    DialogScreen s(store_.get(), QString::fromStdString(songs_[2].url));
    QVERIFY(waitUntil([&] { return s.shownTitles().size() == 4 && s.model()->playlists()->count() == 2; }));
    QCOMPARE(s.shownTitles(), (Titles{"Autumn Leaves", "Blue Bossa", "bluesette", "So What"}));
    QCOMPARE(s.text("songCount"), QStringLiteral("4 songs"));
    QVERIFY(waitUntil([&] { return s.item("highlight", s.row("So What")); }));
    QVERIFY(!s.item("highlight", s.row("Blue Bossa")));
    QVERIFY(!s.item("emptyText"));
    QVERIFY(s.save("library-all-songs.png"));

    // The highlighted row is drawn in the selection colour.
    QQuickItem* current = s.row("So What");
    const QPointF inside = current->mapToScene(QPointF(current->width() - 4, 4));
    const QColor drawn = s.grab().pixelColor(inside.toPoint());
    const QColor selection = s.item("highlight", current)->property("color").value<QColor>();
    QCOMPARE(drawn.name(), selection.name());

    QSignalSpy opened(s.model(), &LibraryDialogModel::opened);
    QQuickItem* bossa = s.row("Blue Bossa");
    s.clickAt(bossa->mapToScene(QPointF(40, 12)).toPoint());
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.at(0).at(0).value<SongPtr>()->url, songs_[1].url);
    QVERIFY(s.item("libraryDialog"));  // the dialog stays until its caller stops showing it
  }

  void closeAndAClickOutsideDismiss() {
    seed(false);
    DialogScreen s(store_.get());
    s.clickAt(QPoint(500, 690));  // the scrim under the sheet
    QCOMPARE(s.dismissals(), 1);
    s.click(findText(s.dialogItem(), "Close"));
    QCOMPARE(s.dismissals(), 2);
    s.clickAt(QPoint(500, 300));  // the sheet itself
    QCOMPARE(s.dismissals(), 2);
  }

  void theSearchFiltersByTitleOrComposerAndStaysAcrossSelections() {
    seed(true);
    DialogScreen s(store_.get());
    QVERIFY(waitUntil([&] { return s.shownTitles().size() == 4; }));
    s.click("searchField");
    s.type("BLUE");
    QVERIFY(waitUntil([&] { return s.shownTitles() == Titles{"Blue Bossa", "bluesette"}; }));
    QCOMPARE(s.text("songCount"), QStringLiteral("2 songs"));
    s.key(Qt::Key_A, Qt::ControlModifier);
    s.type("davis");
    QVERIFY(waitUntil([&] { return s.shownTitles() == Titles{"So What"}; }));
    QCOMPARE(s.text("songCount"), QStringLiteral("1 song"));
    s.clickTitle(s.playlistRow("Practice"));
    QVERIFY(waitUntil([&] { return s.shownTitles().empty(); }));
    QCOMPARE(s.text("emptyText"), QStringLiteral("This playlist is empty"));
    QCOMPARE(s.model()->searchText(), QStringLiteral("davis"));
    s.clickTitle(s.playlistRow("Gigs"));
    QVERIFY(waitUntil([&] { return s.shownTitles() == Titles{"So What"}; }));
    s.key(Qt::Key_A, Qt::ControlModifier);
    s.type("zzz");
    QVERIFY(waitUntil([&] { return s.text("songCount") == "0 songs"; }));
    QCOMPARE(s.text("emptyText"), QStringLiteral("This playlist is empty"));
  }

  void aNewPlaylistIsCreatedTrimmedAndSelected() {
    seed(false);
    DialogScreen s(store_.get());
    QVERIFY(waitUntil([&] { return s.shownTitles().size() == 4; }));
    s.click("newPlaylist");
    QVERIFY(s.item("newPlaylistField"));
    s.click("newPlaylistField");
    s.key(Qt::Key_Return);  // a blank name does nothing and keeps the field
    s.type("   ");
    s.key(Qt::Key_Return);
    s.key(Qt::Key_Escape);
    s.key(Qt::Key_Enter);   // the keypad's Enter is not Return
    QVERIFY(s.item("newPlaylistField"));
    s.type("  Gigs  ");
    s.key(Qt::Key_Return);
    QVERIFY(!s.item("newPlaylistField"));
    QVERIFY(waitUntil([&] { return s.model()->playlists()->count() == 1 && !s.model()->selectedPlaylistId().isEmpty(); }));
    QCOMPARE(QString::fromStdString(s.model()->playlists()->playlists()[0].name), QStringLiteral("Gigs"));
    QCOMPARE(s.model()->selectedPlaylistId(), QString::fromStdString(s.model()->playlists()->playlists()[0].id));
    QVERIFY(waitUntil([&] { return s.text("emptyText") == "This playlist is empty"; }));

    // "Add" with a blank name closes the field and creates nothing.
    s.click("newPlaylist");
    s.click("add");
    QVERIFY(!s.item("newPlaylistField"));
    QTest::qWait(50);
    QCOMPARE(lib_->integer("SELECT count(*) FROM playlist"), 1);
  }

  void songsAreAddedFromTheMenuAndOrderedInThePlaylist() {
    seed(true);
    DialogScreen s(store_.get());
    QVERIFY(waitUntil([&] { return s.shownTitles().size() == 4 && s.model()->playlists()->count() == 2; }));
    s.click("addToPlaylist", s.row("bluesette"));
    QVERIFY(waitUntil([&] { return s.item("pick:Practice"); }));
    QVERIFY(s.save("library-add-menu.png"));
    s.click("pick:Practice");
    QVERIFY(!s.item("pick:Practice"));
    s.clickTitle(s.playlistRow("Practice"));
    QVERIFY(waitUntil([&] { return s.shownTitles() == Titles{"bluesette"}; }));
    QVERIFY(!s.item("up", s.row("bluesette"))->isEnabled());
    QVERIFY(!s.item("down", s.row("bluesette"))->isEnabled());

    s.clickTitle(s.playlistRow("Gigs"));
    QVERIFY(waitUntil([&] { return s.shownTitles() == Titles{"Blue Bossa", "So What", "Autumn Leaves"}; }));
    QVERIFY(s.save("library-playlist.png"));
    QVERIFY(!s.item("up", s.row("Blue Bossa"))->isEnabled());
    QVERIFY(!s.item("down", s.row("Autumn Leaves"))->isEnabled());
    s.click("down", s.row("Blue Bossa"));
    QVERIFY(waitUntil([&] { return s.shownTitles() == Titles{"So What", "Blue Bossa", "Autumn Leaves"}; }));
    s.click("up", s.row("Autumn Leaves"));
    QVERIFY(waitUntil([&] { return s.shownTitles() == Titles{"So What", "Autumn Leaves", "Blue Bossa"}; }));
    s.click("remove", s.row("So What"));
    QVERIFY(waitUntil([&] { return s.shownTitles() == Titles{"Autumn Leaves", "Blue Bossa"}; }));
  }

  void theMenuWithoutPlaylistsOffersNothing() {
    seed(false);
    DialogScreen s(store_.get());
    QVERIFY(waitUntil([&] { return s.shownTitles().size() == 4; }));
    s.click("addToPlaylist", s.row("So What"));
    QVERIFY(waitUntil([&] { return s.item("noPlaylistsItem"); }));
    QVERIFY(!s.item("noPlaylistsItem")->isEnabled());
    s.click("noPlaylistsItem");
    QVERIFY(s.item("noPlaylistsItem"));  // the menu stays open
    s.key(Qt::Key_Escape);
    QVERIFY(waitUntil([&] { return !s.item("noPlaylistsItem"); }));
  }

  void aSongIsDeletedAfterItsQuestion() {
    seed(false);
    DialogScreen s(store_.get(), QString::fromStdString(songs_[0].url));
    QVERIFY(waitUntil([&] { return s.shownTitles().size() == 4; }));
    s.click("deleteSong", s.row("So What"));
    s.click("deleteSong", s.row("Blue Bossa"));  // the question moves to this row
    QVERIFY(s.item("yes", s.row("Blue Bossa")));
    QVERIFY(!s.item("yes", s.row("So What")));
    QVERIFY(s.item("deleteSong", s.row("So What")));
    QVERIFY(s.save("library-delete-question.png"));
    s.click("cancel", s.row("Blue Bossa"));
    QVERIFY(s.item("deleteSong", s.row("Blue Bossa")));
    s.click("deleteSong", s.row("Autumn Leaves"));
    s.click("yes", s.row("Autumn Leaves"));  // the current song may go too
    QVERIFY(waitUntil([&] { return s.shownTitles() == Titles{"Blue Bossa", "bluesette", "So What"}; }));
    QCOMPARE(s.model()->pane()->currentIndex(), -1);
  }

  void playlistsAreRenamedAndDeletedInPlace() {
    seed(true);
    DialogScreen s(store_.get());
    QVERIFY(waitUntil([&] { return s.model()->playlists()->count() == 2; }));
    s.clickTitle(s.playlistRow("Gigs"));
    QVERIFY(waitUntil([&] { return s.shownTitles().size() == 3; }));

    s.click("rename", s.playlistRow("Gigs"));
    QCOMPARE(s.item("renameField")->property("value").toString(), QStringLiteral("Gigs"));
    s.click("rename", s.playlistRow("Practice"));  // the first rename is dropped
    QCOMPARE(s.item("renameField")->property("value").toString(), QStringLiteral("Practice"));
    s.click("delete", s.playlistRow("Gigs"));      // a question while another row renames
    s.click("newPlaylist");
    QVERIFY(s.item("renameField") && s.item("confirmDelete") && s.item("newPlaylistField"));
    QVERIFY(s.save("library-sidebar-editors.png"));
    QCOMPARE(s.text("playlistSidebar") == "", true);
    QQuickItem* question = s.playlistRow("Gigs");
    QVERIFY(question);
    s.click("cancelDelete");
    QVERIFY(s.item("rename", s.playlistRow("Gigs")));

    s.click("renameField");
    s.key(Qt::Key_A, Qt::ControlModifier);
    s.key(Qt::Key_Backspace);
    s.key(Qt::Key_Return);  // blank: the row stays in rename mode
    QVERIFY(s.item("renameField"));
    s.type("  Warm-ups ");
    s.key(Qt::Key_Return);
    QVERIFY(!s.item("renameField"));
    QVERIFY(waitUntil([&] { return s.playlistRow("Warm-ups"); }));

    s.click("rename", s.playlistRow("Warm-ups"));
    s.click("ok");  // unchanged text is still sent
    QVERIFY(!s.item("renameField"));

    s.click("delete", s.playlistRow("Gigs"));
    QVERIFY(s.item("confirmDelete"));
    QVERIFY(findItem(s.playlistRow("Gigs"), "confirmDelete"));
    s.click("confirmDelete");
    QVERIFY(s.model()->selectedPlaylistId().isEmpty());  // the selection moves to All songs at once
    QVERIFY(waitUntil([&] { return !s.playlistRow("Gigs") && s.shownTitles().size() == 4; }));
    QCOMPARE(lib_->integer("SELECT count(*) FROM playlist WHERE deleted_at IS NULL"), 1);
  }

  void aFailingTaskShowsItsMessageAndChangesNothing() {
    seed(false);
    DialogScreen s(store_.get());
    QVERIFY(waitUntil([&] { return s.shownTitles().size() == 4; }));
    lib_->exec("CREATE TRIGGER refuse BEFORE INSERT ON playlist "
               "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    s.click("newPlaylist");
    s.click("newPlaylistField");
    s.type("Gigs");
    s.key(Qt::Key_Return);
    QVERIFY(waitUntil([&] { return s.item("libraryError"); }));
    QCOMPARE(s.text("libraryError"), QStringLiteral("database or disk is full"));
    QVERIFY(s.model()->selectedPlaylistId().isEmpty());
    QCOMPARE(lib_->integer("SELECT count(*) FROM playlist"), 0);
    QVERIFY(s.save("library-error.png"));
    s.click("deleteSong", s.row("So What"));  // the dialog goes on working
    s.click("yes", s.row("So What"));
    QVERIFY(waitUntil([&] { return s.shownTitles().size() == 3; }));
  }

  // In a filtered playlist a song moves past its shown neighbour, however many hidden
  // songs lie between them.
  void moveInAFilteredListPassesTheShownNeighbour() {
    const core::IRealChart a = chart("Alpha One"), hidden = chart("Beta"), c = chart("Alpha Two"),
                           d = chart("Alpha Three");
    await(store_->upsert({a, hidden, c, d}));
    const Playlist p = await(store_->createPlaylist("P"));
    for (const auto* x : {&a, &hidden, &c, &d}) await(store_->addToPlaylist(p.id, x->url));
    LibraryDialogModel model;
    model.setStore(store_.get());
    model.selectPlaylist(QString::fromStdString(p.id));
    model.setSearchText("alpha");
    QVERIFY(waitUntil([&] { return titles(model.songs()->songs()) == Titles{"Alpha One", "Alpha Two", "Alpha Three"}; }));
    model.pane()->moveDown(0);
    QVERIFY(waitUntil([&] { return titles(model.songList()) == Titles{"Beta", "Alpha Two", "Alpha One", "Alpha Three"}; }));
    model.pane()->moveUp(2);
    QVERIFY(waitUntil([&] { return titles(model.songList()) == Titles{"Beta", "Alpha Two", "Alpha Three", "Alpha One"}; }));
  }

  // A song whose link cannot be read is listed (the list shows what the library holds)
  // and moves like any other.
  void aSongWhoseLinkCannotBeReadIsListedAndMoves() {
    core::IRealChart a = chart("A"), unreadable = chart("U"), b = chart("B");
    unreadable.url = "irealb://not-a-chart";
    await(store_->upsert({a, unreadable, b}));
    const struct {
      bool down;
      int row;
      Titles after;
    } cases[] = {{true, 0, {"U", "A", "B"}}, {false, 2, {"A", "B", "U"}}};
    for (const auto& c : cases) {
      const Playlist p = await(store_->createPlaylist(c.down ? "Down" : "Up"));
      for (const auto* x : {&a, &unreadable, &b}) await(store_->addToPlaylist(p.id, x->url));
      LibraryDialogModel model;
      model.setStore(store_.get());
      model.selectPlaylist(QString::fromStdString(p.id));
      QVERIFY(waitUntil([&] { return titles(model.songList()) == Titles{"A", "U", "B"}; }));
      if (c.down) {
        model.pane()->moveDown(c.row);
      } else {
        model.pane()->moveUp(c.row);
      }
      QVERIFY2(waitUntil([&] { return titles(model.songList()) == c.after; }), c.down ? "down" : "up");
    }
  }

  // Right after a switch the old list stays shown; its rows take no actions until the
  // new list has arrived.
  void rowsOfTheOldListTakeNoActionsAfterASwitch() {
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    auto store = lib_->store({}, &pool);
    const core::IRealChart a = chart("A"), b = chart("B");
    await(store->upsert({a, b}));
    const Playlist p = await(store->createPlaylist("P"));
    await(store->addToPlaylist(p.id, b.url));
    LibraryDialogModel model;
    model.setStore(store.get());
    QVERIFY(waitUntil([&] { return model.songs()->count() == 2; }));
    QSignalSpy staleChanges(&model, &LibraryDialogModel::staleChanged);
    {
      PoolGate gate(pool);
      model.selectPlaylist(QString::fromStdString(p.id));
      QVERIFY(model.pane()->stale());
      QCOMPARE(staleChanges.count(), 1);
      QCOMPARE(model.songs()->count(), 2);  // the old list is still shown
      QSignalSpy opened(&model, &LibraryDialogModel::opened);
      model.pane()->removeRow(1);
      model.pane()->moveUp(1);
      model.pane()->open(0);
      model.pane()->askDelete(0);
      QCOMPARE(opened.count(), 0);
      QVERIFY(model.pane()->confirmDeleteUrl().isEmpty());
    }
    QVERIFY(waitUntil([&] { return !model.pane()->stale() && model.songs()->count() == 1; }));
    QCOMPARE(staleChanges.count(), 2);
    pool.waitForDone();
    QCOMPARE(lib_->integer("SELECT count(*) FROM playlist_song"), 1);
  }

  // The name sent is the one committed, even when the field changes before the task runs.
  void aRenameSendsTheTextItWasCommittedWith() {
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    auto store = lib_->store({}, &pool);
    const Playlist one = await(store->createPlaylist("One"));
    await(store->createPlaylist("Two"));
    LibraryDialogModel model;
    model.setStore(store.get());
    QVERIFY(waitUntil([&] { return model.playlists()->count() == 2; }));
    {
      PoolGate gate(pool);
      model.sidebar()->startRename(QString::fromStdString(one.id));
      model.sidebar()->setRenameText(" First ");
      QVERIFY(model.sidebar()->renameByReturn());
      model.sidebar()->startRename(QString::fromStdString(model.playlists()->playlists()[1].id));
      model.sidebar()->setRenameText("Something else");
    }
    pool.waitForDone();
    QVERIFY(waitUntil([&] { return model.playlists()->find(QString::fromStdString(one.id))->name == "First"; }));
  }

  void theDialogStartsAfreshEachTimeItIsShown() {
    seed(true);
    auto s = std::make_unique<DialogScreen>(store_.get());
    QVERIFY(waitUntil([&] { return s->model()->playlists()->count() == 2; }));
    s->clickTitle(s->playlistRow("Gigs"));
    s->model()->setSearchText("so");
    s.reset();
    DialogScreen again(store_.get());
    QVERIFY(again.model()->selectedPlaylistId().isEmpty());
    QVERIFY(again.model()->searchText().isEmpty());
    QVERIFY(waitUntil([&] { return again.shownTitles().size() == 4; }));
  }
};

}  // namespace
}  // namespace pindrake::app::library

PINDRAKE_QT_TEST(pindrake::app::library::LibraryDialogTest)
#include "library_dialog_test.moc"
