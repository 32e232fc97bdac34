/*
 * Keeps the rows behind two QML lists, songs and playlists, in step with whole new lists handed to
 * their setters. Each setter passes its key and equality test to one shared sync routine, which
 * edits the row vector in place and tells the views of each step, then signals a count change if
 * the size differs. The data and lookup methods read that same vector, so adding, removing or
 * moving rows must stay between the matching Qt begin and end calls.
 */
#include "app/library/library_list_models.h"

#include "app/library/internal/link_hash.h"
#include "core/chart/text.h"

#include <unordered_map>

namespace pindrake::app::library {
namespace {

// Beyond this many moves a new list is applied as a reset: moves cost a scan each.
constexpr int MAX_MOVES = 64;

}  // namespace

// Keys must be unique within each list, since a key found in both is taken to name one row in
// each. With rows A B C D and next D A X C, B is removed, D moves to the front, A matches, X is
// inserted and C matches.
template <class T, class Key, class Same>
void KeyedListModel::syncRows(std::vector<T>& rows, const std::vector<T>& next, Key key, Same same) {
  KeyedListModel* m = this;
  KeyedListModel* model = this;
  std::unordered_map<std::string_view, size_t, internal::LinkHash> nextIndex;
  nextIndex.reserve(next.size());
  for (size_t i = 0; i < next.size(); ++i) nextIndex.emplace(key(next[i]), i);

  // Removals, in runs from the end.
  for (size_t end = rows.size(); end > 0;) {
    // Working backwards keeps the lower indexes valid after each erase.
    if (nextIndex.count(key(rows[end - 1]))) {
      --end;
      continue;
    }
    size_t begin = end - 1;
    while (begin > 0 && !nextIndex.count(key(rows[begin - 1]))) --begin;
    m->beginRemoveRows({}, static_cast<int>(begin), static_cast<int>(end - 1));
    rows.erase(rows.begin() + static_cast<ptrdiff_t>(begin), rows.begin() + static_cast<ptrdiff_t>(end));
    m->endRemoveRows();
    end = begin;
  }

  std::vector<bool> present(next.size(), false);
  // After the removals each remaining key is in the map, so at() finds it.
  for (const T& r : rows) present[nextIndex.at(key(r))] = true;

  int moves = 0;
  // At the start of each pass the rows before i already equal those of next.
  for (size_t i = 0; i < next.size(); ++i) {
    const std::string_view k = key(next[i]);
    if (i < rows.size() && key(rows[i]) == k) {
      if (!same(rows[i], next[i])) {
        rows[i] = next[i];
        const QModelIndex at = model->index(static_cast<int>(i));
        emit model->dataChanged(at, at);
      }
      continue;
    }
    if (present[i]) {
      // Rows are only pulled forward, so sending the first of 100 rows to the end would take 99
      // moves; the 65th move resets instead.
      if (++moves > MAX_MOVES) {
        m->beginResetModel();
        rows = next;
        m->endResetModel();
        return;
      }
      // Positions before i are settled, so the row with this key lies further on and the scan
      // needs no end check.
      size_t j = i + 1;
      while (key(rows[j]) != k) ++j;
      m->beginMoveRows({}, static_cast<int>(j), static_cast<int>(j), {}, static_cast<int>(i));
      T moved = std::move(rows[j]);
      rows.erase(rows.begin() + static_cast<ptrdiff_t>(j));
      rows.insert(rows.begin() + static_cast<ptrdiff_t>(i), std::move(moved));
      m->endMoveRows();
      if (!same(rows[i], next[i])) {
        rows[i] = next[i];
        const QModelIndex at = model->index(static_cast<int>(i));
        emit model->dataChanged(at, at);
      }
      continue;
    }
    size_t last = i;
    while (last + 1 < next.size() && !present[last + 1]) ++last;
    m->beginInsertRows({}, static_cast<int>(i), static_cast<int>(last));
    rows.insert(rows.begin() + static_cast<ptrdiff_t>(i), next.begin() + static_cast<ptrdiff_t>(i),
                next.begin() + static_cast<ptrdiff_t>(last + 1));
    m->endInsertRows();
    // The loop's own increment then resumes just past the inserted run.
    i = last;
  }
}

QString songDescription(const SongRow& meta) {
  QStringList parts;
  if (meta.composer) parts << QString::fromStdString(core::text::shownField(*meta.composer));
  if (meta.style) parts << QString::fromStdString(core::text::shownField(*meta.style));
  // The key is added unconditionally, so a song without composer or style shows it alone, with no
  // separator.
  parts << QString::fromStdString(core::text::shownField(meta.key));
  return parts.join(QStringLiteral(" \u00B7 "));
}

void SongListModel::setSongs(const SongList& songs) {
  const int before = count();
  // Comparing pointers first skips the field comparison for a shared song. An equal song behind a
  // new pointer leaves the old pointer in place.
  syncRows(
      rows_, songs, [](const SongPtr& c) { return std::string_view(c->url); },
      [](const SongPtr& a, const SongPtr& b) { return a == b || *a == *b; });
  if (count() != before) emit countChanged();
}

int SongListModel::rowCount(const QModelIndex& parent) const {
  // The list is flat: a valid parent is a row, and rows have no children.
  return parent.isValid() ? 0 : count();
}

QVariant SongListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return {};
  const SongRow& c = *rows_[static_cast<size_t>(index.row())];
  switch (role) {
    case TITLE: return QString::fromStdString(core::text::shownField(c.title));
    case DESCRIPTION: return songDescription(c);
    case URL: return QString::fromStdString(c.url);
    default: return {};
  }
}

QHash<int, QByteArray> SongListModel::roleNames() const {
  return {{TITLE, "title"}, {DESCRIPTION, "description"}, {URL, "url"}};
}

void PlaylistListModel::setPlaylists(const std::vector<Playlist>& playlists) {
  const int before = count();
  syncRows(
      rows_, playlists, [](const Playlist& p) { return std::string_view(p.id); },
      [](const Playlist& a, const Playlist& b) { return a == b; });
  if (count() != before) emit countChanged();
}

// The result points into the row vector, so don't keep it across a call to setPlaylists.
const Playlist* PlaylistListModel::find(const QString& id) const {
  const std::string key = id.toStdString();
  for (const Playlist& p : rows_) {
    if (p.id == key) return &p;
  }
  return nullptr;
}

int PlaylistListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : count();
}

QVariant PlaylistListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return {};
  const Playlist& p = rows_[static_cast<size_t>(index.row())];
  switch (role) {
    case PLAYLIST_ID: return QString::fromStdString(p.id);
    case NAME: return QString::fromStdString(p.name);
    default: return {};
  }
}

QHash<int, QByteArray> PlaylistListModel::roleNames() const {
  // QML reserves the word id, so the role needs another name.
  return {{PLAYLIST_ID, "playlistId"}, {NAME, "name"}};
}

}  // namespace pindrake::app::library
