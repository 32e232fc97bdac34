// Reading the iReal Pro application's library: find its database inside the
// app's container, copy it with its "-wal" and "-shm" companions into a private
// temporary folder, read the copy read-only and assemble the playlists and
// songs. iReal Pro's own files are only tested for existence and copied; SQLite
// never opens them.
//
//   IRealLibraryResult r = readIRealLibrary();             // this user's iReal
//   Pro if (auto* a = std::get_if<IRealAvailable>(&r)) show(a->library);
//
// Everything runs synchronously on the calling thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "core/chart/model.h"

namespace pindrake::app::ireal {

inline constexpr const char* IREAL_BUNDLE_ID = "com.dravenholtquine.irealbookmac";

// The library was read.
struct IRealAvailable {
  core::IRealLibrary library;
  bool operator==(const IRealAvailable&) const = default;
};
// Neither the app nor its container folder is there.
struct IRealNotInstalled {
  bool operator==(const IRealNotInstalled&) const = default;
};
// The app or its container is there, but its database is not visible or cannot
// be copied (on macOS: Full Disk Access not granted).
struct IRealBlocked {
  bool operator==(const IRealBlocked&) const = default;
};
// Copying, opening or reading failed; `reason` is shown to the user after a
// prefix.
struct IRealUnreadable {
  std::string reason;
  bool operator==(const IRealUnreadable&) const = default;
};

using IRealLibraryResult = std::variant<IRealAvailable, IRealNotInstalled, IRealBlocked, IRealUnreadable>;

// "Available(library=…)", "NotInstalled", "Blocked" or "Unreadable(reason=…)".
std::string toString(const IRealLibraryResult& result);

// The file operations the reader needs; the default works on the real file
// system. Tests replace single operations to refuse them.
class ReaderFiles {
 public:
  virtual ~ReaderFiles() = default;
  virtual bool exists(const std::string& path);
  // Makes the folder and its parents, readable by the user only; false on
  // failure.
  virtual bool createFolder(const std::string& path);
  // Copies one file; false when the copy fails.
  virtual bool copy(const std::string& from, const std::string& to);
  // Removes the folder and everything in it, ignoring failures.
  virtual void removeFolder(const std::string& path);
};

// Where the reader looks and how it finds the app.
struct ReaderEnvironment {
  std::string home;                // the user's home folder
  std::string temporaryDirectory;  // where the private copy goes
  // Whether the system knows an installed app of that bundle id.
  std::function<bool(const std::string& bundleId)> applicationInstalled;
  ReaderFiles* files = nullptr;  // the real file system when null

  // This user's home and temporary folders and the system's app lookup.
  static ReaderEnvironment system();
};

// Asks the system for an installed app with the bundle id. On macOS this is
// Launch Services; elsewhere the app cannot exist, so the answer is always
// false.
bool systemApplicationInstalled(const std::string& bundleId);

// The database file inside a home folder.
std::string irealDatabasePath(const std::string& home);
std::string irealContainerPath(const std::string& home);

// One row of ZPLAYLIST, as read.
struct RawPlaylistRow {
  int64_t pk = 0;
  std::optional<std::string> name;
  int32_t sortIndex = 0;

  bool operator==(const RawPlaylistRow&) const = default;
  std::string toString() const;
};

// One row of ZSONG, as read.
struct RawSongRow {
  int64_t pk = 0;
  std::optional<int64_t> playlistPk;
  int32_t sortIndex = 0;
  std::optional<std::string> title;
  std::optional<std::string> composer;
  std::optional<std::string> style;
  std::optional<std::string> key;
  std::optional<std::string> transposition;
  std::optional<std::string> chordProgression;
  std::optional<std::string> playerStyle;
  std::optional<int32_t> playerTempo;
  std::optional<int32_t> playerChoruses;
  bool trashed = false;

  bool operator==(const RawSongRow&) const = default;
  std::string toString() const;
};

// The reader's failure to prepare or run a statement; it never leaves the
// reader.
class SqliteReadException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The library from rows in query order: defaults for blank texts, trashed songs
// left out, playlist links only to playlists that were read, both lists stably
// sorted by sort index. The rows' texts move into the library.
core::IRealLibrary assembleLibrary(std::vector<RawPlaylistRow> playlists, std::vector<RawSongRow> songs);

// A transposition text as a number: trimmed, base 10, an optional sign, within
// 32 bits.
std::optional<int32_t> parseTransposition(const std::optional<std::string>& text);

// Reads the library found from `env`. Failures of the file system and of SQLite
// are results (see IRealLibraryResult); the temporary copy is gone when it
// returns, also when an unexpected failure passes through.
IRealLibraryResult readIRealLibrary(const ReaderEnvironment& env);
IRealLibraryResult readIRealLibrary();

}  // namespace pindrake::app::ireal
