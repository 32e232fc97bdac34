// The sidebar's outline: a group "Library" holding the folder "All Songs", and a group
// "Playlists" holding one folder per playlist, each folder holding its songs. The groups,
// "All Songs" and every playlist's folder keep their identity across rebuilds; songs are
// made anew each time.
//
//   SidebarModel model;
//   model.rebuild(songs, {{playlist, itsSongs}}, u"blue"_qs);  // titles or composers with "blue"
//   QModelIndex all = model.indexOf(model.allSongs());
#pragma once

#include <QtCore/QAbstractItemModel>
#include <QtCore/QString>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/library/library_store.h"
#include "app/library/song_search.h"

namespace pindrake::app {

// One playlist with its songs in the playlist's own order.
using PlaylistContents = std::vector<std::pair<library::Playlist, library::SongList>>;

class SidebarModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  enum class Kind { GROUP, FOLDER, SONG };

  struct Node {
    QString title;
    Kind kind;
    // Stable for groups and folders ("library", "all", "playlists", "playlist:<id>"),
    // empty for songs.
    QString key;
    std::vector<std::shared_ptr<Node>> children;
    library::SongPtr song;  // songs only
    Node* parent = nullptr;
  };

  explicit SidebarModel(QObject* parent = nullptr);
  ~SidebarModel() override;

  // Replaces the songs of "All Songs" (by lower-case title, ties in the given order) and
  // the playlist folders (in the given order, each with its songs in its order), keeping
  // only songs whose title or composer holds `query` ignoring case (all of them for a
  // blank query). Folders of playlists no longer listed are forgotten. Resets the model.
  void rebuild(const library::SongList& songs, const PlaylistContents& playlists,
               const QString& query);

  Node* libraryGroup() const { return libraryGroup_.get(); }
  Node* allSongs() const { return allSongs_.get(); }
  Node* playlistsGroup() const { return playlistsGroup_.get(); }
  // The groups and folders, top to bottom.
  std::vector<Node*> containers() const;
  // The index of a node of the tree (invalid for none).
  QModelIndex indexOf(const Node* node) const;
  static Node* nodeAt(const QModelIndex& index);

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  const std::vector<std::shared_ptr<Node>>& childrenOf(const Node* node) const;
  static void setChildren(Node& node, std::vector<std::shared_ptr<Node>> children);

  std::shared_ptr<Node> allSongs_;
  std::shared_ptr<Node> libraryGroup_;
  std::shared_ptr<Node> playlistsGroup_;
  std::vector<std::shared_ptr<Node>> roots_;
  std::map<std::string, std::shared_ptr<Node>> playlistNodes_;
  // The last song list given, sorted, with its search texts: a keystroke re-filters
  // without sorting or converting the titles again.
  library::SongList songs_;
  library::SongList sorted_;
  library::SongSearchIndex search_;
};

}  // namespace pindrake::app
