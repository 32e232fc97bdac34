#pragma once
// The window's toolbar: sidebar toggle, Stop, Play/Pause, tempo readout with stepper and the
// style menu, driving the one player and following its state.
//
//   NativeToolbar toolbar(player, [&] { sidebar.toggle(); });
//   toolbar.install(window);  // the toolbar "pindrake.main", then the mirror of the player
//
// Every item is made once, in the constructor, and found by its identifier (also its
// objectName). The mirror rewrites the items from the player's playing flag, tempo and
// effective style on the turn of the event loop after any of the three changes. The
// tempo stepper goes through the player panel's controls, which step and bound it.

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QLabel;
class QMainWindow;
class QMenu;
class QToolBar;
class QPushButton;
class QWidgetAction;

namespace pindrake::ui::player {
class ChartPlayer;
class PlayerControls;
}  // namespace pindrake::ui::player

namespace pindrake::app::native {

class TempoStepper;

class NativeToolbar : public QObject {
  Q_OBJECT
public:
  // Builds every item and the style menu; attaches nothing.
  NativeToolbar(ui::player::ChartPlayer& player, std::function<void()> onToggleSidebar,
                QObject* parent = nullptr);
  ~NativeToolbar() override;

  // Adds the toolbar to the window and starts mirroring the player.
  void install(QMainWindow& window);

  // The flexible space between the tempo and the style, which the toolbar makes itself.
  static const QString FLEXIBLE_SPACE;
  // The items in their places: sidebar, stop, play, tempo, flexible space, style.
  static const QStringList& defaultItemIdentifiers();
  static const QStringList& allowedItemIdentifiers();
  // The item of an identifier (the same object each time), or null for any other.
  QAction* item(const QString& identifier) const;

  // Null before `install`.
  QToolBar* toolbar() const { return toolbar_; }
  QLabel* tempoLabel() const { return tempoLabel_; }
  TempoStepper* tempoStepper() const { return tempoStepper_; }
  QMenu* styleMenu() const { return styleMenu_.get(); }
  // The style item's button, whose text is the item's title.
  QPushButton* styleButton() const { return styleButton_; }

private:
  struct Shown {
    bool playing = false;
    int tempo = 0;
    std::optional<std::string> style;
    bool operator==(const Shown&) const = default;
  };

  QAction* menuItem(const QString& title, const std::optional<QString>& style, QMenu* menu);
  static void markStyle(QMenu& menu, const std::optional<std::string>& style);
  void pickStyle(QAction* sender);
  void scheduleMirror();
  void mirror();

  ui::player::ChartPlayer& player_;
  ui::player::PlayerControls* controls_;
  std::function<void()> onToggleSidebar_;
  QAction* sidebarItem_;
  QAction* playItem_;
  QAction* stopItem_;
  QLabel* tempoLabel_;
  TempoStepper* tempoStepper_;
  QWidgetAction* tempoItem_;
  std::unique_ptr<QMenu> styleMenu_;
  QPushButton* styleButton_;
  QWidgetAction* styleItem_;
  QToolBar* toolbar_ = nullptr;
  bool mirrorPending_ = false;
  std::optional<Shown> shown_;
};

}  // namespace pindrake::app::native
