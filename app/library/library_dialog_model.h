// The state behind the "Library" dialog: which list is shown (all songs or one
// playlist), the search text, the observed playlists and songs, the filtered rows, the
// task scope in which the two panes start every store operation, and the last failure
// of such an operation. The playlist sidebar and the song pane are its two parts.
//
//   LibraryDialogModel model;  model.setStore(store);
//   connect(&model, &LibraryDialogModel::opened, player, &load);
#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

#include "app/library/library_list_models.h"
#include "app/library/library_store.h"
#include "app/library/playlist_sidebar_model.h"
#include "app/library/song_pane_model.h"
#include "app/library/song_search.h"
#include "app/library/task_scope.h"

namespace pindrake::app::library {

class LibraryDialogModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(pindrake::app::library::LibraryStore* store READ store WRITE setStore NOTIFY storeChanged)
  // The link of the chart loaded in the program, or empty.
  Q_PROPERTY(QString currentUrl READ currentUrl WRITE setCurrentUrl NOTIFY currentUrlChanged)
  // The shown playlist's id; empty for "All songs".
  Q_PROPERTY(QString selectedPlaylistId READ selectedPlaylistId NOTIFY selectedPlaylistIdChanged)
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
  Q_PROPERTY(pindrake::app::library::PlaylistListModel* playlists READ playlists CONSTANT)
  Q_PROPERTY(pindrake::app::library::SongListModel* songs READ songs CONSTANT)
  Q_PROPERTY(pindrake::app::library::PlaylistSidebarModel* sidebar READ sidebar CONSTANT)
  Q_PROPERTY(pindrake::app::library::SongPaneModel* pane READ pane CONSTANT)
  // The message of the last store operation that failed, or empty.
  Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)

 public:
  explicit LibraryDialogModel(QObject* parent = nullptr);
  ~LibraryDialogModel() override;

  LibraryStore* store() const { return store_; }
  void setStore(LibraryStore* store);
  const QString& currentUrl() const { return currentUrl_; }
  void setCurrentUrl(const QString& url);
  const QString& selectedPlaylistId() const { return selectedPlaylistId_; }
  const QString& searchText() const { return searchText_; }
  void setSearchText(const QString& text);
  PlaylistListModel* playlists() const { return playlists_; }
  SongListModel* songs() const { return songs_; }
  PlaylistSidebarModel* sidebar() const { return sidebar_; }
  SongPaneModel* pane() const { return pane_; }
  const QString& errorText() const { return errorText_; }

  // Shows "All songs" (an empty id) or one playlist.
  Q_INVOKABLE void selectPlaylist(const QString& id);

  // The songs of the shown list before the search filter.
  const SongList& songList() const { return songList_; }
  // Whether the shown rows still belong to the list shown before the last selection
  // change (its new list has not arrived yet).
  bool stale() const { return stale_; }
  TaskScope& scope() { return *scope_; }
  void open(const SongPtr& song) {
    emit opened(song);
    emit openedUrl(QString::fromStdString(song->url));
  }

 signals:
  void storeChanged();
  void currentUrlChanged();
  void selectedPlaylistIdChanged();
  void searchTextChanged();
  void errorTextChanged();
  // stale() turned true (a new selection) or false (its list arrived).
  void staleChanged();
  void visibleSongsChanged();
  // The user opened this song; the dialog stays until its caller stops showing it.
  void opened(pindrake::app::library::SongPtr song);
  void openedUrl(const QString& url);

 private:
  void watchSongs();
  void setStale(bool stale);
  void refilter();
  void reportFailure(const QString& message);

  QPointer<LibraryStore> store_;
  QString currentUrl_;
  QString selectedPlaylistId_;
  QString searchText_;
  QString errorText_;
  PlaylistListModel* playlists_;
  SongListModel* songs_;
  PlaylistSidebarModel* sidebar_;
  SongPaneModel* pane_;
  std::unique_ptr<TaskScope> scope_;
  std::unique_ptr<PlaylistsView> playlistsView_;
  std::unique_ptr<SongsView> songsView_;
  SongList songList_;
  SongSearchIndex searchIndex_;
  bool stale_ = false;
  // What the rows were last made from.
  SongList filteredFrom_;
  QString filteredWith_;
  bool filtered_ = false;
};

}  // namespace pindrake::app::library
