// A library store for the import's tests: it passes every operation to a real
// store, records the sizes of the upserts, and fails the operation chosen to
// fail.
#pragma once

#include <QtCore/QFuture>
#include <QtCore/QPromise>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/library/library_store.h"

namespace pindrake::app::ireal::testing {

// The counters record attempts: they go up before a failure is chosen or the real store is called,
// so a test can tell how far an import got. Operations without a counter or a failure switch are
// passed straight on.
class SpyStore final : public library::LibraryStore {
 public:
  // Keeps only a reference, so the real store must outlive the spy.
  explicit SpyStore(library::LibraryStore& real) : real_(real) {}

  std::vector<size_t> upserts;  // the number of charts of each call
  int playlistsCreated = 0;
  int additions = 0;  // single songs added, also by the batches
  int batches = 0;
  bool useDefaultBatch = false;  // the batch as the interface does it: one addition after the other
  int failUpsertNumber = 0;      // 1 for the first call; 0 for none
  bool failAdditions = false;

  std::unique_ptr<library::SongsView> songs() override { return real_.songs(); }
  library::ChartPtr chart(const std::string& url) override { return real_.chart(url); }
  std::unique_ptr<library::PlaylistsView> playlists() override { return real_.playlists(); }
  std::unique_ptr<library::SongsView> songsIn(const std::string& id) override { return real_.songsIn(id); }

  QFuture<int32_t> upsert(std::vector<core::IRealChart> charts) override {
    // The size is read before the charts are moved away. As the failing call is recorded too, the
    // vector's new size is this call's number: with failUpsertNumber 2, the first call reaches the
    // real store, the second fails without touching it, and the third passes again.
    upserts.push_back(charts.size());
    if (static_cast<int>(upserts.size()) == failUpsertNumber) return failed<int32_t>("disk full");
    return real_.upsert(std::move(charts));
  }
  QFuture<bool> replace(std::string oldUrl, core::IRealChart chart) override {
    return real_.replace(std::move(oldUrl), std::move(chart));
  }
  QFuture<std::string> saveEdited(std::string oldUrl, core::IRealChart chart) override {
    return real_.saveEdited(std::move(oldUrl), std::move(chart));
  }
  QFuture<void> remove(std::string url) override { return real_.remove(std::move(url)); }
  QFuture<bool> isEmpty() override { return real_.isEmpty(); }
  QFuture<library::ChartPtr> firstSong() override { return real_.firstSong(); }
  QFuture<library::Playlist> createPlaylist(std::string name) override {
    ++playlistsCreated;
    return real_.createPlaylist(std::move(name));
  }
  QFuture<void> renamePlaylist(std::string id, std::string name) override {
    return real_.renamePlaylist(std::move(id), std::move(name));
  }
  QFuture<void> deletePlaylist(std::string id) override { return real_.deletePlaylist(std::move(id)); }
  QFuture<void> addToPlaylist(std::string playlistId, std::string url) override {
    ++additions;
    if (failAdditions) return failed<void>("database is locked");
    return real_.addToPlaylist(std::move(playlistId), std::move(url));
  }
  QFuture<void> addAllToPlaylist(std::string playlistId, std::vector<std::string> urls) override {
    ++batches;
    // The qualified name skips this override and runs the interface's own version. Its single
    // additions are counted in addToPlaylist, so counting the urls here as well would double them.
    if (useDefaultBatch) return LibraryStore::addAllToPlaylist(std::move(playlistId), std::move(urls));
    additions += static_cast<int>(urls.size());
    // The batch fails as a whole, before the real store sees it, yet its urls stay counted: three
    // urls raise `additions` by 3.
    if (failAdditions) return failed<void>("database is locked");
    return real_.addAllToPlaylist(std::move(playlistId), std::move(urls));
  }
  QFuture<void> removeFromPlaylist(std::string playlistId, std::string url) override {
    return real_.removeFromPlaylist(std::move(playlistId), std::move(url));
  }
  QFuture<void> moveInPlaylist(std::string playlistId, std::string url, int32_t toIndex) override {
    return real_.moveInPlaylist(std::move(playlistId), std::move(url), toIndex);
  }
  QFuture<void> moveNextTo(std::string playlistId, std::string url, std::string neighbourUrl) override {
    return real_.moveNextTo(std::move(playlistId), std::move(url), std::move(neighbourUrl));
  }

 private:
  // Returns a future that has already finished with a std::runtime_error, so a caller meets the
  // failure on waiting for it, not as an exception from the store call itself. No result is ever
  // added, which lets the same code serve void.
  template <class T>
  static QFuture<T> failed(const char* message) {
    QPromise<T> promise;
    promise.start();
    promise.setException(std::make_exception_ptr(std::runtime_error(message)));
    // Needed before the promise goes out of scope, as destroying an unfinished QPromise cancels
    // its future.
    promise.finish();
    return promise.future();
  }

  library::LibraryStore& real_;
};

}  // namespace pindrake::app::ireal::testing
