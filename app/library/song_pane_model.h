// The song pane's own state and intents: the count and empty texts, the highlighted
// row, the open "Add to playlist" menu and the delete question. Rows are addressed by
// their index in the shown list; every change goes to the store as a task in the
// dialog's scope.
//
//   pane.moveUp(1);   // in a playlist: before the row shown above it
#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtQml/qqmlregistration.h>

#include "app/library/library_store.h"

namespace pindrake::app::library {

class LibraryDialogModel;

class SongPaneModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Part of the library dialog")
  Q_PROPERTY(QString countText READ countText NOTIFY rowsChanged)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY rowsChanged)
  Q_PROPERTY(int currentIndex READ currentIndex NOTIFY rowsChanged)
  // True while the rows shown are those of the list before the selection changed.
  Q_PROPERTY(bool stale READ stale NOTIFY rowsChanged)
  Q_PROPERTY(QString confirmDeleteUrl READ confirmDeleteUrl NOTIFY confirmDeleteUrlChanged)
  Q_PROPERTY(QString menuSongUrl READ menuSongUrl NOTIFY menuSongUrlChanged)
 public:
  explicit SongPaneModel(LibraryDialogModel* dialog);

  QString countText() const;
  QString emptyText() const;
  int currentIndex() const { return currentIndex_; }
  bool stale() const;
  const QString& confirmDeleteUrl() const { return confirmDeleteUrl_; }
  const QString& menuSongUrl() const { return menuSongUrl_; }

  Q_INVOKABLE void open(int row);
  Q_INVOKABLE void moveUp(int row);
  Q_INVOKABLE void moveDown(int row);
  Q_INVOKABLE void removeRow(int row);
  Q_INVOKABLE void openMenu(int row);
  Q_INVOKABLE void dismissMenu();
  // A playlist picked in the row's menu, by its index in the playlists.
  Q_INVOKABLE void pick(int row, int playlistIndex);
  Q_INVOKABLE void askDelete(int row);
  Q_INVOKABLE void confirmDelete(int row);
  Q_INVOKABLE void cancelDelete();

  // Called by the dialog when its rows, its selection or the current chart change.
  void update();

 signals:
  void rowsChanged();
  void confirmDeleteUrlChanged();
  void menuSongUrlChanged();

 private:
  // The row's chart when rows take actions now, else null.
  SongPtr actionable(int row) const;
  void move(int row, int neighbour);
  void setMenuSongUrl(const QString& url);
  void setConfirmDeleteUrl(const QString& url);

  // Null once the dialog is being destroyed: its parts go after it, while QML may
  // still read them.
  QPointer<LibraryDialogModel> dialog_;
  int currentIndex_ = -1;
  QString confirmDeleteUrl_;
  QString menuSongUrl_;
};

}  // namespace pindrake::app::library
