#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSplitterHandle>
#include <QtWidgets/QTreeView>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/library/song_search.h"
#include "app/native/native_sidebar.h"
#include "app/native/overlay_split.h"
#include "app/native/sidebar_model.h"
#include "testing/app/library_fixtures.h"
#include "testing/app/native_test_support.h"
#include "testing/qt/qt_test.h"

namespace pindrake::app::native {

using library::testing::await;
using library::testing::chart;
using library::testing::TempLibrary;
using library::testing::waitUntil;
using testing::Window;
using Node = SidebarModel::Node;

namespace {

// A sidebar installed over a shown window, with what it handed out.
struct SidebarRig {
  TempLibrary lib;
  std::unique_ptr<library::SqliteLibraryStore> store = lib.store();
  Window win;
  std::vector<std::string> picked;  // the titles handed to onPick
  std::vector<double> widths;
  NativeSidebar sidebar{*store, [this](const core::IRealChart& c) { picked.push_back(c.meta.title); },
                        [this](double w) { widths.push_back(w); }};
  int rebuilds = 0;
  int resets = 0;

  SidebarRig() {
    QObject::connect(&sidebar.model(), &SidebarModel::rebuilt, [this] { ++rebuilds; });
    QObject::connect(&sidebar.model(), &QAbstractItemModel::modelReset, [this] { ++resets; });
  }
  void install() { sidebar.install(win.window); }
  // Waits for the rebuild that follows a change (or the first one).
  bool settle(int before) {
    return waitUntil([&] { return rebuilds > before; });
  }
  // Adds the songs and waits until "All Songs" lists them all.
  void add(const std::vector<core::IRealChart>& charts) {
    await(store->upsert(charts));
    QVERIFY(waitUntil([&] {
      const QStringList shown = rows(model().allSongs());
      return std::all_of(charts.begin(), charts.end(), [&](const core::IRealChart& c) {
        return shown.contains(QString::fromStdString(c.meta.title));
      });
    }));
  }
  void search(const QString& text) { sidebar.searchField()->setText(text); }

  SidebarModel& model() { return sidebar.model(); }
  QTreeView& outline() { return *sidebar.outline(); }
  // The texts of a node's rows, as the outline shows them.
  QStringList rows(const Node* node) {
    QStringList out;
    const QModelIndex parent = model().indexOf(node);
    for (int r = 0; r < model().rowCount(parent); ++r) out << model().index(r, 0, parent).data().toString();
    return out;
  }
  const Node* folder(const QString& title) {
    for (const auto& f : model().playlistsGroup()->children) {
      if (f->title == title) return f.get();
    }
    return nullptr;
  }
  bool expanded(const Node* node) { return outline().isExpanded(model().indexOf(node)); }
  void setExpanded(const Node* node, bool open) { outline().setExpanded(model().indexOf(node), open); }
  // Clicks a row of the outline.
  void clickRow(const QModelIndex& index) {
    outline().scrollTo(index);
    testing::click(outline().viewport(), outline().visualRect(index).center());
  }
  void clickRow(const Node* node) { clickRow(model().indexOf(node)); }
  // The row of a song in a folder, by its title.
  QModelIndex songIn(const Node* folder, const QString& title) {
    const QModelIndex parent = model().indexOf(folder);
    for (int r = 0; r < model().rowCount(parent); ++r) {
      if (model().index(r, 0, parent).data().toString() == title) return model().index(r, 0, parent);
    }
    return {};
  }
  // The titles of the chosen rows.
  QStringList chosen() {
    QStringList out;
    for (const QModelIndex& i : outline().selectionModel()->selectedRows()) out << i.data().toString();
    return out;
  }
  library::Playlist playlist(const std::string& name, const std::vector<core::IRealChart>& members) {
    const library::Playlist p = await(store->createPlaylist(name));
    for (const core::IRealChart& c : members) await(store->addToPlaylist(p.id, c.url));
    return p;
  }
};

// Whether `text` holds `query`, unit by unit: equal, equal upper-case forms, or equal
// lower-case forms of those.
bool plainlyHolds(const QString& text, const QString& query) {
  const auto same = [](QChar a, QChar b) {
    return a == b || a.toUpper() == b.toUpper() || a.toUpper().toLower() == b.toUpper().toLower();
  };
  for (qsizetype start = 0; start + query.size() <= text.size(); ++start) {
    qsizetype i = 0;
    while (i < query.size() && same(text[start + i], query[i])) ++i;
    if (i == query.size()) return true;
  }
  return false;
}

QStringList list(std::initializer_list<const char*> items) {
  QStringList out;
  for (const char* i : items) out << QString::fromUtf8(i);
  return out;
}

}  // namespace

class NativeSidebarTest : public QObject {
  Q_OBJECT
 private slots:
  void anEmptyLibraryShowsBothGroupsOpen() {
    SidebarRig rig;
    // Before the first rebuild: the tree as made, nothing opened.
    QCOMPARE(rig.rows(nullptr), list({"LIBRARY", "PLAYLISTS"}));
    QCOMPARE(rig.rows(rig.model().libraryGroup()), list({"All Songs"}));
    rig.install();
    QVERIFY(!rig.expanded(rig.model().libraryGroup()));
    QVERIFY(rig.settle(0));
    QCOMPARE(rig.rows(nullptr), list({"LIBRARY", "PLAYLISTS"}));
    QCOMPARE(rig.rows(rig.model().allSongs()), QStringList());
    QCOMPARE(rig.rows(rig.model().playlistsGroup()), QStringList());
    QVERIFY(rig.expanded(rig.model().libraryGroup()));
    QVERIFY(rig.expanded(rig.model().playlistsGroup()));
    QVERIFY(!rig.expanded(rig.model().allSongs()));
    // Empty folders and groups can still be opened; songs cannot.
    QVERIFY(rig.model().hasChildren(rig.model().indexOf(rig.model().allSongs())));
  }

  void installedToFollowLaterItReadsNothingUntilTold() {
    SidebarRig rig;
    await(rig.store->upsert({chart("Alpha"), chart("Bravo")}));
    rig.sidebar.install(rig.win.window, NativeSidebar::Follow::LATER);
    QCOMPARE(rig.widths.back(), 240.0 + rig.sidebar.split()->handleWidth());
    QTest::qWait(300);
    QCOMPARE(rig.rebuilds, 0);
    QCOMPARE(rig.rows(rig.model().allSongs()), QStringList());
    rig.sidebar.follow();
    QVERIFY(rig.settle(0));
    QCOMPARE(rig.rows(rig.model().allSongs()), list({"Alpha", "Bravo"}));
    // Once following, another call changes nothing.
    const int rebuilds = rig.rebuilds;
    rig.sidebar.follow();
    QTest::qWait(200);
    QCOMPARE(rig.rebuilds, rebuilds);
  }

  void allSongsSortByLowerCaseTitleKeepingTheStoresOrderForTies() {
    SidebarRig rig;
    rig.install();
    QVERIFY(rig.settle(0));
    rig.add({chart("Zebra"), chart("Étude"), chart("autumn Leaves", "B"), chart("Autumn Leaves", "A"),
             chart("étoile"), chart("Ángel"), chart("Blue Bossa")});
    // The store orders the two "Autumn Leaves" by link; they keep that order here.
    const std::unique_ptr<library::SongsView> view = rig.store->songs();
    QVERIFY(waitUntil([&] { return view->hasValue(); }));
    QStringList autumns;
    for (const auto& c : view->value()) {
      if (QString::fromStdString(c->title).toLower() == u"autumn leaves") {
        autumns << QString::fromStdString(c->title);
      }
    }
    QCOMPARE(autumns.size(), 2);
    // Accented initials come after every plain letter, by code point: á, then é; "étoile"
    // before "Étude" once lower-cased, though the store puts "É" before "é".
    QCOMPARE(rig.rows(rig.model().allSongs()),
             QStringList({autumns[0], autumns[1], QStringLiteral("Blue Bossa"), QStringLiteral("Zebra"),
                          QStringLiteral("Ángel"), QStringLiteral("étoile"), QStringLiteral("Étude")}));
  }

  void theSearchFiltersEveryFolderByTitleOrComposer() {
    SidebarRig rig;
    rig.install();
    QVERIFY(rig.settle(0));
    const core::IRealChart blue = chart("Blue Bossa", "Kenny Dorham");
    const core::IRealChart misty = chart("Misty", "Bluestein");
    const core::IRealChart eyes = chart("Old Blue Eyes", "Ann Lee");
    const core::IRealChart autumn = chart("Autumn Leaves", std::nullopt);
    rig.add({blue, misty, eyes, autumn});
    const int before = rig.rebuilds;
    rig.playlist("Set", {autumn, eyes, blue});
    rig.playlist("Empty", {});
    QVERIFY(waitUntil([&] { return rig.folder("Empty") && rig.rows(rig.folder("Set")).size() == 3; }));
    QVERIFY(rig.rebuilds > before);

    const struct {
      const char* query;
      QStringList all;
      QStringList set;
      bool opensFolders;
    } cases[] = {
        {"", list({"Autumn Leaves", "Blue Bossa", "Misty", "Old Blue Eyes"}),
         list({"Autumn Leaves", "Old Blue Eyes", "Blue Bossa"}), false},
        {"   ", list({"Autumn Leaves", "Blue Bossa", "Misty", "Old Blue Eyes"}),
         list({"Autumn Leaves", "Old Blue Eyes", "Blue Bossa"}), false},
        {"blue", list({"Blue Bossa", "Misty", "Old Blue Eyes"}), list({"Old Blue Eyes", "Blue Bossa"}), true},
        {"bLUE", list({"Blue Bossa", "Misty", "Old Blue Eyes"}), list({"Old Blue Eyes", "Blue Bossa"}), true},
        // Spaces are part of what is looked for.
        {" blue", list({"Old Blue Eyes"}), list({"Old Blue Eyes"}), true},
        {"dorham", list({"Blue Bossa"}), list({"Blue Bossa"}), true},
        // A song without a composer is matched on its title alone.
        {"leaves", list({"Autumn Leaves"}), list({"Autumn Leaves"}), true},
        {"nothing", {}, {}, true},
    };
    for (const auto& c : cases) {
      const QString query = QString::fromUtf8(c.query);
      rig.search(query);
      QCOMPARE(rig.sidebar.query(), query);
      QCOMPARE(rig.rows(rig.model().allSongs()), c.all);
      QCOMPARE(rig.rows(rig.folder("Set")), c.set);
      // Folders left empty by the search stay in the tree.
      QCOMPARE(rig.rows(rig.model().playlistsGroup()), list({"Set", "Empty"}));
      QCOMPARE(rig.expanded(rig.model().allSongs()), c.opensFolders);
      QCOMPARE(rig.expanded(rig.folder("Set")), c.opensFolders);
      QCOMPARE(rig.expanded(rig.folder("Empty")), c.opensFolders);
      // Back to nothing opened between cases, as a user might leave it.
      for (const Node* n : rig.model().containers()) {
        if (n->kind == SidebarModel::Kind::FOLDER) rig.setExpanded(n, false);
      }
    }
  }

  void typedSearchesListWhatAPlainFilterOfTheTitlesKeeps() {
    SidebarRig rig;
    // Checks every signal the model sends against what it then holds.
    QAbstractItemModelTester tester(&rig.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    rig.install();
    QVERIFY(rig.settle(0));
    const std::vector<std::pair<const char*, const char*>> songs = {
        {"Blue Bossa", "Kenny Dorham"}, {"blue in green", "Miles Davis"}, {"BLUES FOR ALICE", "Charlie Parker"},
        {"Águas de Março", "Jobim"},    {"Aguas", "Ann Lee"},             {"Ça va", "Ann Lee"},
        {"Straße", "Ann Lee"},          {"STRASSE", "Ann Lee"},           {"100% Blue", "Ann Lee"},
        {"Some_Thing", "Ann Lee"},      {"Something", "Ann Lee"},         {"Love 😀 Song", "Ann Lee"},
        {"😀", "Ann Lee"},              {"ΣΟΦΊΑ", "Ann Lee"},             {"σοφία", "Ann Lee"},
        {"Ωmega", "Ann Lee"},           {"Plain", "Blüm"},
    };
    std::vector<core::IRealChart> charts;
    std::map<QString, QString> composers;
    for (const auto& [title, composer] : songs) {
      charts.push_back(chart(title, composer));
      composers[QString::fromUtf8(title)] = QString::fromUtf8(composer);
    }
    rig.add(charts);
    rig.playlist("Set", {charts[12], charts[0], charts[9], charts[3], charts[6]});
    QVERIFY(waitUntil([&] { return rig.folder("Set") && rig.rows(rig.folder("Set")).size() == 5; }));
    const QStringList all = rig.rows(rig.model().allSongs());
    const QStringList set = rig.rows(rig.folder("Set"));
    QCOMPARE(all.size(), int(songs.size()));
    const int resets = rig.resets;

    // In the order typed, so that rows go and come back between searches.
    const char* typed[] = {"b", "bl", "blu", "blue", "BLUE", "blue ", "blu", "", "á", "Á", "a", "ç", "ß",
                           "ss", "%", "100%", "_", "e_t", "😀", "😀 s", "σ", "ς", "ΣΟΦ", "ω", "ü", " ",
                           "xyz", "s", "so", "", "o"};
    for (const char* text : typed) {
      const QString query = QString::fromUtf8(text);
      rig.search(query);
      const auto kept = [&](const QStringList& titles) {
        QStringList out;
        for (const QString& t : titles) {
          if (library::isBlank(query) || plainlyHolds(t, query) || plainlyHolds(composers[t], query)) out << t;
        }
        return out;
      };
      QVERIFY2(rig.rows(rig.model().allSongs()) == kept(all), text);
      QVERIFY2(rig.rows(rig.folder("Set")) == kept(set), text);
    }
    // The view was told of rows, never of a whole new model.
    QCOMPARE(rig.resets, resets);
  }

  void theChosenSongStaysChosenWhileASearchKeepsIt() {
    SidebarRig rig;
    rig.install();
    rig.add({chart("Alpha"), chart("Bravo"), chart("Blue Bossa"), chart("Charlie")});
    rig.setExpanded(rig.model().allSongs(), true);
    rig.clickRow(rig.songIn(rig.model().allSongs(), "Bravo"));
    QCOMPARE(rig.picked, std::vector<std::string>({"Bravo"}));
    rig.search(QStringLiteral("b"));
    QCOMPARE(rig.chosen(), list({"Bravo"}));
    // Its row goes: no neighbour takes its place, and nothing is handed out.
    rig.search(QStringLiteral("bl"));
    QCOMPARE(rig.chosen(), QStringList());
    rig.search(QString());
    QCOMPARE(rig.chosen(), QStringList());
    QCOMPARE(rig.picked.size(), std::size_t(1));
    // The rows that came back can be picked again.
    rig.clickRow(rig.songIn(rig.model().allSongs(), "Bravo"));
    rig.clickRow(rig.songIn(rig.model().allSongs(), "Charlie"));
    QCOMPARE(rig.picked, std::vector<std::string>({"Bravo", "Bravo", "Charlie"}));
  }

  void folderStateSurvivesRebuildsAndGroupsReopen() {
    SidebarRig rig;
    rig.install();
    QVERIFY(rig.settle(0));
    const core::IRealChart a = chart("A Tune");
    rig.add({a});
    const library::Playlist gigs = rig.playlist("Gigs", {a});
    rig.playlist("Later", {a});
    QVERIFY(waitUntil([&] { return rig.folder("Later") && rig.rows(rig.folder("Later")).size() == 1; }));
    // A new folder starts closed.
    QVERIFY(!rig.expanded(rig.folder("Gigs")));
    rig.setExpanded(rig.model().allSongs(), true);
    rig.setExpanded(rig.folder("Gigs"), true);
    rig.setExpanded(rig.model().libraryGroup(), false);
    const Node* gigsNode = rig.folder("Gigs");

    rig.add({chart("B Tune")});
    QCOMPARE(rig.rows(rig.model().allSongs()), list({"A Tune", "B Tune"}));
    QVERIFY(rig.expanded(rig.model().allSongs()));
    QVERIFY(rig.expanded(rig.folder("Gigs")));
    QVERIFY(!rig.expanded(rig.folder("Later")));
    QVERIFY(rig.expanded(rig.model().libraryGroup()));

    // A renamed folder is the same folder, still open, under its new name.
    const int before = rig.rebuilds;
    await(rig.store->renamePlaylist(gigs.id, "Tonight"));
    QVERIFY(waitUntil([&] { return rig.folder("Tonight") != nullptr; }));
    QVERIFY(rig.rebuilds > before);
    QCOMPARE(rig.folder("Tonight"), gigsNode);
    QVERIFY(rig.expanded(rig.folder("Tonight")));
    QCOMPARE(rig.rows(rig.model().playlistsGroup()), list({"Tonight", "Later"}));

    // A deleted playlist loses its folder; one made again under the same name starts closed.
    await(rig.store->deletePlaylist(gigs.id));
    QVERIFY(waitUntil([&] { return rig.rows(rig.model().playlistsGroup()) == list({"Later"}); }));
    rig.playlist("Tonight", {a});
    QVERIFY(waitUntil([&] { return rig.folder("Tonight") && rig.rows(rig.folder("Tonight")).size() == 1; }));
    QVERIFY(!rig.expanded(rig.folder("Tonight")));
  }

  void aPlaylistFolderKeepsThePlaylistsOrder() {
    SidebarRig rig;
    rig.install();
    const core::IRealChart a = chart("Alpha"), b = chart("Bravo"), c = chart("Charlie");
    rig.add({a, b, c});
    const library::Playlist p = rig.playlist("Mix", {c, a, b});
    QVERIFY(waitUntil([&] { return rig.folder("Mix") && rig.rows(rig.folder("Mix")).size() == 3; }));
    QCOMPARE(rig.rows(rig.folder("Mix")), list({"Charlie", "Alpha", "Bravo"}));
    await(rig.store->moveInPlaylist(p.id, b.url, 0));
    QVERIFY(waitUntil([&] { return rig.rows(rig.folder("Mix")) == list({"Bravo", "Charlie", "Alpha"}); }));
    // A song removed from the library leaves its playlist folder too.
    await(rig.store->remove(c.url));
    QVERIFY(waitUntil([&] { return rig.rows(rig.folder("Mix")) == list({"Bravo", "Alpha"}); }));
    QCOMPARE(rig.rows(rig.model().allSongs()), list({"Alpha", "Bravo"}));
  }

  void onlySongRowsAreChosen() {
    SidebarRig rig;
    rig.install();
    const core::IRealChart a = chart("Alpha"), b = chart("Bravo");
    rig.add({a, b});
    rig.playlist("Mix", {b});
    QVERIFY(waitUntil([&] { return rig.folder("Mix") && rig.rows(rig.folder("Mix")).size() == 1; }));
    rig.setExpanded(rig.model().allSongs(), true);
    rig.setExpanded(rig.folder("Mix"), true);

    // Groups and folders select nothing and hand out nothing.
    rig.clickRow(rig.model().libraryGroup());
    rig.clickRow(rig.model().allSongs());
    rig.clickRow(rig.folder("Mix"));
    QVERIFY(rig.picked.empty());
    QVERIFY(!rig.outline().selectionModel()->hasSelection());

    rig.clickRow(rig.songIn(rig.model().allSongs(), "Bravo"));
    QCOMPARE(rig.picked, std::vector<std::string>({"Bravo"}));
    // The chosen row again: nothing.
    rig.clickRow(rig.songIn(rig.model().allSongs(), "Bravo"));
    QCOMPARE(rig.picked.size(), std::size_t(1));
    // The same song in a playlist is another row.
    rig.clickRow(rig.songIn(rig.folder("Mix"), "Bravo"));
    QCOMPARE(rig.picked, std::vector<std::string>({"Bravo", "Bravo"}));
    // By keys: up from the playlist's song passes the folder and group rows (nothing) to
    // "Bravo", then "Alpha".
    rig.outline().setFocus();
    QTest::keyClick(&rig.outline(), Qt::Key_Up);
    QTest::keyClick(&rig.outline(), Qt::Key_Up);
    QCOMPARE(rig.picked.size(), std::size_t(2));
    QTest::keyClick(&rig.outline(), Qt::Key_Up);
    QTest::keyClick(&rig.outline(), Qt::Key_Up);
    QCOMPARE(rig.picked, std::vector<std::string>({"Bravo", "Bravo", "Bravo", "Alpha"}));
  }

  // Keys pressed in the outline go to the screen first; what it leaves moves in the list.
  // The search field keeps its keys.
  void theOutlineOffersItsKeysToTheScreen() {
    SidebarRig rig;
    std::vector<int> offered;
    rig.sidebar.setScreenKeys([&](const QKeyEvent& e) {
      offered.push_back(e.key());
      return e.key() == Qt::Key_Space;
    });
    rig.install();
    rig.add({chart("Alpha"), chart("Bravo"), chart("Charlie")});
    rig.setExpanded(rig.model().allSongs(), true);
    rig.clickRow(rig.songIn(rig.model().allSongs(), "Alpha"));
    rig.outline().setFocus();

    QTest::keyClick(&rig.outline(), Qt::Key_Space);
    QTest::keyClick(&rig.outline(), Qt::Key_Down);
    QTest::keyClick(&rig.outline(), Qt::Key_Down);
    QCOMPARE(rig.picked, std::vector<std::string>({"Alpha", "Bravo", "Charlie"}));
    const QModelIndex charlie = rig.outline().currentIndex();
    QTest::keyClick(&rig.outline(), Qt::Key_Home);
    QVERIFY(rig.outline().currentIndex() != charlie);
    QCOMPARE(offered, std::vector<int>({Qt::Key_Space, Qt::Key_Down, Qt::Key_Down, Qt::Key_Home}));
    // Type-ahead still finds a song by its first letters.
    QTest::keyClicks(&rig.outline(), QStringLiteral("br"));
    QCOMPARE(rig.picked.back(), std::string("Bravo"));

    offered.clear();
    rig.sidebar.searchField()->setFocus();
    QTest::keyClicks(rig.sidebar.searchField(), QStringLiteral("a b"));
    QCOMPARE(rig.sidebar.searchField()->text(), QStringLiteral("a b"));
    QVERIFY(offered.empty());
  }

  void aRebuildHandsOutNothing() {
    SidebarRig rig;
    rig.install();
    rig.add({chart("Alpha"), chart("Bravo")});
    rig.setExpanded(rig.model().allSongs(), true);
    rig.clickRow(rig.songIn(rig.model().allSongs(), "Alpha"));
    QCOMPARE(rig.picked.size(), std::size_t(1));
    rig.add({chart("Aardvark")});
    rig.search(QStringLiteral("a"));
    rig.search(QString());
    QCOMPARE(rig.picked.size(), std::size_t(1));
  }

  void widthIsReportedOnInstallToggleAndDrags() {
    SidebarRig rig;
    QVERIFY(rig.widths.empty());  // nothing before install
    rig.install();
    OverlaySplit* split = rig.sidebar.split();
    const int divider = split->handleWidth();
    QCOMPARE(rig.widths.back(), 240.0 + divider);
    QCOMPARE(rig.sidebar.pane()->width(), 240);

    rig.sidebar.toggle();
    QCOMPARE(rig.widths.back(), 0.0);
    QVERIFY(rig.sidebar.pane()->isHidden());
    rig.sidebar.toggle();
    QCOMPARE(rig.widths.back(), 240.0 + divider);
    QVERIFY(!rig.sidebar.pane()->isHidden());

    // Dragging the divider, kept within 180..400.
    QSplitterHandle* handle = split->handle(1);
    const struct {
      int to;
      int width;
    } drags[] = {{300, 300}, {520, 400}, {150, 180}, {260, 260}};
    for (const auto& d : drags) {
      const int from = split->handle(1)->geometry().center().x();
      testing::drag(split, QPoint(from, 400), QPoint(d.to, 400));
      QCOMPARE(rig.sidebar.pane()->width(), d.width);
      QCOMPARE(rig.widths.back(), double(d.width + divider));
      QCOMPARE(rig.sidebar.lastWidth(), double(d.width));
    }
    QCOMPARE(split->handle(1), handle);

    // The window's resizing goes to the content, not to the sidebar.
    rig.win.window.resize(900, 700);
    QCOMPARE(rig.sidebar.pane()->width(), 260);
    QCOMPARE(split->geometry(), rig.win.content->rect());

    // Collapsing by a drag reports 0; the toggle brings back the last visible width, the
    // narrowest the drag passed through on its way.
    testing::drag(split, QPoint(split->handle(1)->geometry().center().x(), 400), QPoint(20, 400));
    QCOMPARE(rig.widths.back(), 0.0);
    QVERIFY(split->sidebarClosed());
    QCOMPARE(rig.sidebar.lastWidth(), 180.0);
    // Closed, the band sits at the left edge.
    QCOMPARE(split->edge(), 0);
    QVERIFY(split->takesPoint(QPoint(divider + OverlaySplit::BAND, 300)));
    QVERIFY(!split->takesPoint(QPoint(divider + OverlaySplit::BAND + 1, 300)));
    rig.sidebar.toggle();
    QCOMPARE(rig.sidebar.pane()->width(), 180);
    QCOMPARE(rig.widths.back(), 180.0 + divider);

    // Hidden, then dragged out again from the left edge.
    rig.sidebar.toggle();
    QCOMPARE(rig.widths.back(), 0.0);
    // Grabbed 1 right of the edge: the pane ends 1 left of the pointer.
    testing::drag(split, QPoint(1, 400), QPoint(320, 400));
    QVERIFY(!rig.sidebar.pane()->isHidden());
    QCOMPARE(rig.sidebar.pane()->width(), 319);
    QCOMPARE(rig.widths.back(), 319.0 + divider);
  }

  void onlyThePaneAndTheDividerBandTakeThePointer() {
    SidebarRig rig;
    rig.install();
    QVERIFY(rig.settle(0));
    QWidget* content = rig.win.content;
    OverlaySplit* split = rig.sidebar.split();
    const int divider = split->handleWidth();
    const int right = 240 + divider;  // the divider's right side
    // The divider's band: the split itself or its divider.
    enum Takes { PANE, SPLIT, CONTENT };
    const struct {
      int x;
      Takes takes;
    } shown[] = {{0, PANE},   {120, PANE},           {239, PANE},           {240, SPLIT},
                 {right, SPLIT}, {right + 1, SPLIT}, {right + 2, SPLIT}, {right + 3, CONTENT},
                 {600, CONTENT}, {1199, CONTENT}};
    auto check = [&](int x, Takes takes) {
      QWidget* hit = testing::widgetAt(content, QPoint(x, 500));
      switch (takes) {
        case PANE:
          QVERIFY2(hit == rig.sidebar.pane() || rig.sidebar.pane()->isAncestorOf(hit), qPrintable(QString::number(x)));
          break;
        case SPLIT:
          QVERIFY2(hit == split || hit == split->handle(1), qPrintable(QString::number(x)));
          break;
        case CONTENT:
          QVERIFY2(hit == content, qPrintable(QString::number(x)));
          break;
      }
    };
    for (const auto& c : shown) check(c.x, c.takes);

    // Hidden: a band at the left edge, the rest to the content.
    rig.sidebar.toggle();
    for (int x = 0; x <= divider + OverlaySplit::BAND; ++x) check(x, SPLIT);
    check(divider + OverlaySplit::BAND + 1, CONTENT);
    check(120, CONTENT);
  }

  void pressesFallThroughOnlyOutsideTheSidebar() {
    SidebarRig rig;
    rig.install();
    QVERIFY(rig.settle(0));
    testing::Content* content = rig.win.content;
    testing::click(content, QPoint(600, 400));
    QCOMPARE(content->presses, 1);
    // The band beside the divider, the pane's margin beside the search field, the empty
    // space below the outline's rows and the search field keep their presses.
    testing::click(content, QPoint(243, 400));
    testing::click(content, QPoint(4, 20));
    testing::click(content, QPoint(120, 800));
    testing::click(content, rig.sidebar.searchField()->geometry().center());
    QCOMPARE(content->presses, 1);
    testing::click(content, QPoint(244, 400));
    QCOMPARE(content->presses, 2);
    rig.sidebar.toggle();
    testing::click(content, QPoint(120, 400));
    QCOMPARE(content->presses, 3);
  }

  void installedBeforeTheWindowShowsItStillOpens240Wide() {
    TempLibrary lib;
    auto store = lib.store();
    QMainWindow window;
    window.setCentralWidget(new QWidget);
    window.resize(1200, 860);
    double width = -1;
    NativeSidebar sidebar(*store, [](const core::IRealChart&) {}, [&](double w) { width = w; });
    sidebar.install(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(sidebar.pane()->width(), 240);
    QCOMPARE(width, 240.0 + sidebar.split()->handleWidth());
    QCOMPARE(sidebar.split()->geometry(), window.centralWidget()->rect());
  }

  void aWindowWithoutContentGetsNoSidebar() {
    TempLibrary lib;
    auto store = lib.store();
    QMainWindow window;
    std::vector<double> widths;
    NativeSidebar sidebar(*store, [](const core::IRealChart&) {}, [&](double w) { widths.push_back(w); });
    sidebar.install(window);
    sidebar.toggle();
    QVERIFY(sidebar.split() == nullptr);
    QVERIFY(widths.empty());
  }
};

PINDRAKE_QT_TEST(NativeSidebarTest)

}  // namespace pindrake::app::native

#include "native_sidebar_test.moc"
