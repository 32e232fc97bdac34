/*
 * Serves groups, folders and songs to a Qt item view as one tree, and changes it in place when
 * songs, playlists or the query change. A rebuild updates the "All Songs" folder, then the
 * playlist folders; setSongs swaps a folder's song list, while showRows changes just which of its
 * songs show. The view may read the model in the middle of such a change, so index, rowCount and
 * songAt count and look up song rows through rowCountOf and placeOf, which hold good at each step.
 * Folders outside the tree are changed without signals and announced when they are put in.
 */
#include "app/native/sidebar_model.h"

#include <QtGui/QFont>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>

#include <algorithm>

#include "core/chart/text.h"

namespace pindrake::app::native {

using library::SongList;
using library::SongPtr;
using Node = SidebarModel::Node;

namespace {

std::shared_ptr<Node> makeNode(QString title, SidebarModel::Kind kind, QString key) {
  auto node = std::make_shared<Node>();
  node->title = std::move(title);
  node->kind = kind;
  node->key = std::move(key);
  return node;
}

// By the lower-cased title, unit by unit, so an accented initial sorts after every
// plain Latin letter; equal keys keep the store's order.
SongList byTitle(const SongList& songs) {
  std::vector<std::pair<QString, SongPtr>> keyed;
  keyed.reserve(songs.size());
  for (const SongPtr& song : songs) {
    // The lower-cased title is worked out once per song here, not again in each comparison of the
    // sort.
    keyed.emplace_back(QString::fromStdString(song->title).toLower(), song);
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  SongList out;
  out.reserve(keyed.size());
  for (auto& [key, song] : keyed) out.push_back(std::move(song));
  return out;
}

// A song row's index carries its folder with the lowest bit set; a group's or folder's
// carries the node itself (nodes are aligned, so that bit is free).
constexpr quintptr SONG_ROW = 1;

Node* folderOfSongRow(const QModelIndex& index) {
  const quintptr id = index.internalId();
  return index.isValid() && (id & SONG_ROW) ? reinterpret_cast<Node*>(id & ~SONG_ROW) : nullptr;
}

// Settled rows plus the old ones not yet compared: with 2 in `rows`, 5 in `pending` and `next` at
// 3, the view is told 4. Outside showRows `pending` is empty and `next` is 0, so this is just the
// size of `rows`.
int rowCountOf(const Node& folder) {
  return static_cast<int>(folder.rows.size() + folder.pending.size() - folder.next);
}

// The place in the folder's songs of a row, also while a rebuild runs.
int placeOf(const Node& folder, int row) {
  // Rows past the settled ones continue in `pending`: with 2 settled rows and `next` at 3, row 2
  // reads pending[3]. The row must be below rowCountOf; callers check that.
  const auto r = static_cast<size_t>(row);
  return r < folder.rows.size() ? folder.rows[r] : folder.pending[folder.next + r - folder.rows.size()];
}

}  // namespace

SidebarModel::SidebarModel(QObject* parent)
    : QAbstractItemModel(parent),
      allSongs_(makeNode(QStringLiteral("All Songs"), Kind::FOLDER, QStringLiteral("all"))),
      libraryGroup_(makeNode(QStringLiteral("Library"), Kind::GROUP, QStringLiteral("library"))),
      playlistsGroup_(makeNode(QStringLiteral("Playlists"), Kind::GROUP, QStringLiteral("playlists"))),
      roots_{libraryGroup_, playlistsGroup_} {
  // No signals are needed, as no view can be attached yet. The two groups keep a null parent,
  // which childrenOf reads as the top level.
  setChildren(*libraryGroup_, {allSongs_});
}

SidebarModel::~SidebarModel() = default;

// The link back to the parent is a plain pointer, since the parent already shares ownership of its
// children and a shared pointer back would make a cycle. Callers that change a tree in view must
// wrap this in begin and end calls.
void SidebarModel::setChildren(Node& node, std::vector<std::shared_ptr<Node>> children) {
  for (const auto& child : children) child->parent = &node;
  node.children = std::move(children);
}

void SidebarModel::rebuild(const SongList& songs, const PlaylistContents& playlists, const QString& query) {
  // The comparison is with the list as it was given, because the folder itself holds the sorted
  // one.
  if (!library::sameSongs(songs, songs_)) {
    songs_ = songs;
    setSongs(*allSongs_, byTitle(songs), query, true);
  } else {
    // With the same songs only the query can matter, so the sort and the search texts are kept.
    showRows(*allSongs_, allSongs_->search.matches(query));
  }
  setPlaylists(playlists, query);
  emit rebuilt();
}

void SidebarModel::setSongs(Node& folder, const SongList& songs, const QString& query, bool inTree) {
  // The old rows are places in the old list, so they must go before `songs` is replaced: place 7
  // would lie outside a new list of 3 songs. An empty folder is skipped, as its last row would be
  // -1.
  if (inTree && !folder.rows.empty()) {
    beginRemoveRows(indexOf(&folder), 0, static_cast<int>(folder.rows.size()) - 1);
    folder.rows.clear();
    endRemoveRows();
  }
  folder.rows.clear();
  folder.songs = songs;
  folder.search.reset(folder.songs);
  if (inTree) {
    // The rows are empty by now, so whatever matches is announced as one inserted run.
    showRows(folder, folder.search.matches(query));
  } else {
    folder.rows = folder.search.matches(query);
  }
}

// Merges two ascending lists. From {0, 2, 5} to {0, 3, 5}: 0 stays, 2 is removed at row 1, 3 is
// inserted at row 1, and 5 stays as row 2. Rows that stay are never announced, so the view can
// keep its selection on them.
void SidebarModel::showRows(Node& folder, std::vector<int> wanted) {
  if (wanted == folder.rows) return;
  const QModelIndex parent = indexOf(&folder);
  // The rows shown so far are compared with the wanted ones from the top: `rows` grows
  // with what is settled, `pending` from `next` holds what is left of the old rows.
  folder.pending = std::move(folder.rows);
  folder.next = 0;
  folder.rows.clear();
  folder.rows.reserve(wanted.size());
  std::vector<int>& old = folder.pending;
  size_t want = 0;
  while (folder.next < old.size() || want < wanted.size()) {
    const bool oldLeft = folder.next < old.size(), wantLeft = want < wanted.size();
    if (oldLeft && wantLeft && old[folder.next] == wanted[want]) {
      // The row moves from `pending` to `rows`; both the count and its row number stay the same,
      // so there is nothing to tell.
      folder.rows.push_back(wanted[want++]);
      ++folder.next;
      continue;
    }
    const int row = static_cast<int>(folder.rows.size());
    if (oldLeft && (!wantLeft || old[folder.next] < wanted[want])) {
      // Takes the whole run of old places below the next wanted one, so that neighbours go in a
      // single removal.
      size_t end = folder.next;
      while (end < old.size() && (!wantLeft || old[end] < wanted[want])) ++end;
      beginRemoveRows(parent, row, row + static_cast<int>(end - folder.next) - 1);
      // Moving `next` is what drops the rows from rowCountOf, so it has to happen between the
      // begin and end calls.
      folder.next = end;
      endRemoveRows();
    } else {
      size_t end = want;
      while (end < wanted.size() && (!oldLeft || wanted[end] < old[folder.next])) ++end;
      beginInsertRows(parent, row, row + static_cast<int>(end - want) - 1);
      folder.rows.insert(folder.rows.end(), wanted.begin() + static_cast<std::ptrdiff_t>(want),
                         wanted.begin() + static_cast<std::ptrdiff_t>(end));
      want = end;
      endInsertRows();
    }
  }
  folder.pending.clear();
  folder.next = 0;
}

void SidebarModel::setPlaylists(const PlaylistContents& playlists, const QString& query) {
  // A forgotten folder that is still in the tree stays alive through the group's `children` until
  // these are cleared below.
  std::erase_if(playlistNodes_, [&](const auto& entry) {
    return std::none_of(playlists.begin(), playlists.end(),
                        [&](const auto& p) { return p.first.id == entry.first; });
  });
  std::vector<std::shared_ptr<Node>> folders;
  for (const auto& [playlist, members] : playlists) {
    // A new id gets a null entry, filled just below; a known id gives its old node, so a renamed
    // playlist keeps its folder.
    std::shared_ptr<Node>& folder = playlistNodes_[playlist.id];
    if (!folder) {
      folder = makeNode({}, Kind::FOLDER, QStringLiteral("playlist:") + QString::fromStdString(playlist.id));
    }
    folders.push_back(folder);
  }
  // A changed list of folders is taken out of the tree, brought up to date and put back
  // whole; an unchanged one is changed in place.
  const bool sameFolders = folders == playlistsGroup_->children;
  const QModelIndex group = indexOf(playlistsGroup_.get());
  if (!sameFolders && !playlistsGroup_->children.empty()) {
    beginRemoveRows(group, 0, static_cast<int>(playlistsGroup_->children.size()) - 1);
    // Folders that are still listed survive this, as playlistNodes_ holds them too.
    playlistsGroup_->children.clear();
    endRemoveRows();
  }
  for (size_t i = 0; i < folders.size(); ++i) {
    Node& folder = *folders[i];
    const auto& [playlist, members] = playlists[i];
    const QString name = QString::fromStdString(playlist.name);
    // A new folder starts with an empty title and gets its name here. Outside the tree it has no
    // index to report a change for.
    if (folder.title != name) {
      folder.title = name;
      if (sameFolders) emit dataChanged(indexOf(&folder), indexOf(&folder));
    }
    if (!library::sameSongs(members, folder.songs)) {
      setSongs(folder, members, query, sameFolders);
    } else if (sameFolders) {
      showRows(folder, folder.search.matches(query));
    } else {
      // Set without signals: these rows reach the view with the folder itself.
      folder.rows = folder.search.matches(query);
    }
  }
  if (!sameFolders && !folders.empty()) {
    // The count is read before the list is moved away in the next step.
    beginInsertRows(group, 0, static_cast<int>(folders.size()) - 1);
    setChildren(*playlistsGroup_, std::move(folders));
    endInsertRows();
  }
}

std::vector<Node*> SidebarModel::containers() const {
  std::vector<Node*> out = {libraryGroup_.get(), allSongs_.get(), playlistsGroup_.get()};
  for (const auto& folder : playlistsGroup_->children) out.push_back(folder.get());
  return out;
}

// Null stands for the invisible root, so an invalid index, for which nodeAt gives null, leads to
// the two groups.
const std::vector<std::shared_ptr<Node>>& SidebarModel::childrenOf(const Node* node) const {
  return node ? node->children : roots_;
}

Node* SidebarModel::nodeAt(const QModelIndex& index) {
  return index.isValid() && !(index.internalId() & SONG_ROW) ? static_cast<Node*>(index.internalPointer())
                                                             : nullptr;
}

SongPtr SidebarModel::songAt(const QModelIndex& index) {
  const Node* folder = folderOfSongRow(index);
  // An index kept from before a rebuild may lie past the end by now; it gives null.
  if (!folder || index.row() >= rowCountOf(*folder)) return nullptr;
  return folder->songs[static_cast<size_t>(placeOf(*folder, index.row()))];
}

// Finds the row by searching the siblings, so a folder taken out of the tree gives an invalid
// index.
QModelIndex SidebarModel::indexOf(const Node* node) const {
  if (!node) return {};
  const auto& siblings = childrenOf(node->parent);
  for (std::size_t row = 0; row < siblings.size(); ++row) {
    if (siblings[row].get() == node) {
      return createIndex(static_cast<int>(row), 0, const_cast<Node*>(node));
    }
  }
  return {};
}

QModelIndex SidebarModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0 || folderOfSongRow(parent)) return {};
  const Node* node = nodeAt(parent);
  if (node && node->kind == Kind::FOLDER) {
    if (row >= rowCountOf(*node)) return {};
    // The id names the folder and the row number the song: a folder at 0x1000 gives 0x1001, and
    // clearing the lowest bit gives the address back.
    return createIndex(row, 0, reinterpret_cast<quintptr>(node) | SONG_ROW);
  }
  const auto& children = childrenOf(node);
  if (row >= static_cast<int>(children.size())) return {};
  return createIndex(row, 0, children[static_cast<std::size_t>(row)].get());
}

QModelIndex SidebarModel::parent(const QModelIndex& child) const {
  if (const Node* folder = folderOfSongRow(child)) return indexOf(folder);
  const Node* node = nodeAt(child);
  return node ? indexOf(node->parent) : QModelIndex();
}

int SidebarModel::rowCount(const QModelIndex& parent) const {
  if (parent.column() > 0 || folderOfSongRow(parent)) return 0;
  const Node* node = nodeAt(parent);
  if (node && node->kind == Kind::FOLDER) return rowCountOf(*node);
  return static_cast<int>(childrenOf(node).size());
}

int SidebarModel::columnCount(const QModelIndex&) const { return 1; }

bool SidebarModel::hasChildren(const QModelIndex& parent) const {
  // An empty group or folder can still be opened.
  return !folderOfSongRow(parent);
}

QVariant SidebarModel::data(const QModelIndex& index, int role) const {
  if (const SongPtr song = songAt(index)) {
    return role == Qt::DisplayRole ? QVariant(QString::fromStdString(core::text::shownField(song->title))) : QVariant();
  }
  const Node* node = nodeAt(index);
  if (!node) return {};
  const bool group = node->kind == Kind::GROUP;
  switch (role) {
    case Qt::DisplayRole:
      // Only the shown text is in capitals; the node's title stays as it is.
      return group ? node->title.toUpper() : node->title;
    case Qt::FontRole:
      if (group) {
        QFont font = QGuiApplication::font();
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * 0.85);
        return font;
      }
      return {};
    case Qt::ForegroundRole:
      if (group) {
        QColor muted = QGuiApplication::palette().color(QPalette::WindowText);
        muted.setAlphaF(0.55f);
        return muted;
      }
      return {};
    default:
      return {};
  }
}

Qt::ItemFlags SidebarModel::flags(const QModelIndex& index) const {
  // Only songs can be chosen.
  if (folderOfSongRow(index)) return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  // Groups and folders are enabled without being selectable, so they can be opened but not chosen.
  return nodeAt(index) ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

}  // namespace pindrake::app::native
