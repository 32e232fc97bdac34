#include "app/library/library_dialog_model.h"

#include "app/library/playlist_sidebar_model.h"
#include "app/library/song_pane_model.h"
#include "app/library/song_search.h"

namespace pindrake::app::library {

LibraryDialogModel::LibraryDialogModel(QObject* parent)
    : QObject(parent),
      playlists_(new PlaylistListModel(this)),
      songs_(new SongListModel(this)),
      sidebar_(new PlaylistSidebarModel(this)),
      pane_(new SongPaneModel(this)),
      scope_(std::make_unique<TaskScope>()) {
  connect(scope_.get(), &TaskScope::failed, this, &LibraryDialogModel::reportFailure);
}

// The views and the scope go first: no delivery or continuation reaches a half-gone
// model.
LibraryDialogModel::~LibraryDialogModel() {
  songsView_.reset();
  playlistsView_.reset();
  scope_.reset();
}

void LibraryDialogModel::setStore(LibraryStore* store) {
  if (store_ == store) return;
  store_ = store;
  playlistsView_.reset();
  songsView_.reset();
  if (store_) {
    playlistsView_ = store_->playlists();
    connect(playlistsView_.get(), &LiveView::changed, this,
            [this] { playlists_->setPlaylists(playlistsView_->value()); });
    connect(playlistsView_.get(), &LiveView::failed, this, &LibraryDialogModel::reportFailure);
    watchSongs();
  }
  emit storeChanged();
}

void LibraryDialogModel::setCurrentUrl(const QString& url) {
  if (currentUrl_ == url) return;
  currentUrl_ = url;
  emit currentUrlChanged();
  pane_->update();
}

void LibraryDialogModel::setSearchText(const QString& text) {
  if (searchText_ == text) return;
  searchText_ = text;
  emit searchTextChanged();
  refilter();
}

void LibraryDialogModel::selectPlaylist(const QString& id) {
  if (selectedPlaylistId_ == id) return;
  selectedPlaylistId_ = id;
  emit selectedPlaylistIdChanged();
  if (store_) watchSongs();
  pane_->update();
}

// A new source for the selection; until it delivers, the old rows stay on screen and
// are marked stale.
void LibraryDialogModel::watchSongs() {
  songsView_ = selectedPlaylistId_.isEmpty() ? store_->songs()
                                             : store_->songsIn(selectedPlaylistId_.toStdString());
  setStale(!songList_.empty());
  connect(songsView_.get(), &LiveView::changed, this, [this] {
    songList_ = songsView_->value();
    searchIndex_.reset(songList_);
    setStale(false);
    refilter();
  });
  connect(songsView_.get(), &LiveView::failed, this, &LibraryDialogModel::reportFailure);
  pane_->update();
}

void LibraryDialogModel::setStale(bool stale) {
  if (stale_ == stale) return;
  stale_ = stale;
  emit staleChanged();
}

void LibraryDialogModel::refilter() {
  if (filtered_ && filteredWith_ == searchText_ && sameSongs(filteredFrom_, songList_)) {
    pane_->update();
    return;
  }
  filtered_ = true;
  filteredFrom_ = songList_;
  filteredWith_ = searchText_;
  songs_->setSongs(searchIndex_.filter(songList_, searchText_));
  emit visibleSongsChanged();
  pane_->update();
}

void LibraryDialogModel::reportFailure(const QString& message) {
  errorText_ = message;
  emit errorTextChanged();
}

}  // namespace pindrake::app::library
