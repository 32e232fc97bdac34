// The state behind the iReal Pro library's content: the chosen playlist ("All
// songs" or one of iReal Pro's), the search over titles and composers, the
// playlist menu, the visible songs with their count line, opening a song and
// importing the chosen playlist.
//
//   IRealContentModel content(library, store, &gate);
//   content.setQuery(u"bill"_s);  content.songs()->rowCount();  // the songs
//   that match
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QtCore/QAbstractListModel>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ireal/import_state.h"
#include "app/library/library_store.h"
#include "core/chart/model.h"

namespace pindrake::app::ireal {

// The composer, style and key of a song, those present, joined with " · ".
QString songDetails(const core::IRealSongEntry& song);

// "0 songs", "1 song", "1500 songs": the count line, without digit groups.
QString songCountText(qsizetype count);

// The songs of `library` that pass the playlist filter (none: every song) and
// the search (blank: every song; else the title or the composer holds the query
// as typed, letter case ignored unit by unit), as indexes in library order.
// `titles` and `composers` are the songs' texts in UTF-16, made once per
// library.
std::vector<int> visibleSongs(const core::IRealLibrary& library, const std::vector<QString>& titles,
                              const std::vector<std::optional<QString>>& composers,
                              const std::optional<std::string>& playlistId, const QString& query);

// Counts the imports under way, so that only one runs at a time.
class ImportGate : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the iReal Pro browser")
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
 public:
  using QObject::QObject;
  bool busy() const { return running_ > 0; }
  // Starts the task's import when no other runs; returns whether it started.
  bool run(ImportTask& task, library::LibraryStore* store, std::shared_ptr<const core::IRealLibrary> library,
           std::optional<std::string> onlyPlaylistId);

 signals:
  void busyChanged();

 private:
  int running_ = 0;
};

// The visible songs as rows for QML: id, title and details.
class IRealSongListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the iReal Pro browser")
 public:
  enum Role { SONG_ID = Qt::UserRole + 1, TITLE, DETAILS };
  using QAbstractListModel::QAbstractListModel;

  void setRows(const core::IRealLibrary* library, std::vector<int> rows);
  const std::vector<int>& rows() const { return rows_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 private:
  const core::IRealLibrary* library_ = nullptr;
  std::vector<int> rows_;
};

class IRealContentModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the iReal Pro browser")
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
  Q_PROPERTY(bool menuOpen READ menuOpen WRITE setMenuOpen NOTIFY menuOpenChanged)
  Q_PROPERTY(QString selectedName READ selectedName NOTIFY selectionChanged)
  Q_PROPERTY(bool playlistChosen READ playlistChosen NOTIFY selectionChanged)
  Q_PROPERTY(QStringList playlistNames READ playlistNames CONSTANT)
  Q_PROPERTY(pindrake::app::ireal::IRealSongListModel* songs READ songs CONSTANT)
  Q_PROPERTY(QString countText READ countText NOTIFY visibleChanged)
  Q_PROPERTY(pindrake::app::ireal::ImportTask* importTask READ importTask NOTIFY selectionChanged)
  // Busy while any import of the dialog runs: one import at a time.
  Q_PROPERTY(pindrake::app::ireal::ImportGate* gate READ gate CONSTANT)
  // Whether "Import this playlist" may be clicked: a playlist chosen, a store to
  // import into and no import running.
  Q_PROPERTY(bool importEnabled READ importEnabled NOTIFY importEnabledChanged)

 public:
  IRealContentModel(std::shared_ptr<const core::IRealLibrary> library, library::LibraryStore* store,
                    ImportGate* gate, QObject* parent = nullptr);
  ~IRealContentModel() override;

  const QString& query() const { return query_; }
  void setQuery(const QString& query);
  bool menuOpen() const { return menuOpen_; }
  void setMenuOpen(bool open);
  const std::optional<std::string>& selectedPlaylistId() const { return selected_; }
  QString selectedName() const;
  bool playlistChosen() const { return selected_.has_value(); }
  QStringList playlistNames() const;
  IRealSongListModel* songs() const { return songs_; }
  QString countText() const { return songCountText(static_cast<qsizetype>(songs_->rows().size())); }
  ImportTask* importTask() const { return importTask_; }
  ImportGate* gate() const { return gate_; }
  bool importEnabled() const { return selected_ && store_ && gate_ && !gate_->busy(); }
  // The store the imports go into; null: none can run.
  void setStore(library::LibraryStore* store);

  // -1 for "All songs", else the index of the playlist in the menu; closes the
  // menu.
  Q_INVOKABLE void choosePlaylist(int index);
  // Opens the song of a visible row when it converts to a chart; else nothing
  // happens.
  Q_INVOKABLE void open(int row);
  // Imports the chosen playlist, when one is chosen and no other import runs.
  Q_INVOKABLE void importPlaylist();

 signals:
  void queryChanged();
  void menuOpenChanged();
  void selectionChanged();
  void visibleChanged();
  void importEnabledChanged();
  void opened(pindrake::app::library::ChartPtr chart);

 private:
  void refilter();

  std::shared_ptr<const core::IRealLibrary> library_;
  QPointer<library::LibraryStore> store_;
  QPointer<ImportGate> gate_;
  std::vector<QString> titles_;
  std::vector<std::optional<QString>> composers_;
  QString query_;
  std::optional<std::string> selected_;
  bool menuOpen_ = false;
  IRealSongListModel* songs_;
  ImportTask* importTask_;
};

}  // namespace pindrake::app::ireal
