// The playlist sidebar's own state and intents: the rename field, the delete question
// and the new-playlist field. Every change goes to the store as a task in the dialog's
// scope; the list changes when the store's live view reports it.
//
//   sidebar.startCreating(); sidebar.setNewPlaylistName(" Gigs "); sidebar.createByReturn();
#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtQml/qqmlregistration.h>

namespace pindrake::app::library {

class LibraryDialogModel;

class PlaylistSidebarModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Part of the library dialog")
  Q_PROPERTY(QString renamingId READ renamingId NOTIFY renamingIdChanged)
  Q_PROPERTY(QString renameText READ renameText WRITE setRenameText NOTIFY renameTextChanged)
  Q_PROPERTY(QString confirmingDeleteId READ confirmingDeleteId NOTIFY confirmingDeleteIdChanged)
  Q_PROPERTY(bool creatingPlaylist READ creatingPlaylist NOTIFY creatingPlaylistChanged)
  Q_PROPERTY(QString newPlaylistName READ newPlaylistName WRITE setNewPlaylistName
                 NOTIFY newPlaylistNameChanged)
 public:
  explicit PlaylistSidebarModel(LibraryDialogModel* dialog);

  const QString& renamingId() const { return renamingId_; }
  const QString& renameText() const { return renameText_; }
  void setRenameText(const QString& text);
  const QString& confirmingDeleteId() const { return confirmingDeleteId_; }
  bool creatingPlaylist() const { return creatingPlaylist_; }
  const QString& newPlaylistName() const { return newPlaylistName_; }
  void setNewPlaylistName(const QString& text);

  // "All songs" (an empty id) or a playlist's row was clicked.
  Q_INVOKABLE void clickRow(const QString& id);
  // "+ New playlist".
  Q_INVOKABLE void startCreating();
  // Return in the new-playlist field; returns whether the key was used.
  Q_INVOKABLE bool createByReturn();
  // "Add".
  Q_INVOKABLE void createByAdd();
  // "Rename" on a playlist's row: the field takes its current name.
  Q_INVOKABLE void startRename(const QString& id);
  // Return in the rename field; returns whether the key was used.
  Q_INVOKABLE bool renameByReturn();
  // "OK".
  Q_INVOKABLE void renameByOk();
  // "Delete" on a playlist's row, then "Delete" or "Cancel" in its question.
  Q_INVOKABLE void askDelete(const QString& id);
  Q_INVOKABLE void confirmDelete(const QString& id);
  Q_INVOKABLE void cancelDelete();
  // The question of a row: "Delete “name”?".
  Q_INVOKABLE QString deleteQuestion(const QString& name) const;

 signals:
  void renamingIdChanged();
  void renameTextChanged();
  void confirmingDeleteIdChanged();
  void creatingPlaylistChanged();
  void newPlaylistNameChanged();

 private:
  void create();
  void rename();
  void setRenamingId(const QString& id);
  void setConfirmingDeleteId(const QString& id);
  void setCreating(bool creating);

  // Null once the dialog is being destroyed: its parts go after it, while QML may
  // still read them.
  QPointer<LibraryDialogModel> dialog_;
  QString renamingId_;
  QString renameText_;
  QString confirmingDeleteId_;
  bool creatingPlaylist_ = false;
  QString newPlaylistName_;
};

}  // namespace pindrake::app::library
