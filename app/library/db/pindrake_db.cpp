/*
 * Holds the library's SQL, from the tables of a new file to the named reads and writes, and wraps
 * it in typed calls on the driver. A call passes a query constant and its arguments, in
 * placeholder order, to the driver; a read gets its rows back through a callback, which copies out
 * what must outlive it. Songs and playlists are normally deleted by setting deleted_at, so most
 * reads and updates filter on it, and a write's count of changed rows tells whether its condition
 * matched. The listing reads come unsorted and are ordered here, with a comparison that must agree
 * with SQLite's NOCASE.
 */
#include "app/library/db/pindrake_db.h"

#include <SQLiteCpp/Database.h>

#include <algorithm>
#include <string_view>

namespace pindrake::app::library::db {
namespace {

// Version 1: the three tables and the listing indexes of a new file.
constexpr std::string_view CREATE_SCHEMA_1[] = {
    "CREATE TABLE song (\n    url TEXT NOT NULL PRIMARY KEY,\n    title TEXT NOT NULL,\n"
    "    composer TEXT,\n    style TEXT,\n    key TEXT NOT NULL,\n"
    "    minor INTEGER NOT NULL DEFAULT 0,\n    tempo INTEGER,\n"
    "    updated_at INTEGER NOT NULL,\n    deleted_at INTEGER\n)",
    "CREATE TABLE playlist (\n    id TEXT NOT NULL PRIMARY KEY,\n    name TEXT NOT NULL,\n"
    "    sort_index INTEGER NOT NULL,\n    updated_at INTEGER NOT NULL,\n"
    "    deleted_at INTEGER\n)",
    "CREATE TABLE playlist_song (\n    playlist_id TEXT NOT NULL REFERENCES playlist(id),\n"
    "    song_url TEXT NOT NULL REFERENCES song(url),\n    sort_index INTEGER NOT NULL,\n"
    "    PRIMARY KEY (playlist_id, song_url)\n)",
    "CREATE INDEX song_title ON song(title)",
    "CREATE INDEX song_composer ON song(composer)",
    "CREATE INDEX song_style ON song(style)",
};

// The table names that queries watch or tell. A listener must be registered under the same
// spelling to be called.
constexpr std::string_view SONG = "song";
constexpr std::string_view PLAYLIST = "playlist";
constexpr std::string_view PLAYLIST_SONG = "playlist_song";

// Reads.
const NamedQuery LIVE_SONG_URLS{
    1, "liveSongUrls",
    "SELECT url FROM song\nWHERE deleted_at IS NULL\nORDER BY title COLLATE NOCASE, url", false,
    {SONG}};
// A row holding null means a live song, and no row means an unknown link; songState keeps the two
// apart.
const NamedQuery SONG_STATE{2, "songState", "SELECT deleted_at FROM song WHERE url = ?", false, {SONG}};
// Has no condition on deleted_at, so deleted songs count too.
const NamedQuery COUNT_ALL_SONGS{3, "countAllSongs", "SELECT count(*) FROM song", false, {SONG}};
// Names are compared byte by byte, unlike titles: with equal indexes, B comes before a.
const NamedQuery LIVE_PLAYLISTS{
    4, "livePlaylists",
    "SELECT id, name, sort_index FROM playlist\nWHERE deleted_at IS NULL\nORDER BY sort_index, name",
    false, {PLAYLIST}};
// Deleted playlists take part in the maximum, so their indexes are not given out again while they
// are the highest. Indexes 0 and 5 give 6; an empty table gives 0.
const NamedQuery NEXT_PLAYLIST_INDEX{
    5, "nextPlaylistIndex", "SELECT coalesce(max(sort_index) + 1, 0) FROM playlist", false,
    {PLAYLIST}};
// The id is the primary key, so the count is 1 or 0.
const NamedQuery IS_LIVE_PLAYLIST{
    6, "isLivePlaylist", "SELECT count(*) FROM playlist WHERE id = ? AND deleted_at IS NULL",
    false, {PLAYLIST}};
// The joins leave out deleted songs and give nothing for a deleted playlist. The result thus
// depends on three tables, and all three are watched.
const NamedQuery PLAYLIST_SONG_URLS{
    7, "playlistSongUrls",
    "SELECT ps.song_url FROM playlist_song ps\nJOIN song s ON s.url = ps.song_url\n"
    "JOIN playlist p ON p.id = ps.playlist_id\n"
    "WHERE ps.playlist_id = ? AND s.deleted_at IS NULL AND p.deleted_at IS NULL\n"
    "ORDER BY ps.sort_index",
    false, {PLAYLIST_SONG, SONG, PLAYLIST}};
// The raw membership, with deleted songs and for deleted playlists too, so it depends on one table
// alone.
const NamedQuery PLAYLIST_MEMBERS{
    8, "playlistMembers",
    "SELECT song_url FROM playlist_song\nWHERE playlist_id = ?\nORDER BY sort_index", false,
    {PLAYLIST_SONG}};
// One more than the highest index, not the number of songs: indexes 0 and 2 give 3.
const NamedQuery NEXT_PLAYLIST_SONG_INDEX{
    9, "nextPlaylistSongIndex",
    "SELECT coalesce(max(sort_index) + 1, 0) FROM playlist_song WHERE playlist_id = ?", false,
    {PLAYLIST_SONG}};

// Statements.
const NamedQuery INSERT_SONG{
    10, "insertSong",
    "INSERT INTO song(url, title, composer, style, key, minor, tempo, updated_at, deleted_at)\n"
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, NULL)",
    true, {SONG}};
// The counterpart of UPDATE_SONG: it matches a deleted song alone and clears its mark, so for a
// given link at most one of the two changes a row.
const NamedQuery REVIVE_SONG{
    11, "reviveSong",
    "UPDATE song\nSET title = ?, composer = ?, style = ?, key = ?, minor = ?,\n"
    "    tempo = ?, updated_at = ?, deleted_at = NULL\nWHERE url = ? AND deleted_at IS NOT NULL",
    true, {SONG}};
// The condition keeps the first deletion time: deleting again changes no row.
const NamedQuery SOFT_DELETE_SONG{
    12, "softDeleteSong",
    "UPDATE song SET deleted_at = ?, updated_at = ?\nWHERE url = ? AND deleted_at IS NULL", true,
    {SONG}};
// Leaves a deleted song as it is and returns 0 for it, as for an unknown link.
const NamedQuery UPDATE_SONG{
    13, "updateSong",
    "UPDATE song\nSET title = ?, composer = ?, style = ?, key = ?, minor = ?,\n"
    "    tempo = ?, updated_at = ?\nWHERE url = ? AND deleted_at IS NULL",
    true, {SONG}};
// Takes the new link first, then the old. It fails on the primary key when a playlist holds both,
// so DROP_REKEY_COLLISIONS has to run first.
const NamedQuery REKEY_PLAYLIST_SONGS{
    14, "rekeyPlaylistSongs", "UPDATE playlist_song SET song_url = ? WHERE song_url = ?", true,
    {PLAYLIST_SONG}};
// Takes the old link first, then the new, the reverse of REKEY_PLAYLIST_SONGS. If p holds both
// links and q the old one alone, it deletes the old row of p and leaves that of q to be rekeyed.
const NamedQuery DROP_REKEY_COLLISIONS{
    15, "dropRekeyCollisions",
    "DELETE FROM playlist_song\nWHERE song_url = ?\n"
    "  AND playlist_id IN (SELECT playlist_id FROM playlist_song WHERE song_url = ?)",
    true, {PLAYLIST_SONG}};
// Removes the row itself, unlike SOFT_DELETE_SONG. With foreign keys enforced it fails while any
// playlist, even a deleted one, still holds the song.
const NamedQuery DELETE_SONG_ROW{16, "deleteSongRow", "DELETE FROM song WHERE url = ?", true, {SONG}};
const NamedQuery INSERT_PLAYLIST{
    17, "insertPlaylist",
    "INSERT INTO playlist(id, name, sort_index, updated_at, deleted_at)\nVALUES (?, ?, ?, ?, NULL)",
    true, {PLAYLIST}};
const NamedQuery RENAME_PLAYLIST{
    18, "renamePlaylist",
    "UPDATE playlist SET name = ?, updated_at = ?\nWHERE id = ? AND deleted_at IS NULL", true,
    {PLAYLIST}};
// Has no condition on deleted_at, so a deleted playlist is stamped as well.
const NamedQuery TOUCH_PLAYLIST{
    19, "touchPlaylist", "UPDATE playlist SET updated_at = ? WHERE id = ?", true, {PLAYLIST}};
const NamedQuery SOFT_DELETE_PLAYLIST{
    20, "softDeletePlaylist",
    "UPDATE playlist SET deleted_at = ?, updated_at = ?\nWHERE id = ? AND deleted_at IS NULL", true,
    {PLAYLIST}};
// A song already in the playlist is skipped and keeps its old index; the call then changes 0 rows.
// An unknown song or playlist is still an error where foreign keys are enforced, since IGNORE does
// not cover them.
const NamedQuery ADD_PLAYLIST_SONG{
    21, "addPlaylistSong",
    "INSERT OR IGNORE INTO playlist_song(playlist_id, song_url, sort_index)\nVALUES (?, ?, ?)",
    true, {PLAYLIST_SONG}};
// The other songs keep their indexes, so a gap may remain.
const NamedQuery REMOVE_PLAYLIST_SONG{
    22, "removePlaylistSong", "DELETE FROM playlist_song WHERE playlist_id = ? AND song_url = ?",
    true, {PLAYLIST_SONG}};
// Nothing in the table makes indexes unique, so a reordering may pass through states where two
// songs share one.
const NamedQuery SET_PLAYLIST_SONG_INDEX{
    23, "setPlaylistSongIndex",
    "UPDATE playlist_song SET sort_index = ?\nWHERE playlist_id = ? AND song_url = ?", true,
    {PLAYLIST_SONG}};

// Reads that list songs with their columns; numbered apart from the rest. They leave
// the ordering to the caller: SQLite would sort whole rows (each with its link of a
// kilobyte or so), spilling to disk for a large library.
const NamedQuery LIVE_SONG_LISTINGS{
    40, "liveSongListings",
    "SELECT url, title, composer, style, key, minor, tempo, 0 FROM song\nWHERE deleted_at IS NULL",
    false, {SONG}};
// The columns must stay in the order viewOf reads them, as in LIVE_SONG_LISTINGS, where a constant
// 0 fills the place of the sort index.
const NamedQuery PLAYLIST_SONG_LISTINGS{
    41, "playlistSongListings",
    "SELECT s.url, s.title, s.composer, s.style, s.key, s.minor, s.tempo, ps.sort_index\n"
    "FROM playlist_song ps\nJOIN song s ON s.url = ps.song_url\nJOIN playlist p ON p.id = ps.playlist_id\n"
    "WHERE ps.playlist_id = ? AND s.deleted_at IS NULL AND p.deleted_at IS NULL",
    false, {PLAYLIST_SONG, SONG, PLAYLIST}};

// An index entry holds the title and the rowid, so this read never touches the rows with their
// long links. It includes deleted songs, because deleted_at is not in the index. Without the
// song_title index the statement fails instead of falling back to the table.
const NamedQuery SONG_TITLES{
    42, "songTitles", "SELECT rowid, title FROM song INDEXED BY song_title", false, {SONG}};
// The second half of SONG_TITLES: it fetches the link for one rowid, and deleted_at so that the
// caller can skip deleted songs.
const NamedQuery SONG_AT{
    43, "songAt", "SELECT url, deleted_at FROM song WHERE rowid = ?", false, {SONG}};

// The text fields point into the current result row, so the view must not be kept after the row
// function returns.
SongListingView viewOf(const SqlRow& r) {
  return {r.textView(0), r.textView(1), r.optionalTextView(2), r.optionalTextView(3), r.textView(4),
          r.integer(5),  r.optionalInteger(6), r.integer(7)};
}

// A listing together with its sort index, which is needed for sorting but is not part of the
// result.
struct Listed {
  SongListing listing;
  int64_t place;
};

// Makes owned copies of all texts, so the result outlives the row. A null composer or style stays
// empty rather than becoming an empty text.
Listed copyOf(const SongListingView& v) {
  const auto text = [](std::optional<std::string_view> t) {
    return t ? std::optional<std::string>(*t) : std::nullopt;
  };
  return {{std::string(v.url), SongColumns{std::string(v.title), text(v.composer), text(v.style),
                                           std::string(v.key), v.minor, v.tempo}},
          v.place};
}

// Collects the first column of each row in the query's own order; no rows give an empty list.
std::vector<std::string> urlList(const LibraryDriver& d, const NamedQuery& q,
                                 std::initializer_list<SqlArg> args) {
  std::vector<std::string> urls;
  d.read(q, args, [&](const SqlRow& r) { urls.push_back(r.text(0)); });
  return urls;
}

// Drops the sort index once the order is settled. The rows are taken by value and their listings
// moved out, so the texts are not copied a second time.
std::vector<SongListing> listingsOf(std::vector<Listed> rows) {
  std::vector<SongListing> out;
  out.reserve(rows.size());
  for (Listed& r : rows) out.push_back(std::move(r.listing));
  return out;
}

}  // namespace

std::string SongState::toString() const {
  return "SongState(deleted_at=" + (deleted_at ? std::to_string(*deleted_at) : "null") + ")";
}

// The step at position 0 takes an empty file to version 1. A later version needs a higher number
// here and one more step at the end of the list; a step already in use must stay as it is, since
// existing files have run it.
const Schema& pindrakeDbSchema() {
  static const Schema schema{1, {[](SQLite::Database& db) {
                                  for (std::string_view sql : CREATE_SCHEMA_1) db.exec(std::string(sql));
                                }}};
  return schema;
}

// Kept by hand: a new query must be added here, or checks over the whole list, such as the one for
// distinct numbers, do not see it.
const std::vector<const NamedQuery*>& allNamedQueries() {
  static const std::vector<const NamedQuery*> all{
      &LIVE_SONG_URLS,     &SONG_STATE,           &COUNT_ALL_SONGS,         &LIVE_PLAYLISTS,
      &NEXT_PLAYLIST_INDEX, &IS_LIVE_PLAYLIST,    &PLAYLIST_SONG_URLS,      &PLAYLIST_MEMBERS,
      &NEXT_PLAYLIST_SONG_INDEX, &INSERT_SONG,    &REVIVE_SONG,             &SOFT_DELETE_SONG,
      &UPDATE_SONG,        &REKEY_PLAYLIST_SONGS, &DROP_REKEY_COLLISIONS,   &DELETE_SONG_ROW,
      &INSERT_PLAYLIST,    &RENAME_PLAYLIST,      &TOUCH_PLAYLIST,          &SOFT_DELETE_PLAYLIST,
      &ADD_PLAYLIST_SONG,  &REMOVE_PLAYLIST_SONG, &SET_PLAYLIST_SONG_INDEX,
      &LIVE_SONG_LISTINGS, &PLAYLIST_SONG_LISTINGS, &SONG_TITLES, &SONG_AT};
  return all;
}

// These accessors hand out the constants themselves, which are otherwise visible in this source
// alone, so that a caller can use a query's tables or identity.
const NamedQuery& PindrakeDbQueries::liveSongUrlsQuery() { return LIVE_SONG_URLS; }
const NamedQuery& PindrakeDbQueries::livePlaylistsQuery() { return LIVE_PLAYLISTS; }
const NamedQuery& PindrakeDbQueries::playlistSongUrlsQuery() { return PLAYLIST_SONG_URLS; }
const NamedQuery& PindrakeDbQueries::liveSongListingsQuery() { return LIVE_SONG_LISTINGS; }
const NamedQuery& PindrakeDbQueries::playlistSongListingsQuery() { return PLAYLIST_SONG_LISTINGS; }

// Compares as SQLite's NOCASE does: A to Z count as a to z and all other bytes as they are.
// Returns -1, 0 or 1. The sorted listings match liveSongUrls only as long as the two rules agree.
int compareNoCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // The byte is made unsigned first, so that bytes of accented letters rank above ASCII. 'Z' is
    // 90 and folds to 122, which is below 195, the first byte of é in UTF-8; '[' is 91 and stays
    // below 'a', 97.
    const auto fold = [](char c) {
      const auto u = static_cast<unsigned char>(c);
      return u >= 'A' && u <= 'Z' ? u + 32 : u;
    };
    const int x = fold(a[i]), y = fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  // When one text begins with the other, the shorter comes first: "a" before "alpha".
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Rows come in no promised order, and each view is valid during its call alone.
void PindrakeDbQueries::readLiveSongListings(const std::function<void(const SongListingView&)>& row) const {
  driver_.read(LIVE_SONG_LISTINGS, {}, [&](const SqlRow& r) { row(viewOf(r)); });
}

// Unordered too; the view's place holds the song's index in the playlist, by which the caller can
// sort.
void PindrakeDbQueries::readPlaylistSongListings(const std::string& playlistId,
                                                 const std::function<void(const SongListingView&)>& row) const {
  driver_.read(PLAYLIST_SONG_LISTINGS, {playlistId}, [&](const SqlRow& r) { row(viewOf(r)); });
}

std::vector<SongListing> PindrakeDbQueries::liveSongListings() const {
  std::vector<Listed> rows;
  // The rows are copied at once, because sorting needs them all after the views have become
  // invalid.
  readLiveSongListings([&](const SongListingView& v) { rows.push_back(copyOf(v)); });
  // By title, ASCII case ignored, then by link: liveSongUrls' order.
  std::sort(rows.begin(), rows.end(), [](const Listed& a, const Listed& b) {
    const int c = compareNoCase(a.listing.columns.title, b.listing.columns.title);
    return c != 0 ? c < 0 : a.listing.url < b.listing.url;
  });
  return listingsOf(std::move(rows));
}

// Gives the beginning of liveSongUrls up to and including the first link for which enough returns
// true, or the whole list if none does. It is meant for short beginnings: each title it passes
// costs one lookup per song.
std::vector<std::string> PindrakeDbQueries::liveSongUrlsUntil(
    const std::function<bool(const std::string& url)>& enough) const {
  // The titles come from their index alone; the rows are read only for the first few.
  std::vector<std::pair<std::string, int64_t>> titles;
  // The titles are collected completely before the first lookup, so no read runs inside another's
  // row function.
  driver_.read(SONG_TITLES, {}, [&](const SqlRow& r) { titles.emplace_back(r.text(1), r.integer(0)); });
  // The rowid merely settles ties; the order of links within one title is made further down.
  std::sort(titles.begin(), titles.end(), [](const auto& a, const auto& b) {
    const int c = compareNoCase(a.first, b.first);
    return c != 0 ? c < 0 : a.second < b.second;
  });
  std::vector<std::string> given;
  for (std::size_t i = 0; i < titles.size();) {
    // One title (ASCII case ignored) at a time, its live songs by link.
    std::size_t end = i + 1;
    while (end < titles.size() && compareNoCase(titles[end].first, titles[i].first) == 0) ++end;
    std::vector<std::string> urls;
    for (std::size_t k = i; k < end; ++k) {
      // A song whose row disappeared since the titles were read gives no row here and is simply
      // left out.
      driver_.read(SONG_AT, {titles[k].second}, [&](const SqlRow& r) {
        if (!r.optionalInteger(1)) urls.push_back(r.text(0));
      });
    }
    // The whole group has to be fetched before its first link can be given, because any of its
    // songs may have the smallest link.
    std::sort(urls.begin(), urls.end());
    for (std::string& url : urls) {
      given.push_back(url);
      // The link was added before this question, so the one that ends the search is in the result.
      if (enough(url)) return given;
    }
    i = end;
  }
  return given;
}

std::vector<SongListing> PindrakeDbQueries::playlistSongListings(const std::string& playlistId) const {
  std::vector<Listed> rows;
  readPlaylistSongListings(playlistId, [&](const SongListingView& v) { rows.push_back(copyOf(v)); });
  // Stable, so songs that share an index keep the order in which SQLite gave them.
  std::stable_sort(rows.begin(), rows.end(), [](const Listed& a, const Listed& b) { return a.place < b.place; });
  return listingsOf(std::move(rows));
}

std::vector<std::string> PindrakeDbQueries::liveSongUrls() const {
  return urlList(driver_, LIVE_SONG_URLS, {});
}

// The result has two levels: empty for an unknown link, and a state without deletion time for a
// live song.
std::optional<SongState> PindrakeDbQueries::songState(const std::string& url) const {
  std::optional<SongState> state;
  int rows = 0;
  driver_.read(SONG_STATE, {url}, [&](const SqlRow& r) {
    ++rows;
    state = SongState{r.optionalInteger(0)};
  });
  // The link is the primary key, so a second row would mean that the query or the table no longer
  // fits this method.
  if (rows > 1) throw LibraryDbError(SONG_STATE.identity() + ": expected at most one row");
  return state;
}

// An aggregate without grouping gives one row even for an empty table, as readOneInteger requires.
int64_t PindrakeDbQueries::countAllSongs() const { return driver_.readOneInteger(COUNT_ALL_SONGS, {}); }

// Columns 0, 1 and 2 are id, name and index; the order is the query's, by index and then name.
std::vector<PindrakeDbQueries::PlaylistRow> PindrakeDbQueries::playlistRows() const {
  std::vector<PlaylistRow> rows;
  driver_.read(LIVE_PLAYLISTS, {}, [&](const SqlRow& r) {
    rows.push_back({r.text(0), r.text(1), r.integer(2)});
  });
  return rows;
}

int64_t PindrakeDbQueries::nextPlaylistIndex() const {
  return driver_.readOneInteger(NEXT_PLAYLIST_INDEX, {});
}

// An unknown id and a deleted playlist both give 0.
int64_t PindrakeDbQueries::isLivePlaylist(const std::string& id) const {
  return driver_.readOneInteger(IS_LIVE_PLAYLIST, {id});
}

// An empty result may mean an empty, a deleted or an unknown playlist; isLivePlaylist tells them
// apart.
std::vector<std::string> PindrakeDbQueries::playlistSongUrls(const std::string& playlistId) const {
  return urlList(driver_, PLAYLIST_SONG_URLS, {playlistId});
}

std::vector<std::string> PindrakeDbQueries::playlistMembers(const std::string& playlistId) const {
  return urlList(driver_, PLAYLIST_MEMBERS, {playlistId});
}

// An unknown playlist gives 0, like one without songs.
int64_t PindrakeDbQueries::nextPlaylistSongIndex(const std::string& playlistId) const {
  return driver_.readOneInteger(NEXT_PLAYLIST_SONG_INDEX, {playlistId});
}

// Throws when the link exists, even if its song is deleted, since the row still holds the primary
// key; reviveSong is the call for that case.
int64_t PindrakeDbQueries::insertSong(const std::string& url, const SongColumns& c,
                                      int64_t updatedAt) const {
  return driver_.write(INSERT_SONG,
                       {url, c.title, c.composer, c.style, c.key, c.minor, c.tempo, updatedAt});
}

// The link comes last because its placeholder stands in the WHERE clause. Returns 0 when the song
// is live or unknown.
int64_t PindrakeDbQueries::reviveSong(const SongColumns& c, int64_t updatedAt,
                                      const std::string& url) const {
  return driver_.write(REVIVE_SONG,
                       {c.title, c.composer, c.style, c.key, c.minor, c.tempo, updatedAt, url});
}

// The same time is bound twice, as the deletion time and as the time of the last change.
int64_t PindrakeDbQueries::softDeleteSong(int64_t now, const std::string& url) const {
  return driver_.write(SOFT_DELETE_SONG, {now, now, url});
}

int64_t PindrakeDbQueries::updateSong(const SongColumns& c, int64_t updatedAt,
                                      const std::string& url) const {
  return driver_.write(UPDATE_SONG,
                       {c.title, c.composer, c.style, c.key, c.minor, c.tempo, updatedAt, url});
}

// Both parameters are texts, so swapping them compiles and renames in the wrong direction;
// dropRekeyCollisions takes them the other way round.
int64_t PindrakeDbQueries::rekeyPlaylistSongs(const std::string& newUrl,
                                              const std::string& oldUrl) const {
  return driver_.write(REKEY_PLAYLIST_SONGS, {newUrl, oldUrl});
}

int64_t PindrakeDbQueries::dropRekeyCollisions(const std::string& oldUrl,
                                               const std::string& newUrl) const {
  return driver_.write(DROP_REKEY_COLLISIONS, {oldUrl, newUrl});
}

// Call it after the playlists have let go of the link, by dropRekeyCollisions and
// rekeyPlaylistSongs.
int64_t PindrakeDbQueries::deleteSongRow(const std::string& url) const {
  return driver_.write(DELETE_SONG_ROW, {url});
}

// A deleted playlist still holds its id, so using that id again throws.
int64_t PindrakeDbQueries::insertPlaylist(const std::string& id, const std::string& name,
                                          int64_t sortIndex, int64_t updatedAt) const {
  return driver_.write(INSERT_PLAYLIST, {id, name, sortIndex, updatedAt});
}

int64_t PindrakeDbQueries::renamePlaylist(const std::string& name, int64_t updatedAt,
                                          const std::string& id) const {
  return driver_.write(RENAME_PLAYLIST, {name, updatedAt, id});
}

int64_t PindrakeDbQueries::touchPlaylist(int64_t updatedAt, const std::string& id) const {
  return driver_.write(TOUCH_PLAYLIST, {updatedAt, id});
}

// Membership rows stay; playlistSongUrls hides them because it checks the playlist's own mark.
int64_t PindrakeDbQueries::softDeletePlaylist(int64_t now, const std::string& id) const {
  return driver_.write(SOFT_DELETE_PLAYLIST, {now, now, id});
}

// Returns 1 when the song was added and 0 when the playlist already had it, in which case
// sortIndex is not used.
int64_t PindrakeDbQueries::addPlaylistSong(const std::string& playlistId, const std::string& url,
                                           int64_t sortIndex) const {
  return driver_.write(ADD_PLAYLIST_SONG, {playlistId, url, sortIndex});
}

int64_t PindrakeDbQueries::removePlaylistSong(const std::string& playlistId,
                                              const std::string& url) const {
  return driver_.write(REMOVE_PLAYLIST_SONG, {playlistId, url});
}

// Returns 0 when the song is not in the playlist; it never adds one.
int64_t PindrakeDbQueries::setPlaylistSongIndex(int64_t sortIndex, const std::string& playlistId,
                                                const std::string& url) const {
  return driver_.write(SET_PLAYLIST_SONG_INDEX, {sortIndex, playlistId, url});
}

}  // namespace pindrake::app::library::db
