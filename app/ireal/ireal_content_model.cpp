/*
 * Turns a loaded song library into what a QML browser shows and does: a filtered song list, a
 * playlist choice, a search, opening a chart and starting an import. A new query or playlist leads
 * to refilter, which computes the passing indexes and hands them to the list model, so rows are
 * positions in library_->songs and no song is copied. The library is shared and const, which keeps
 * those indexes valid. Imports go through a gate that outlasts a change of playlist, so it still
 * counts a task the content model has already replaced.
 */
#include "app/ireal/ireal_content_model.h"

#include <memory>
#include <utility>

#include "app/library/song_search.h"
#include "core/chart/text.h"

namespace pindrake::app::ireal {

// The key is always added, so a song without a composer, in style "Swing" and key "C", gives
// "Swing · C".
QString songDetails(const core::IRealSongEntry& song) {
  QStringList parts;
  if (song.composer) parts << QString::fromStdString(core::text::shownField(*song.composer));
  if (song.style) parts << QString::fromStdString(core::text::shownField(*song.style));
  parts << QString::fromStdString(song.key);
  return parts.join(QStringLiteral(" \u00B7 "));
}

QString songCountText(qsizetype count) {
  return QString::number(count) + (count == 1 ? QStringLiteral(" song") : QStringLiteral(" songs"));
}

// `titles` and `composers` are read at the song's own index, so both must have one entry per song
// in library order.
std::vector<int> visibleSongs(const core::IRealLibrary& library, const std::vector<QString>& titles,
                              const std::vector<std::optional<QString>>& composers,
                              const std::optional<std::string>& playlistId, const QString& query) {
  const bool search = !library::isBlank(query);
  std::vector<int> rows;
  for (size_t i = 0; i < library.songs.size(); ++i) {
    if (playlistId && library.songs[i].playlistId != playlistId) continue;
    if (search && !library::containsIgnoringCase(titles[i], query) &&
        !(composers[i] && library::containsIgnoringCase(*composers[i], query))) {
      continue;
    }
    rows.push_back(static_cast<int>(i));
  }
  return rows;
}

bool ImportGate::run(ImportTask& task, library::LibraryStore* store,
                     std::shared_ptr<const core::IRealLibrary> library,
                     std::optional<std::string> onlyPlaylistId) {
  if (busy() || !store || task.running()) return false;
  // Counting and connecting come before start, so a task that ends inside start is still released.
  ++running_;
  emit busyChanged();
  // Released once: when the import ends, or when its task goes away while it
  // runs. Both connections go then, so a task run again holds only its own.
  auto links = std::make_shared<std::pair<QMetaObject::Connection, QMetaObject::Connection>>();
  // The lambda is copied into both connections before either handle exists, so it reaches them
  // through the shared pair. Disconnecting the first handle succeeds only once, which keeps
  // running_ from dropping twice.
  auto release = [this, links] {
    if (!disconnect(links->first)) return;
    disconnect(links->second);
    --running_;
    emit busyChanged();
  };
  links->first = connect(&task, &ImportTask::ended, this, release);
  links->second = connect(&task, &QObject::destroyed, this, release);
  task.start(*store, std::move(library), std::move(onlyPlaylistId));
  return true;
}

// The library is borrowed and must outlive its use here. It changes together with the rows inside
// one reset, so a view can't pair old indexes with a new library.
void IRealSongListModel::setRows(const core::IRealLibrary* library, std::vector<int> rows) {
  beginResetModel();
  library_ = library;
  rows_ = std::move(rows);
  endResetModel();
}

int IRealSongListModel::rowCount(const QModelIndex& parent) const {
  // The list is flat: a valid parent is a row, and rows have no children.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant IRealSongListModel::data(const QModelIndex& index, int role) const {
  if (!library_ || !index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
  const core::IRealSongEntry& song =
      library_->songs[static_cast<size_t>(rows_[static_cast<size_t>(index.row())])];
  switch (role) {
    case SONG_ID:
      return QString::fromStdString(song.id);
    case TITLE:
      return QString::fromStdString(core::text::shownField(song.title));
    case DETAILS:
      return songDetails(song);
    default:
      return {};
  }
}

QHash<int, QByteArray> IRealSongListModel::roleNames() const {
  return {{SONG_ID, "songId"}, {TITLE, "title"}, {DETAILS, "details"}};
}

// The library must not be null. The UTF-16 texts are made here once, so a keystroke in the search
// converts no strings, and refilter comes last because it reads them.
IRealContentModel::IRealContentModel(std::shared_ptr<const core::IRealLibrary> library,
                                     library::LibraryStore* store, ImportGate* gate, QObject* parent)
    : QObject(parent),
      library_(std::move(library)),
      store_(store),
      gate_(gate),
      songs_(new IRealSongListModel(this)),
      importTask_(new ImportTask(this)) {
  titles_.reserve(library_->songs.size());
  composers_.reserve(library_->songs.size());
  for (const core::IRealSongEntry& s : library_->songs) {
    titles_.push_back(QString::fromStdString(s.title));
    composers_.push_back(s.composer ? std::optional(QString::fromStdString(*s.composer)) : std::nullopt);
  }
  // importEnabled depends on the gate too, so its changes are passed on.
  if (gate_) connect(gate_, &ImportGate::busyChanged, this, &IRealContentModel::importEnabledChanged);
  refilter();
}

IRealContentModel::~IRealContentModel() = default;

// An import already started was given the earlier store; the new one serves later imports.
void IRealContentModel::setStore(library::LibraryStore* store) {
  if (store == store_) return;
  store_ = store;
  emit importEnabledChanged();
}

void IRealContentModel::setQuery(const QString& query) {
  if (query == query_) return;
  query_ = query;
  emit queryChanged();
  refilter();
}

void IRealContentModel::setMenuOpen(bool open) {
  if (open == menuOpen_) return;
  menuOpen_ = open;
  emit menuOpenChanged();
}

QString IRealContentModel::selectedName() const {
  if (selected_) {
    for (const core::IRealPlaylistEntry& p : library_->playlists) {
      if (p.id == *selected_) return QString::fromStdString(p.name);
    }
  }
  // Also reached when no playlist has the selected id.
  return QStringLiteral("All songs");
}

QStringList IRealContentModel::playlistNames() const {
  QStringList names;
  for (const core::IRealPlaylistEntry& p : library_->playlists) names << QString::fromStdString(p.name);
  return names;
}

void IRealContentModel::choosePlaylist(int index) {
  std::optional<std::string> next;
  // An index outside the list, such as -1, leaves `next` empty, which means all songs.
  if (index >= 0 && index < static_cast<int>(library_->playlists.size())) {
    next = library_->playlists[static_cast<size_t>(index)].id;
  }
  // Before the comparison, so picking the current playlist again still closes the menu.
  setMenuOpen(false);
  if (next == selected_) return;
  selected_ = std::move(next);
  // Each choice starts with a fresh button; an import still running goes on
  // unseen.
  ImportTask* old = importTask_;
  // Deletion is deferred either way, so the old task still exists while selectionChanged leads
  // bindings to the new one. A running task stays a child of this object and keeps the gate busy
  // until it ends.
  if (old->running()) {
    connect(old, &ImportTask::ended, old, &QObject::deleteLater);
  } else {
    old->deleteLater();
  }
  importTask_ = new ImportTask(this);
  emit selectionChanged();
  emit importEnabledChanged();
  refilter();
}

void IRealContentModel::open(int row) {
  const std::vector<int>& rows = songs_->rows();
  // `row` counts visible songs: under a search, row 0 is the first match, not the library's first
  // song.
  if (row < 0 || row >= static_cast<int>(rows.size())) return;
  std::optional<core::IRealChart> chart =
      library_->songs[static_cast<size_t>(rows[static_cast<size_t>(row)])].toChart();
  if (!chart) return;
  emit opened(std::make_shared<const core::IRealChart>(std::move(*chart)));
}

void IRealContentModel::importPlaylist() {
  // Without a choice, selected_ would be empty, which elsewhere means no playlist filter, so
  // nothing is started. The gate itself turns down a null store.
  if (!selected_ || !gate_) return;
  gate_->run(*importTask_, store_, library_, selected_);
}

void IRealContentModel::refilter() {
  songs_->setRows(library_.get(), visibleSongs(*library_, titles_, composers_, selected_, query_));
  // Sent after the rows are replaced, because countText reads their number.
  emit visibleChanged();
}

}  // namespace pindrake::app::ireal
