/*
 * Reads the songs and playlists of another app's SQLite database into an IRealLibrary, working on
 * a copy. The database and its companion files are copied to a new temporary folder, rows are read
 * from there into raw structs, and assembleLibrary turns these into sorted entries without the
 * trashed songs. The folder is removed on return whatever the outcome. A database that cannot be
 * found or copied gives blocked or not installed, depending on other signs of the app; a failure
 * to make the folder or to read the copy gives unreadable with a reason.
 */
#include "app/ireal/ireal_reader.h"

#include <sqlite3.h>

#include <QtCore/QDir>
#include <QtCore/QUuid>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <limits>
#include <unordered_set>
#include <utility>

#if defined(__APPLE__)
#include <CoreServices/CoreServices.h>
#endif

#include "core/chart/record_text.h"
#include "core/chart/text.h"

namespace pindrake::app::ireal {

namespace fs = std::filesystem;

std::string toString(const IRealLibraryResult& result) {
  struct Visitor {
    std::string operator()(const IRealAvailable& a) const {
      return "Available(library=" + a.library.toString() + ")";
    }
    std::string operator()(const IRealNotInstalled&) const { return "NotInstalled"; }
    std::string operator()(const IRealBlocked&) const { return "Blocked"; }
    std::string operator()(const IRealUnreadable& u) const { return "Unreadable(reason=" + u.reason + ")"; }
  };
  return std::visit(Visitor{}, result);
}

// A path that cannot be examined, for instance for lack of permission, gives false and no
// exception. A hidden file therefore looks like a missing one, and readIRealLibrary needs other
// signs to judge it.
bool ReaderFiles::exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::path(path), ec);
}

bool ReaderFiles::createFolder(const std::string& path) {
  std::error_code ec;
  // The return value would be false for a folder that exists already, so success is judged by the
  // error and by is_directory.
  fs::create_directories(fs::path(path), ec);
  if (ec || !fs::is_directory(fs::path(path), ec)) return false;
  // The copy holds the user's data of another app: nobody else may read it.
  fs::permissions(fs::path(path), fs::perms::owner_all, fs::perm_options::replace, ec);
  return !ec;
}

bool ReaderFiles::copy(const std::string& from, const std::string& to) {
  std::error_code ec;
  return fs::copy_file(fs::path(from), fs::path(to), fs::copy_options::none, ec) && !ec;
}

void ReaderFiles::removeFolder(const std::string& path) {
  std::error_code ec;
  fs::remove_all(fs::path(path), ec);
}

bool systemApplicationInstalled(const std::string& bundleId) {
#if defined(__APPLE__)
  CFStringRef id = CFStringCreateWithCString(kCFAllocatorDefault, bundleId.c_str(), kCFStringEncodingUTF8);
  if (!id) return false;
  // A Create or Copy call in Core Foundation leaves the caller owning the result, so both id and
  // urls are released here, after the null checks that CFRelease needs. No match comes back as
  // null.
  CFArrayRef urls = LSCopyApplicationURLsForBundleIdentifier(id, nullptr);
  CFRelease(id);
  if (!urls) return false;
  const bool found = CFArrayGetCount(urls) > 0;
  CFRelease(urls);
  return found;
#else
  // iReal Pro exists only for macOS: on other systems it is never installed.
  (void)bundleId;
  return false;
#endif
}

ReaderEnvironment ReaderEnvironment::system() {
  ReaderEnvironment env;
  env.home = QDir::homePath().toStdString();
  env.temporaryDirectory = QDir::tempPath().toStdString();
  env.applicationInstalled = systemApplicationInstalled;
  return env;
}

std::string irealContainerPath(const std::string& home) {
  return home + "/Library/Containers/" + IREAL_BUNDLE_ID;
}

std::string irealDatabasePath(const std::string& home) {
  return irealContainerPath(home) + "/Data/Library/Application Support/iReal Pro/iRealPro.sqlite";
}

std::string RawPlaylistRow::toString() const {
  return core::RecordText("RawPlaylistRow")
      .field("pk", pk)
      .field("name", name)
      .field("sortIndex", sortIndex)
      .str();
}

std::string RawSongRow::toString() const {
  return core::RecordText("RawSongRow")
      .field("pk", pk)
      .field("playlistPk", playlistPk)
      .field("sortIndex", sortIndex)
      .field("title", title)
      .field("composer", composer)
      .field("style", style)
      .field("key", key)
      .field("transposition", transposition)
      .field("chordProgression", chordProgression)
      .field("playerStyle", playerStyle)
      .field("playerTempo", playerTempo)
      .field("playerChoruses", playerChoruses)
      .field("trashed", trashed)
      .str();
}

namespace {

bool isBlank(const std::optional<std::string>& s) { return !s || core::text::trim(*s).empty(); }

// Blank text becomes unset; other text is kept as it is, with its outer spaces.
std::optional<std::string> nonBlank(std::optional<std::string>&& s) {
  if (isBlank(s)) return std::nullopt;
  return std::move(s);
}

std::string orDefault(std::optional<std::string>&& s, const char* fallback) {
  return isBlank(s) ? std::string(fallback) : std::move(*s);
}

std::optional<int32_t> nonZero(std::optional<int32_t> v) {
  if (v && *v == 0) return std::nullopt;
  return v;
}

template <class T, class Key>
void stableSortBy(std::vector<T>& v, Key key) {
  std::stable_sort(v.begin(), v.end(), [&](const T& a, const T& b) { return key(a) < key(b); });
}

}  // namespace

// Reads a whole number with an optional sign: " +3 " gives 3 and "-2" gives -2, while "-", "--2"
// and "1.5" give nothing. A number outside 32 bits is refused, not clamped.
std::optional<int32_t> parseTransposition(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string_view s = core::text::trim(*text);
  bool negative = false;
  // std::from_chars does not accept a plus sign, and an unsigned target takes no minus, so the
  // sign is taken off first.
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty() || !std::all_of(s.begin(), s.end(), core::text::isAsciiDigit)) return std::nullopt;
  // The magnitude in 64 bits, so that the most negative 32-bit value reads too.
  uint64_t magnitude = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  // The negative range reaches one further: -2147483648 is read and 2147483648 is not. The
  // negation below is done in 64 bits, where it cannot overflow.
  const uint64_t limit = negative ? 2147483648ull : 2147483647ull;
  if (magnitude > limit) return std::nullopt;
  const int64_t value = static_cast<int64_t>(magnitude);
  return static_cast<int32_t>(negative ? -value : value);
}

// All playlists go first, because each song kept is checked against the full set of their keys.
core::IRealLibrary assembleLibrary(std::vector<RawPlaylistRow> playlists, std::vector<RawSongRow> songs) {
  core::IRealLibrary library;
  std::unordered_set<int64_t> playlistKeys;
  library.playlists.reserve(playlists.size());
  for (RawPlaylistRow& row : playlists) {
    playlistKeys.insert(row.pk);
    library.playlists.push_back(
        {std::to_string(row.pk), orDefault(std::move(row.name), "Untitled playlist"), row.sortIndex});
  }
  stableSortBy(library.playlists, [](const core::IRealPlaylistEntry& p) { return p.sortIndex; });

  // The songs kept, in sort order, each moved out of its row once.
  std::vector<size_t> order;
  order.reserve(songs.size());
  for (size_t i = 0; i < songs.size(); ++i) {
    if (!songs[i].trashed) order.push_back(i);
  }
  // Sorting indexes leaves the rows in place. One sort over all songs is enough, since the songs
  // of each playlist then also stand in their own order; equal sort indexes keep the order of
  // reading.
  stableSortBy(order, [&songs](size_t i) { return songs[i].sortIndex; });
  library.songs.reserve(order.size());
  for (size_t i : order) {
    RawSongRow& row = songs[i];
    // A song whose playlist is not among the rows is kept without one: playlist key 7 with only
    // playlists 1 and 2 gives nullopt. Missing chords become an empty text, so the song stays in
    // the list.
    library.songs.push_back({
        std::to_string(row.pk),
        orDefault(std::move(row.title), "Untitled"),
        nonBlank(std::move(row.composer)),
        nonBlank(std::move(row.style)),
        orDefault(std::move(row.key), "C"),
        row.playlistPk && playlistKeys.count(*row.playlistPk) ? std::optional(std::to_string(*row.playlistPk))
                                                              : std::nullopt,
        row.sortIndex,
        parseTransposition(row.transposition),
        std::move(row.chordProgression).value_or(std::string()),
        nonBlank(std::move(row.playerStyle)),
        nonZero(row.playerTempo),
        nonZero(row.playerChoruses),
    });
  }
  return library;
}

namespace {

// The column order in both queries is what playlistRow and songRow read by position. There is no
// ORDER BY; assembleLibrary sorts.
constexpr const char* PLAYLIST_QUERY = "SELECT Z_PK, ZNAME, ZSORTINGINDEX FROM ZPLAYLIST";
constexpr const char* SONG_QUERY =
    "\n    SELECT Z_PK, ZPLAYLIST, ZSORTINGINDEX, ZTITLE, ZCOMPOSER, ZSTYLE, "
    "ZKEYSIGNATURE,"
    "\n           ZTRANSPOSITION, ZCHORDPROGRESSION, ZPLAYERSTYLE, "
    "ZPLAYERTEMPO, ZPLAYERCHORUSES, ZISTRASHED"
    "\n    FROM ZSONG\n";

// SQLite owns the returned text and may drop it at the next step, so it is copied here. Numbers
// arrive converted to text, NULL as nullopt, and a text ends at its first zero byte.
std::optional<std::string> columnText(sqlite3_stmt* st, int column) {
  const unsigned char* text = sqlite3_column_text(st, column);
  if (!text) return std::nullopt;
  const auto* chars = reinterpret_cast<const char*>(text);
  // Malformed UTF-8 reads as U+FFFD, so that everything after the reader holds
  // valid text.
  return core::text::sanitize(std::string_view(chars, std::strlen(chars)));
}

// SQLite gives 0 for NULL, so a missing sort index sorts as 0.
int32_t columnInt(sqlite3_stmt* st, int column) { return sqlite3_column_int(st, column); }
int64_t columnLong(sqlite3_stmt* st, int column) { return sqlite3_column_int64(st, column); }
bool columnIsNull(sqlite3_stmt* st, int column) { return sqlite3_column_type(st, column) == SQLITE_NULL; }

std::optional<int32_t> nullableInt(sqlite3_stmt* st, int column) {
  if (columnIsNull(st, column)) return std::nullopt;
  return columnInt(st, column);
}

// Runs one statement to its end, turning each row with `row`. A statement that
// cannot be prepared, or a step that fails before the end, raises
// SqliteReadException: rows read before such a failure would be a library that
// silently lacks songs.
template <class Row>
void readAll(sqlite3* db, const char* sql, Row row) {
  sqlite3_stmt* st = nullptr;
  const int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (rc != SQLITE_OK || !st) {
    if (st) sqlite3_finalize(st);
    const char* message = sqlite3_errmsg(db);
    throw SqliteReadException(message ? message : "Couldn't prepare a query");
  }
  // Finalizes also when row throws. sqlite3_close refuses while a statement is open, so this has
  // to happen before the Close in readCopy runs.
  struct Finalize {
    sqlite3_stmt* st;
    ~Finalize() { sqlite3_finalize(st); }
  } finalize{st};
  int step;
  while ((step = sqlite3_step(st)) == SQLITE_ROW) row(st);
  if (step != SQLITE_DONE) {
    const char* message = sqlite3_errmsg(db);
    throw SqliteReadException(message && *message ? message : "Couldn't read iReal Pro's database");
  }
}

RawPlaylistRow playlistRow(sqlite3_stmt* st) {
  return {columnLong(st, 0), columnText(st, 1), columnInt(st, 2)};
}

RawSongRow songRow(sqlite3_stmt* st) {
  RawSongRow r;
  r.pk = columnLong(st, 0);
  if (!columnIsNull(st, 1)) r.playlistPk = columnLong(st, 1);
  r.sortIndex = columnInt(st, 2);
  r.title = columnText(st, 3);
  r.composer = columnText(st, 4);
  r.style = columnText(st, 5);
  r.key = columnText(st, 6);
  r.transposition = columnText(st, 7);
  r.chordProgression = columnText(st, 8);
  r.playerStyle = columnText(st, 9);
  r.playerTempo = nullableInt(st, 10);
  r.playerChoruses = nullableInt(st, 11);
  // NULL reads as 0, so a song without this mark is kept.
  r.trashed = columnInt(st, 12) == 1;
  return r;
}

IRealLibraryResult readCopy(const std::string& path) {
  sqlite3* db = nullptr;
  // Read-only mode does not create a missing file. Opening checks little: a file that is no
  // database is usually noticed at the first query and reported from the catch below.
  const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  if (rc != SQLITE_OK || !db) {
    std::optional<std::string> message;
    if (db) {
      // A failed open can still hand back a connection, which must be closed. The message lives in
      // that connection, so it is copied before the close.
      if (const char* m = sqlite3_errmsg(db)) message = m;
      sqlite3_close(db);
    }
    return IRealUnreadable{isBlank(message) ? std::string("Couldn't open iReal Pro's database") : *message};
  }
  struct Close {
    sqlite3* db;
    ~Close() { sqlite3_close(db); }
  } close{db};
  try {
    std::vector<RawPlaylistRow> playlists;
    readAll(db, PLAYLIST_QUERY, [&](sqlite3_stmt* st) { playlists.push_back(playlistRow(st)); });
    std::vector<RawSongRow> songs;
    readAll(db, SONG_QUERY, [&](sqlite3_stmt* st) { songs.push_back(songRow(st)); });
    return IRealAvailable{assembleLibrary(std::move(playlists), std::move(songs))};
  } catch (const SqliteReadException& e) {
    const std::string reason = e.what();
    return IRealUnreadable{reason.empty() ? std::string("Couldn't read iReal Pro's database") : reason};
  }
}

}  // namespace

IRealLibraryResult readIRealLibrary(const ReaderEnvironment& env) {
  ReaderFiles defaultFiles;
  ReaderFiles& files = env.files ? *env.files : defaultFiles;
  const std::string database = irealDatabasePath(env.home);

  // The lookup runs first and every time, so the answer for a hidden database
  // is known.
  const bool appKnown = env.applicationInstalled && env.applicationInstalled(IREAL_BUNDLE_ID);
  // Blocked needs a sign of the app, from the lookup or the container folder; it also covers an
  // installed app that has not made its database yet. With neither sign the app counts as not
  // installed.
  const IRealLibraryResult notFound = appKnown || files.exists(irealContainerPath(env.home))
                                          ? IRealLibraryResult(IRealBlocked{})
                                          : IRealLibraryResult(IRealNotInstalled{});
  if (!files.exists(database)) return notFound;

  const size_t slash = database.rfind('/');
  const std::string folder = database.substr(0, slash);
  const std::string name = database.substr(slash + 1);
  std::string temp = env.temporaryDirectory;
  while (!temp.empty() && temp.back() == '/') temp.pop_back();
  const std::string copyFolder =
      temp + "/pindrake-ireal-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();

  // Set up before the folder is made, so that a half-made one is removed too. It refers to files
  // and copyFolder, which are declared earlier and so outlive it.
  struct CleanUp {
    ReaderFiles& files;
    const std::string& folder;
    ~CleanUp() { files.removeFolder(folder); }
  } cleanUp{files, copyFolder};

  if (!files.createFolder(copyFolder)) return IRealUnreadable{"Couldn't create a temporary folder"};
  auto copyIfExists = [&](const std::string& from, const std::string& to) {
    return files.exists(from) && files.copy(from, to);
  };
  const std::string copy = copyFolder + "/" + name;
  // The file was seen a moment ago but could not be copied, for example because reading it is not
  // permitted; that gets the same answer as a hidden one.
  if (!copyIfExists(database, copy)) return notFound;
  // Recent commits may still be in the -wal file only, and SQLite looks for both files under the
  // database's name plus the suffix. They need not exist, so the result is not checked.
  copyIfExists(folder + "/" + name + "-wal", copy + "-wal");
  copyIfExists(folder + "/" + name + "-shm", copy + "-shm");
  return readCopy(copy);
}

IRealLibraryResult readIRealLibrary() { return readIRealLibrary(ReaderEnvironment::system()); }

}  // namespace pindrake::app::ireal
