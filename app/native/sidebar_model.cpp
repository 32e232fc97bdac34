#include "app/native/sidebar_model.h"

#include <QtGui/QFont>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>

#include <algorithm>

#include "core/chart/text.h"

namespace pindrake::app {

using library::SongList;
using library::SongPtr;

namespace {

std::shared_ptr<SidebarModel::Node> makeNode(QString title, SidebarModel::Kind kind, QString key = {},
                                             SongPtr song = nullptr) {
  auto node = std::make_shared<SidebarModel::Node>();
  node->title = std::move(title);
  node->kind = kind;
  node->key = std::move(key);
  node->song = std::move(song);
  return node;
}

// The songs as song nodes, in order.
std::vector<std::shared_ptr<SidebarModel::Node>> songNodes(const SongList& songs) {
  std::vector<std::shared_ptr<SidebarModel::Node>> out;
  out.reserve(songs.size());
  for (const SongPtr& song : songs) {
    out.push_back(makeNode(QString::fromStdString(core::text::oneLine(song->title)),
                           SidebarModel::Kind::SONG, {}, song));
  }
  return out;
}

// By the lower-cased title, unit by unit, so an accented initial sorts after every
// plain Latin letter; equal keys keep the store's order.
SongList byTitle(const SongList& songs) {
  std::vector<std::pair<QString, SongPtr>> keyed;
  keyed.reserve(songs.size());
  for (const SongPtr& song : songs) {
    keyed.emplace_back(QString::fromStdString(song->title).toLower(), song);
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  SongList out;
  out.reserve(keyed.size());
  for (auto& [key, song] : keyed) out.push_back(std::move(song));
  return out;
}

}  // namespace

SidebarModel::SidebarModel(QObject* parent)
    : QAbstractItemModel(parent),
      allSongs_(makeNode(QStringLiteral("All Songs"), Kind::FOLDER, QStringLiteral("all"))),
      libraryGroup_(makeNode(QStringLiteral("Library"), Kind::GROUP, QStringLiteral("library"))),
      playlistsGroup_(makeNode(QStringLiteral("Playlists"), Kind::GROUP, QStringLiteral("playlists"))),
      roots_{libraryGroup_, playlistsGroup_} {
  setChildren(*libraryGroup_, {allSongs_});
}

SidebarModel::~SidebarModel() = default;

void SidebarModel::setChildren(Node& node, std::vector<std::shared_ptr<Node>> children) {
  for (const auto& child : children) child->parent = &node;
  node.children = std::move(children);
}

void SidebarModel::rebuild(const SongList& songs, const PlaylistContents& playlists, const QString& query) {
  if (!library::sameSongs(songs, songs_)) {
    songs_ = songs;
    sorted_ = byTitle(songs);
    search_.reset(sorted_);
  }
  beginResetModel();
  setChildren(*allSongs_, songNodes(search_.filter(sorted_, query)));

  std::erase_if(playlistNodes_, [&](const auto& entry) {
    return std::none_of(playlists.begin(), playlists.end(),
                        [&](const auto& p) { return p.first.id == entry.first; });
  });
  std::vector<std::shared_ptr<Node>> folders;
  for (const auto& [playlist, members] : playlists) {
    std::shared_ptr<Node>& folder = playlistNodes_[playlist.id];
    if (!folder) {
      folder = makeNode({}, Kind::FOLDER, QStringLiteral("playlist:") + QString::fromStdString(playlist.id));
    }
    folder->title = QString::fromStdString(playlist.name);
    setChildren(*folder, songNodes(library::filterSongs(members, query)));
    folders.push_back(folder);
  }
  setChildren(*playlistsGroup_, std::move(folders));
  endResetModel();
}

std::vector<SidebarModel::Node*> SidebarModel::containers() const {
  std::vector<Node*> out = {libraryGroup_.get(), allSongs_.get(), playlistsGroup_.get()};
  for (const auto& folder : playlistsGroup_->children) out.push_back(folder.get());
  return out;
}

const std::vector<std::shared_ptr<SidebarModel::Node>>& SidebarModel::childrenOf(const Node* node) const {
  return node ? node->children : roots_;
}

SidebarModel::Node* SidebarModel::nodeAt(const QModelIndex& index) {
  return index.isValid() ? static_cast<Node*>(index.internalPointer()) : nullptr;
}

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
  const auto& children = childrenOf(nodeAt(parent));
  if (column != 0 || row < 0 || row >= static_cast<int>(children.size())) return {};
  return createIndex(row, 0, children[static_cast<std::size_t>(row)].get());
}

QModelIndex SidebarModel::parent(const QModelIndex& child) const {
  const Node* node = nodeAt(child);
  return node ? indexOf(node->parent) : QModelIndex();
}

int SidebarModel::rowCount(const QModelIndex& parent) const {
  if (parent.column() > 0) return 0;
  return static_cast<int>(childrenOf(nodeAt(parent)).size());
}

int SidebarModel::columnCount(const QModelIndex&) const { return 1; }

bool SidebarModel::hasChildren(const QModelIndex& parent) const {
  // An empty group or folder can still be opened.
  const Node* node = nodeAt(parent);
  return !node || node->kind != Kind::SONG;
}

QVariant SidebarModel::data(const QModelIndex& index, int role) const {
  const Node* node = nodeAt(index);
  if (!node) return {};
  const bool group = node->kind == Kind::GROUP;
  switch (role) {
    case Qt::DisplayRole:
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
  const Node* node = nodeAt(index);
  if (!node) return Qt::NoItemFlags;
  // Only songs can be chosen.
  return node->kind == Kind::SONG ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled;
}

}  // namespace pindrake::app
