/*
 * Copies a song library, or one playlist of it, into the store in two stages. First storeChunk
 * converts songs and upserts them chunk by chunk; then fillPlaylist and addSongs take turns,
 * finding or creating each playlist by name and adding its songs. Each store call continues the
 * run from its callback, so only one step is under way at a time. links_ joins the stages by
 * mapping a song's id to its chart's url. A failure ends the run through fail, which doesn't undo
 * what is already stored.
 */
#include "app/ireal/ireal_import.h"

#include <algorithm>

#include "core/chart/record_text.h"

namespace pindrake::app::ireal {

std::string ImportReport::toString() const {
  return core::RecordText("ImportReport")
      .field("songsNew", songsNew)
      .field("songsSkipped", songsSkipped)
      .field("songsUnparsable", songsUnparsable)
      .field("playlistsCreated", playlistsCreated)
      .field("playlistsReused", playlistsReused)
      .str();
}

// Order counts, and unsigned arithmetic lets overflow wrap. Fields 1, 2, 0, 0, 0 go 1, 33, 1023,
// 31713, 983103.
std::size_t hashValue(const ImportReport& r) {
  uint32_t h = static_cast<uint32_t>(r.songsNew);
  for (int32_t v : {r.songsSkipped, r.songsUnparsable, r.playlistsCreated, r.playlistsReused}) {
    h = h * 31u + static_cast<uint32_t>(v);
  }
  return h;
}

IRealImport::IRealImport(library::LibraryStore& store, std::shared_ptr<const core::IRealLibrary> library,
                         std::optional<std::string> onlyPlaylistId, Progress onProgress, QObject* parent)
    : QObject(parent),
      store_(&store),
      library_(std::move(library)),
      only_(std::move(onlyPlaylistId)),
      onProgress_(std::move(onProgress)) {
  connect(&scope_, &library::TaskScope::failed, this, &IRealImport::fail);
}

IRealImport::~IRealImport() = default;

namespace {

template <class T>
void sortBySortIndex(std::vector<const T*>& v) {
  // Stable, so entries with equal sortIndex keep their library order.
  std::stable_sort(v.begin(), v.end(), [](const T* a, const T* b) { return a->sortIndex < b->sortIndex; });
}

}  // namespace

// The lists hold raw pointers into library_, which this object keeps alive through its shared
// pointer.
void IRealImport::start() {
  if (running_) return;
  running_ = true;
  for (const core::IRealPlaylistEntry& p : library_->playlists) {
    if (!only_ || p.id == *only_) playlists_.push_back(&p);
  }
  sortBySortIndex(playlists_);
  for (const core::IRealSongEntry& s : library_->songs) {
    if (!only_ || s.playlistId == only_) songs_.push_back(&s);
  }
  links_.reserve(songs_.size());
  // Playlists are still handled without songs, so an empty one is created or reused too.
  if (songs_.empty()) {
    if (onProgress_) onProgress_(0, 0);
    takePlaylists();
    return;
  }
  storeChunk();
}

void IRealImport::storeChunk() {
  const auto total = static_cast<int32_t>(songs_.size());
  // done_ is the index of the first song not yet handled. With chunks of 100, 250 songs would end
  // at 100, 200 and 250.
  if (done_ >= total) {
    // What is neither new nor unparsable was skipped: of 10 songs with 3 new and 2 unparsable, 5.
    report_.songsSkipped = total - report_.songsNew - report_.songsUnparsable;
    takePlaylists();
    return;
  }
  const int32_t end = std::min(total, done_ + IMPORT_CHUNK);
  std::vector<core::IRealChart> charts;
  charts.reserve(static_cast<size_t>(end - done_));
  for (int32_t i = done_; i < end; ++i) {
    const core::IRealSongEntry& song = *songs_[static_cast<size_t>(i)];
    std::optional<core::IRealChart> chart = song.toChart();
    if (!chart) {
      ++report_.songsUnparsable;
      continue;
    }
    // Taken before the chart is moved away. Songs the store already had are linked as well, so
    // they still reach their playlists.
    links_[song.id] = chart->url;
    charts.push_back(std::move(*chart));
  }
  // done_ moves on only after the chunk is stored, so progress never counts songs still waiting.
  auto reportChunk = [this, end, total] {
    done_ = end;
    if (onProgress_) onProgress_(done_, total);
    storeChunk();
  };
  // Nothing in this chunk converted: the store is left out, but progress and the next chunk go on.
  if (charts.empty()) {
    reportChunk();
    return;
  }
  if (!store_) return fail(QStringLiteral("The library was closed"));
  scope_.start(store_->upsert(std::move(charts)), [this, reportChunk](int32_t added) {
    report_.songsNew += added;
    reportChunk();
  });
}

void IRealImport::takePlaylists() {
  if (!store_) return fail(QStringLiteral("The library was closed"));
  // One snapshot of the library's playlists: those made by this import are not
  // in it.
  playlistsView_ = store_->playlists();
  connect(playlistsView_.get(), &library::LiveView::failed, this, &IRealImport::fail);
  connect(playlistsView_.get(), &library::LiveView::changed, this, [this] {
    for (const library::Playlist& p : playlistsView_->value()) byName_[p.name] = p;  // the later one wins
    // This runs inside the view's own signal, so the view can't be destroyed at once; it is let go
    // and deleted later.
    playlistsView_.release()->deleteLater();
    fillPlaylist();
  });
}

void IRealImport::fillPlaylist() {
  if (playlistIndex_ >= playlists_.size()) return finish();
  const core::IRealPlaylistEntry& playlist = *playlists_[playlistIndex_];
  members_.clear();
  for (const core::IRealSongEntry& s : library_->songs) {
    if (s.playlistId == playlist.id) members_.push_back(&s);
  }
  sortBySortIndex(members_);
  // byName_ isn't extended by created playlists: two source playlists named "Ballads", with none
  // in the store, create two.
  auto found = byName_.find(playlist.name);
  if (found != byName_.end()) {
    ++report_.playlistsReused;
    targetId_ = found->second.id;
    addSongs();
    return;
  }
  ++report_.playlistsCreated;
  if (!store_) return fail(QStringLiteral("The library was closed"));
  scope_.start(store_->createPlaylist(playlist.name), [this](const library::Playlist& created) {
    targetId_ = created.id;
    addSongs();
  });
}

void IRealImport::addSongs() {
  // Songs that did not convert are passed over; the store appends the others in this
  // order and leaves a song that is already a member where it is.
  std::vector<std::string> urls;
  for (const core::IRealSongEntry* member : members_) {
    auto link = links_.find(member->id);
    if (link != links_.end()) urls.push_back(link->second);
  }
  auto next = [this] {
    ++playlistIndex_;
    fillPlaylist();
  };
  // No member converted, so the playlist stays as it is and the next one follows.
  if (urls.empty()) return next();
  if (!store_) return fail(QStringLiteral("The library was closed"));
  scope_.start(store_->addAllToPlaylist(targetId_, std::move(urls)), next);
}

void IRealImport::finish() {
  // Cleared before the signal, so a handler sees the run as over and a later failure is ignored.
  running_ = false;
  emit finished(report_);
}

void IRealImport::fail(const QString& message) {
  // Only the first failure of a run is reported.
  if (!running_) return;
  running_ = false;
  if (playlistsView_) playlistsView_.release()->deleteLater();  // may be the sender
  emit failed(message);
}

// The run starts before this returns, so onProgress may already have been called, with (0, 0) when
// there are no songs. The parent owns the result; without one, the caller must delete it.
IRealImport* importIReal(library::LibraryStore& store, std::shared_ptr<const core::IRealLibrary> library,
                         std::optional<std::string> onlyPlaylistId, IRealImport::Progress onProgress,
                         QObject* parent) {
  auto* run =
      new IRealImport(store, std::move(library), std::move(onlyPlaylistId), std::move(onProgress), parent);
  run->start();
  return run;
}

}  // namespace pindrake::app::ireal
