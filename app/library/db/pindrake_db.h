// The library database's schema and its named queries: every SQL text the library runs,
// each under a fixed number by which a connection keeps it prepared, and typed calls
// that bind their arguments. Nothing here builds SQL from values.
//
//   PindrakeDbQueries q(driver);
//   std::vector<std::string> urls = q.liveSongUrls();
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/library/db/library_driver.h"

namespace pindrake::app::library::db {

// The row of `songState`: the song's deletion time, or none while it is live.
struct SongState {
  std::optional<int64_t> deleted_at;

  bool operator==(const SongState&) const = default;
  std::string toString() const;  // "SongState(deleted_at=null)"
};

// The listing columns of one song row.
struct SongColumns {
  std::string title;
  std::optional<std::string> composer;
  std::optional<std::string> style;
  std::string key;
  int64_t minor = 0;
  std::optional<int64_t> tempo;
};

// One live song as the lists read it: its link and listing columns.
struct SongListing {
  std::string url;
  SongColumns columns;
};

// The same, read in place: valid only while the function it is given to runs. `place`
// is the song's place in its playlist (0 when listing all songs).
struct SongListingView {
  std::string_view url;
  std::string_view title;
  std::optional<std::string_view> composer;
  std::optional<std::string_view> style;
  std::string_view key;
  int64_t minor = 0;
  std::optional<int64_t> tempo;
  int64_t place = 0;
};

// SQLite's NOCASE order of two texts: bytes compared with the 26 ASCII capitals folded
// to lower case; negative, zero or positive.
int compareNoCase(std::string_view a, std::string_view b);

// The schema at its current version: the upgrade step from each older version.
const Schema& pindrakeDbSchema();

// Every named read and statement, in one table.
const std::vector<const NamedQuery*>& allNamedQueries();

// The named reads and statements, bound to one driver. Each call runs one query on the
// connection the driver picks (the current thread's transaction, else reader or writer).
class PindrakeDbQueries {
 public:
  explicit PindrakeDbQueries(LibraryDriver& driver) : driver_(driver) {}

  LibraryDriver& driver() const { return driver_; }

  // Reads.
  std::vector<std::string> liveSongUrls() const;
  // The live songs with their columns, in liveSongUrls' order.
  std::vector<SongListing> liveSongListings() const;
  // Every live song's listing as it is read, in no order: for lists made without a copy
  // of what they already hold.
  void readLiveSongListings(const std::function<void(const SongListingView&)>& row) const;
  // The same for a live playlist's live songs, each with its place.
  void readPlaylistSongListings(const std::string& playlistId,
                                const std::function<void(const SongListingView&)>& row) const;
  // The live songs' links in liveSongUrls' order, one at a time until `enough` says so
  // (which it is asked after each): the first songs of a large library without reading
  // all its rows. Returns the links it gave.
  std::vector<std::string> liveSongUrlsUntil(const std::function<bool(const std::string& url)>& enough) const;
  // The live songs of a live playlist with their columns, in playlistSongUrls' order.
  std::vector<SongListing> playlistSongListings(const std::string& playlistId) const;
  std::optional<SongState> songState(const std::string& url) const;
  int64_t countAllSongs() const;
  template <class Row>
  std::vector<Row> livePlaylists(
      const std::function<Row(std::string id, std::string name, int64_t sortIndex)>& row) const;
  int64_t nextPlaylistIndex() const;
  int64_t isLivePlaylist(const std::string& id) const;
  std::vector<std::string> playlistSongUrls(const std::string& playlistId) const;
  std::vector<std::string> playlistMembers(const std::string& playlistId) const;
  int64_t nextPlaylistSongIndex(const std::string& playlistId) const;

  // Statements; each returns the number of rows it changed.
  int64_t insertSong(const std::string& url, const SongColumns& c, int64_t updatedAt) const;
  int64_t reviveSong(const SongColumns& c, int64_t updatedAt, const std::string& url) const;
  int64_t softDeleteSong(int64_t now, const std::string& url) const;
  int64_t updateSong(const SongColumns& c, int64_t updatedAt, const std::string& url) const;
  int64_t rekeyPlaylistSongs(const std::string& newUrl, const std::string& oldUrl) const;
  int64_t dropRekeyCollisions(const std::string& oldUrl, const std::string& newUrl) const;
  int64_t deleteSongRow(const std::string& url) const;
  int64_t insertPlaylist(const std::string& id, const std::string& name, int64_t sortIndex,
                         int64_t updatedAt) const;
  int64_t renamePlaylist(const std::string& name, int64_t updatedAt, const std::string& id) const;
  int64_t touchPlaylist(int64_t updatedAt, const std::string& id) const;
  int64_t softDeletePlaylist(int64_t now, const std::string& id) const;
  int64_t addPlaylistSong(const std::string& playlistId, const std::string& url,
                          int64_t sortIndex) const;
  int64_t removePlaylistSong(const std::string& playlistId, const std::string& url) const;
  int64_t setPlaylistSongIndex(int64_t sortIndex, const std::string& playlistId,
                               const std::string& url) const;

  // The reads' descriptions, for observing them.
  static const NamedQuery& liveSongUrlsQuery();
  static const NamedQuery& livePlaylistsQuery();
  static const NamedQuery& playlistSongUrlsQuery();
  static const NamedQuery& liveSongListingsQuery();
  static const NamedQuery& playlistSongListingsQuery();

 private:
  struct PlaylistRow {
    std::string id;
    std::string name;
    int64_t sortIndex;
  };
  std::vector<PlaylistRow> playlistRows() const;

  LibraryDriver& driver_;
};

template <class Row>
std::vector<Row> PindrakeDbQueries::livePlaylists(
    const std::function<Row(std::string id, std::string name, int64_t sortIndex)>& row) const {
  std::vector<Row> out;
  for (PlaylistRow& r : playlistRows()) out.push_back(row(std::move(r.id), std::move(r.name), r.sortIndex));
  return out;
}

}  // namespace pindrake::app::library::db
