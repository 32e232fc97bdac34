/*
 * Holds the sidebar's editing state and turns its clicks and keys into store tasks run in the
 * dialog's scope. Each setter emits its signal only on a real change, so bound QML fields do not
 * loop. The commit methods read the text and ids from the fields, so they start the task first and
 * clear the state after it. Without a dialog or a store no task is started.
 */
#include "app/library/playlist_sidebar_model.h"

#include "app/library/library_dialog_model.h"
#include "app/library/song_search.h"

namespace pindrake::app::library {

PlaylistSidebarModel::PlaylistSidebarModel(LibraryDialogModel* dialog)
    : QObject(dialog), dialog_(dialog) {}

void PlaylistSidebarModel::setRenameText(const QString& text) {
  if (renameText_ == text) return;
  renameText_ = text;
  emit renameTextChanged();
}

void PlaylistSidebarModel::setNewPlaylistName(const QString& text) {
  if (newPlaylistName_ == text) return;
  newPlaylistName_ = text;
  emit newPlaylistNameChanged();
}

void PlaylistSidebarModel::setRenamingId(const QString& id) {
  if (renamingId_ == id) return;
  renamingId_ = id;
  emit renamingIdChanged();
}

void PlaylistSidebarModel::setConfirmingDeleteId(const QString& id) {
  if (confirmingDeleteId_ == id) return;
  confirmingDeleteId_ = id;
  emit confirmingDeleteIdChanged();
}

void PlaylistSidebarModel::setCreating(bool creating) {
  if (creatingPlaylist_ == creating) return;
  creatingPlaylist_ = creating;
  emit creatingPlaylistChanged();
}

void PlaylistSidebarModel::clickRow(const QString& id) {
  if (dialog_) dialog_->selectPlaylist(id);
}

void PlaylistSidebarModel::startCreating() {
  setCreating(true);
  setNewPlaylistName(QString());
}

// Sends the trimmed name, so " Gigs " is created as "Gigs". Callers check for a blank name first.
void PlaylistSidebarModel::create() {
  if (!dialog_) return;
  LibraryStore* store = dialog_->store();
  if (!store) return;
  dialog_->scope().start(store->createPlaylist(newPlaylistName_.trimmed().toStdString()),
                         [dialog = dialog_](const Playlist& p) {
                           if (dialog) dialog->selectPlaylist(QString::fromStdString(p.id));
                         });
}

// A blank name leaves the field open and the key unused, whereas createByAdd closes the field in
// that case too.
bool PlaylistSidebarModel::createByReturn() {
  if (isBlank(newPlaylistName_)) return false;
  create();
  // The name was already copied into the task, so the field can be emptied now.
  setNewPlaylistName(QString());
  setCreating(false);
  return true;
}

void PlaylistSidebarModel::createByAdd() {
  if (!isBlank(newPlaylistName_)) create();
  setNewPlaylistName(QString());
  setCreating(false);
}

void PlaylistSidebarModel::startRename(const QString& id) {
  if (!dialog_) return;
  // The playlist may be gone from the list by now; the field then starts empty, and committing it
  // unchanged sends nothing.
  const Playlist* p = dialog_->playlists()->find(id);
  setRenamingId(id);
  setRenameText(p ? QString::fromStdString(p->name) : QString());
}

// The name sent is the field's text at the moment of the commit.
void PlaylistSidebarModel::rename() {
  if (!dialog_) return;
  LibraryStore* store = dialog_->store();
  if (!store) return;
  dialog_->scope().start(
      store->renamePlaylist(renamingId_.toStdString(), renameText_.trimmed().toStdString()));
}

bool PlaylistSidebarModel::renameByReturn() {
  if (isBlank(renameText_)) return false;
  rename();
  // Clearing the id ends the rename. It must follow rename(), which reads the id to know which
  // playlist to change.
  setRenamingId(QString());
  return true;
}

// A blank name acts as a cancel here: the field closes and the old name stays.
void PlaylistSidebarModel::renameByOk() {
  if (!isBlank(renameText_)) rename();
  setRenamingId(QString());
}

void PlaylistSidebarModel::askDelete(const QString& id) { setConfirmingDeleteId(id); }

void PlaylistSidebarModel::confirmDelete(const QString& id) {
  if (!dialog_) return;
  if (LibraryStore* store = dialog_->store()) {
    dialog_->scope().start(store->deletePlaylist(id.toStdString()));
  }
  // The selection returns to all songs at once, without waiting for the store, so the dialog does
  // not stay on a playlist that is being deleted.
  if (dialog_->selectedPlaylistId() == id) dialog_->selectPlaylist(QString());
  setConfirmingDeleteId(QString());
}

void PlaylistSidebarModel::cancelDelete() { setConfirmingDeleteId(QString()); }

QString PlaylistSidebarModel::deleteQuestion(const QString& name) const {
  return QStringLiteral("Delete \u201C") + name + QStringLiteral("\u201D?");
}

}  // namespace pindrake::app::library
