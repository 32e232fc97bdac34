/*
 * Turns row actions in the song pane into store tasks and keeps the state the pane shows. Each row
 * action first passes through actionable(), which yields the song only for a valid row of a list
 * that is not stale. Moves and removals also need a selected playlist, since they change its
 * contents and not the library. The dialog calls update() to bring the highlight and the derived
 * texts up to date.
 */
#include "app/library/song_pane_model.h"

#include "app/library/library_dialog_model.h"

namespace pindrake::app::library {

SongPaneModel::SongPaneModel(LibraryDialogModel* dialog) : QObject(dialog), dialog_(dialog) {}

// Only exactly one takes the singular: "0 songs", "1 song", "2 songs".
QString SongPaneModel::countText() const {
  const int n = dialog_ ? dialog_->songs()->count() : 0;
  return QString::number(n) + (n == 1 ? QStringLiteral(" song") : QStringLiteral(" songs"));
}

// An empty selection id means all songs, so the text depends on whether a playlist is selected.
QString SongPaneModel::emptyText() const {
  return !dialog_ || dialog_->selectedPlaylistId().isEmpty() ? QStringLiteral("No songs yet")
                                                 : QStringLiteral("This playlist is empty");
}

bool SongPaneModel::stale() const { return dialog_ && dialog_->stale(); }

void SongPaneModel::update() {
  if (!dialog_) return;
  // Stays -1, meaning no highlight, when there is no current chart or its link is not among the
  // shown rows.
  int index = -1;
  const QString& current = dialog_->currentUrl();
  if (!current.isEmpty()) {
    const std::string url = current.toStdString();
    const SongList& rows = dialog_->songs()->songs();
    for (size_t i = 0; i < rows.size(); ++i) {
      if (rows[i]->url == url) {
        // The first row with the link wins if several share it.
        index = static_cast<int>(i);
        break;
      }
    }
  }
  currentIndex_ = index;
  // Emitted even when the index is unchanged, because the count, the empty text and the stale flag
  // share this signal and may have changed.
  emit rowsChanged();
}

// Rows of a list shown before the selection changed take no actions: they may not
// belong to the list the actions now address.
SongPtr SongPaneModel::actionable(int row) const {
  if (!dialog_) return nullptr;
  const SongList& rows = dialog_->songs()->songs();
  if (stale() || row < 0 || row >= static_cast<int>(rows.size())) return nullptr;
  return rows[static_cast<size_t>(row)];
}

void SongPaneModel::open(int row) {
  if (SongPtr chart = actionable(row)) dialog_->open(chart);
}

// Moves the row's song next to its shown neighbour in the whole playlist: just before
// (neighbour above) or just after (neighbour below) that song, even when the search
// hides songs between them or links that cannot be read lie between them.
void SongPaneModel::move(int row, int neighbour) {
  if (!dialog_) return;
  SongPtr song = actionable(row);
  SongPtr next = actionable(neighbour);
  LibraryStore* store = dialog_->store();
  // Either row may be missing: moveUp(0) asks for neighbour -1, and moveDown on the last of 3 rows
  // asks for row 3. Both end here without a task.
  if (!song || !next || !store || dialog_->selectedPlaylistId().isEmpty()) return;
  dialog_->scope().start(store->moveNextTo(dialog_->selectedPlaylistId().toStdString(), song->url, next->url));
}

void SongPaneModel::moveUp(int row) { move(row, row - 1); }
void SongPaneModel::moveDown(int row) { move(row, row + 1); }

// Takes the song out of the selected playlist only; confirmDelete is the one that removes it from
// the store.
void SongPaneModel::removeRow(int row) {
  if (!dialog_) return;
  SongPtr song = actionable(row);
  LibraryStore* store = dialog_->store();
  if (!song || !store || dialog_->selectedPlaylistId().isEmpty()) return;
  dialog_->scope().start(
      store->removeFromPlaylist(dialog_->selectedPlaylistId().toStdString(), song->url));
}

// The open menu is remembered by the song's link, not its row, so it stays with the song when rows
// shift.
void SongPaneModel::openMenu(int row) {
  if (SongPtr song = actionable(row)) setMenuSongUrl(QString::fromStdString(song->url));
}

void SongPaneModel::dismissMenu() { setMenuSongUrl(QString()); }

void SongPaneModel::pick(int row, int playlistIndex) {
  if (!dialog_) return;
  SongPtr song = actionable(row);
  const std::vector<Playlist>& playlists = dialog_->playlists()->playlists();
  LibraryStore* store = dialog_->store();
  // The index comes from the menu and is checked against the playlists as they are now, which may
  // be fewer than when the menu opened.
  if (song && store && playlistIndex >= 0 && playlistIndex < static_cast<int>(playlists.size())) {
    dialog_->scope().start(store->addToPlaylist(playlists[static_cast<size_t>(playlistIndex)].id, song->url));
  }
  // The menu closes whether or not a song was added.
  setMenuSongUrl(QString());
}

void SongPaneModel::askDelete(int row) {
  if (SongPtr song = actionable(row)) setConfirmDeleteUrl(QString::fromStdString(song->url));
}

void SongPaneModel::confirmDelete(int row) {
  if (!dialog_) return;
  SongPtr song = actionable(row);
  LibraryStore* store = dialog_->store();
  if (song && store) dialog_->scope().start(store->remove(song->url));
  // The question closes even when the row no longer takes actions and nothing is deleted.
  setConfirmDeleteUrl(QString());
}

void SongPaneModel::cancelDelete() { setConfirmDeleteUrl(QString()); }

void SongPaneModel::setMenuSongUrl(const QString& url) {
  if (menuSongUrl_ == url) return;
  menuSongUrl_ = url;
  emit menuSongUrlChanged();
}

void SongPaneModel::setConfirmDeleteUrl(const QString& url) {
  if (confirmDeleteUrl_ == url) return;
  confirmDeleteUrl_ = url;
  emit confirmDeleteUrlChanged();
}

}  // namespace pindrake::app::library
