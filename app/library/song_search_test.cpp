/*
 * Tests the search functions together with the list model and the description text that show their
 * results. One table of searches runs through the direct filter, the index's filter and the
 * index's positions, so the three cannot drift apart. The model test counts Qt's row signals to
 * show that a new list arrives as small changes and not as a reset.
 */
#include "app/library/song_search.h"

#include <QtTest/QTest>

#include "app/library/library_list_models.h"
#include "testing/qt/qt_test.h"

namespace pindrake::app::library {
namespace {

// Builds a row whose link defaults to one made from its title, so the tests can name the expected
// songs by link. The key is fixed at "C", which the description checks rely on.
SongPtr song(const std::string& title, std::optional<std::string> composer, std::string url = "") {
  auto c = std::make_shared<SongRow>();
  c->title = title;
  c->composer = std::move(composer);
  c->key = "C";
  c->url = url.empty() ? "irealb://" + title : url;
  return c;
}

// Reduces a list to its links, so that comparisons cover both the songs and their order.
std::vector<std::string> urls(const SongList& songs) {
  std::vector<std::string> out;
  for (const SongPtr& c : songs) out.push_back(c->url);
  return out;
}

class SongSearchTest : public QObject {
  Q_OBJECT

 private slots:
  void theSearchMatchesTitlesThenComposersAsTyped() {
    // The list mixes absent, empty and filled composers, and holds letters outside ASCII and an
    // emoji, so that one table can cover all these cases.
    const SongList all{song("Blue Bossa", "Kenny Dorham"), song("Autumn Leaves", std::nullopt),
                       song("So What", "Miles Davis"), song("bluesette", "Toots Thielemans"),
                       song("STRAÐE", std::nullopt), song("100% Blue", std::nullopt),
                       song("Some_Thing", std::string()), song("Love 😀 Song", "Ann Lee"),
                       song("ΣΟΦΊΑ", std::nullopt)};
    // Each case pairs a search with the links it must find, in list order. The two blank searches
    // keep the whole list.
    const struct { const char* search; std::vector<std::string> found; } cases[] = {
        {"", urls(all)},
        {"   ", urls(all)},
        {"BLUE", {"irealb://Blue Bossa", "irealb://bluesette", "irealb://100% Blue"}},
        {"blue", {"irealb://Blue Bossa", "irealb://bluesette", "irealb://100% Blue"}},
        {"miles", {"irealb://So What"}},        // the composer matches, the title does not
        {" what", {"irealb://So What"}},        // a leading space must meet a space
        {" blue", {"irealb://100% Blue"}},  // not the titles that begin with it
        {"leaves ", {}},                       // a trailing space too
        {"straðe", {"irealb://STRAÐE"}},
        {"strasse", {}},                       // no folding of letters or sequences
        {"Toots", {"irealb://bluesette"}},
        // The search is no pattern: its own characters, emoji as their two units.
        {"%", {"irealb://100% Blue"}},
        {"1%", {}},                           // not "100"
        {"_", {"irealb://Some_Thing"}},
        {"e_t", {"irealb://Some_Thing"}},
        {"so_e", {}},                         // not "Some"
        {"😀", {"irealb://Love 😀 Song"}},
        {"😀 s", {"irealb://Love 😀 Song"}},
        // Final and middle sigma share their upper case.
        {"ς", {"irealb://ΣΟΦΊΑ"}},
    };
    SongSearchIndex index;
    index.reset(all);
    QCOMPARE(index.size(), int(all.size()));
    for (const auto& c : cases) {
      // The search text is passed as the failure message, to show which case broke.
      QVERIFY2(urls(filterSongs(all, QString::fromUtf8(c.search))) == c.found, c.search);
      QVERIFY2(urls(index.filter(all, QString::fromUtf8(c.search))) == c.found, c.search);
      SongList byPlace;
      // Turns positions back into songs, which also checks that they refer to the list given to
      // reset.
      for (int i : index.matches(QString::fromUtf8(c.search))) byPlace.push_back(all[static_cast<size_t>(i)]);
      QVERIFY2(urls(byPlace) == c.found, c.search);
    }
    // The no-break space and the em space count as white space too, not just the ASCII ones.
    QVERIFY(isBlank(QStringLiteral(" \t\u00A0\u2003")));
    QVERIFY(!isBlank(QStringLiteral(" a ")));
  }

  void theSongModelFollowsANewListRowByRow() {
    SongListModel model;
    const SongPtr a = song("A", "X"), b = song("B", std::nullopt), c = song("C", "Y"), d = song("D", "Z");
    model.setSongs({a, b, c, d});
    QCOMPARE(model.count(), 4);
    int removed = 0, inserted = 0, moved = 0, reset = 0;
    // The counters are connected after the first list is set, so its insertions are not counted.
    connect(&model, &QAbstractItemModel::rowsRemoved, this, [&] { ++removed; });
    connect(&model, &QAbstractItemModel::rowsInserted, this, [&] { ++inserted; });
    connect(&model, &QAbstractItemModel::rowsMoved, this, [&] { ++moved; });
    connect(&model, &QAbstractItemModel::modelReset, this, [&] { ++reset; });

    // B and C are neighbours, so both go in one removal signal.
    model.setSongs({a, d});            // a filter narrows: one run of removals
    QCOMPARE(removed, 1);
    model.setSongs({a, b, c, d});      // and widens again: one run of insertions
    QCOMPARE(inserted, 1);
    // Only C changes its place relative to the others, from third to first, so one move is enough.
    model.setSongs({c, a, b, d});      // a reorder: one move
    QCOMPARE(moved, 1);
    QCOMPARE(reset, 0);
    QCOMPARE(urls(model.songs()), urls({c, a, b, d}));
    // Row 1 is now A, with composer X and key C. Row 2 is B, which has no composer, so its key
    // stands alone without a separator.
    QCOMPARE(model.data(model.index(1), SongListModel::DESCRIPTION).toString(), QStringLiteral("X \u00B7 C"));
    QCOMPARE(model.data(model.index(2), SongListModel::DESCRIPTION).toString(), QStringLiteral("C"));
  }

  // The parts come in the order composer, style, key, and an absent one takes its separator with
  // it.
  void theDescriptionJoinsWhatIsPresent() {
    SongRow m;
    m.key = "Eb";
    QCOMPARE(songDescription(m), QStringLiteral("Eb"));
    m.composer = "Ann Lee";
    m.style = "Bossa Nova";
    QCOMPARE(songDescription(m), QStringLiteral("Ann Lee \u00B7 Bossa Nova \u00B7 Eb"));
    // An empty composer still counts as present, so the text begins with the separator; only an
    // absent one is left out.
    m.composer = "";
    QCOMPARE(songDescription(m), QStringLiteral(" \u00B7 Bossa Nova \u00B7 Eb"));
  }
};

}  // namespace
}  // namespace pindrake::app::library

PINDRAKE_QT_TEST(pindrake::app::library::SongSearchTest)
#include "song_search_test.moc"
