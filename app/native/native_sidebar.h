#pragma once
// The window's library sidebar: an outline of the song library ("Library" / "All Songs",
// "Playlists" / one folder per playlist) with a search field, lying over the left edge of
// the window's content. Picking a song hands its chart to `onPick`; the visible width
// (pane plus divider, 0 while hidden) is reported through `onWidthChange`.
//
//   NativeSidebar sidebar(store, [&](const IRealChart& c) { player.load(c); },
//                         [&](double w) { inset = w; });
//   sidebar.install(window);  // over window.centralWidget(), 240 wide
//
// The outline follows the store's live lists and the search text; each change rebuilds
// it, keeping which groups and folders are open and the chosen song while it is listed.
//
// While the outline has the keyboard, each key press is first offered to the main screen
// (`setScreenKeys`): what the screen takes (Space, ".", Ctrl+E) acts on the song just
// picked, every other key moves in the list. The search field keeps all of its keys.

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <utility>

#include "app/library/library_store.h"
#include "core/chart/model.h"

class QKeyEvent;
class QLineEdit;
class QMainWindow;
class QTreeView;
class QWidget;

namespace pindrake::app::native {

class OverlaySplit;
class SidebarModel;

class NativeSidebar : public QObject {
  Q_OBJECT
public:
  static constexpr double INITIAL_WIDTH = 240;
  static constexpr int MIN_WIDTH = 180;
  static constexpr int MAX_WIDTH = 400;

  // Builds the pane, its search field and outline; attaches nothing, reads nothing.
  NativeSidebar(library::LibraryStore& store, std::function<void(const core::IRealChart&)> onPick,
                std::function<void(double)> onWidthChange, QObject* parent = nullptr);
  ~NativeSidebar() override;

  // When the outline starts following the store: at install, or at follow().
  enum class Follow { AT_INSTALL, LATER };

  // Places the sidebar over the window's central widget, reports its width and, unless
  // told LATER, starts following the store. Does nothing for a window without a central
  // widget.
  void install(QMainWindow& window, Follow follow = Follow::AT_INSTALL);
  // Starts following the store's lists, once installed; until then the outline shows
  // the two groups and an empty "All Songs", and the search field has no clear button.
  // Later calls do nothing.
  void follow();
  // Hides a shown sidebar, shows a hidden (or collapsed) one at its last width.
  void toggle();
  // What the main screen makes of a key pressed in the outline: true when it took it.
  void setScreenKeys(std::function<bool(const QKeyEvent&)> screenKeys);

  QWidget* pane() const;
  QLineEdit* searchField() const;
  QTreeView* outline() const;
  SidebarModel& model() const { return *model_; }
  // The split over the content; null before `install`.
  OverlaySplit* split() const;
  // The last width the pane had while it was shown (240 at first).
  double lastWidth() const { return lastWidth_; }
  const QString& query() const { return query_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  class Feed;
  // The chosen row's folder and song; nulls for none.
  using SongInFolder = std::pair<const void*, library::SongPtr>;

  void searchChanged();
  void reportWidth();
  void rebuildIfReady();
  void selectionChanged();
  SongInFolder selectedSong() const;

  library::LibraryStore& store_;
  std::function<void(const core::IRealChart&)> onPick_;
  std::function<void(double)> onWidthChange_;
  std::function<bool(const QKeyEvent&)> screenKeys_;
  QString query_;
  SidebarModel* model_;
  QPointer<QWidget> pane_;
  QLineEdit* searchField_;
  QTreeView* outline_;
  QPointer<OverlaySplit> split_;
  std::unique_ptr<Feed> feed_;
  double lastWidth_ = INITIAL_WIDTH;
};

}  // namespace pindrake::app::native
