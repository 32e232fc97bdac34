// The sidebar's outline: a group "Library" holding the folder "All Songs", and a group
// "Playlists" holding one folder per playlist, each folder listing its songs. Groups and
// folders are nodes that keep their identity across rebuilds; a folder's rows are the
// places in its song list of the songs the search keeps, and a rebuild tells the view
// only which rows went and which came.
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

namespace pindrake::app::native {

// One playlist with its songs in the playlist's own order.
using PlaylistContents = std::vector<std::pair<library::Playlist, library::SongList>>;

class SidebarModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  enum class Kind { GROUP, FOLDER };

  struct Node {
    QString title;
    Kind kind;
    // Stable: "library", "all", "playlists", "playlist:<id>".
    QString key;
    std::vector<std::shared_ptr<Node>> children;  // a group's folders
    Node* parent = nullptr;
    // A folder's songs in its order with their search texts, and the rows: the places
    // in `songs`, ascending, of those the search keeps.
    library::SongList songs;
    library::SongSearchIndex search;
    std::vector<int> rows;
    // While a rebuild tells the view of its changes, the rows still to be compared
    // follow `rows`: `pending` from `next` on.
    std::vector<int> pending;
    size_t next = 0;
  };

  explicit SidebarModel(QObject* parent = nullptr);
  ~SidebarModel() override;

  // Replaces the songs of "All Songs" (by lower-case title, ties in the given order) and
  // the playlist folders (in the given order, each with its songs in its order), keeping
  // only songs whose title or composer holds `query` ignoring case (all of them for a
  // blank query). Folders of playlists no longer listed are forgotten. The view is told
  // of the rows removed and inserted, and of the folders when their list changed.
  void rebuild(const library::SongList& songs, const PlaylistContents& playlists,
               const QString& query);

  Node* libraryGroup() const { return libraryGroup_.get(); }
  Node* allSongs() const { return allSongs_.get(); }
  Node* playlistsGroup() const { return playlistsGroup_.get(); }
  // The groups and folders, top to bottom.
  std::vector<Node*> containers() const;
  // The index of a group or folder (invalid for none).
  QModelIndex indexOf(const Node* node) const;
  // The group or folder of a row; null for a song row or none.
  static Node* nodeAt(const QModelIndex& index);
  // The song of a song row; null for any other.
  static library::SongPtr songAt(const QModelIndex& index);

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 signals:
  // A rebuild has finished.
  void rebuilt();

 private:
  const std::vector<std::shared_ptr<Node>>& childrenOf(const Node* node) const;
  static void setChildren(Node& node, std::vector<std::shared_ptr<Node>> children);
  // Gives the folder a new song list; a folder in the tree tells the view.
  void setSongs(Node& folder, const library::SongList& songs, const QString& query, bool inTree);
  // Changes the folder's rows to `wanted` (places in its songs, ascending), telling the
  // view of each run of rows that went or came.
  void showRows(Node& folder, std::vector<int> wanted);
  void setPlaylists(const PlaylistContents& playlists, const QString& query);

  std::shared_ptr<Node> allSongs_;
  std::shared_ptr<Node> libraryGroup_;
  std::shared_ptr<Node> playlistsGroup_;
  std::vector<std::shared_ptr<Node>> roots_;
  std::map<std::string, std::shared_ptr<Node>> playlistNodes_;
  // The last song list given, as given: an unchanged list is not sorted again.
  library::SongList songs_;
};

}  // namespace pindrake::app::native
