// The rows the library dialog shows, as list models for QML: songs (title, description,
// link) and playlists (id, name). A new list is applied as removals, moves and
// insertions keyed by link or id, so rows keep their place, state and scroll position
// when a list is filtered, reordered or grows.
//
//   songs.setCharts(filterSongs(all, text));  // QML's ListView follows row by row
#pragma once

#include <QtCore/QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <string_view>
#include <vector>

#include "app/library/library_store.h"

namespace pindrake::app::library {

// The description line of a song: composer, style and key, those present, joined by
// " · ".
QString songDescription(const SongRow& meta);

// A list model whose rows follow a new list step by step (see syncRows).
class KeyedListModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

 protected:
  // Turns `rows` into `next` through removals, moves and insertions keyed by `key`,
  // telling the views each step; a row whose key stays but whose value changed is
  // reported as changed data.
  template <class T, class Key, class Same>
  void syncRows(std::vector<T>& rows, const std::vector<T>& next, Key key, Same same);
};

class SongListModel : public KeyedListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the library dialog")
  Q_PROPERTY(int count READ count NOTIFY countChanged)
 public:
  enum Role { TITLE = Qt::UserRole + 1, DESCRIPTION, URL };

  explicit SongListModel(QObject* parent = nullptr) : KeyedListModel(parent) {}

  void setSongs(const SongList& songs);
  const SongList& songs() const { return rows_; }
  int count() const { return static_cast<int>(rows_.size()); }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 signals:
  void countChanged();

 private:
  SongList rows_;
};

class PlaylistListModel : public KeyedListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the library dialog")
  Q_PROPERTY(int count READ count NOTIFY countChanged)
 public:
  enum Role { PLAYLIST_ID = Qt::UserRole + 1, NAME };

  explicit PlaylistListModel(QObject* parent = nullptr) : KeyedListModel(parent) {}

  void setPlaylists(const std::vector<Playlist>& playlists);
  const std::vector<Playlist>& playlists() const { return rows_; }
  int count() const { return static_cast<int>(rows_.size()); }
  // The playlist of an id, or null.
  const Playlist* find(const QString& id) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 signals:
  void countChanged();

 private:
  std::vector<Playlist> rows_;
};

}  // namespace pindrake::app::library
