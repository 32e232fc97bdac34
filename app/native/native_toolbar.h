#pragma once
// The window's toolbar: sidebar toggle, Stop, Play/Pause, tempo readout with stepper and the
// style menu, driving the one player and following its state.

#include <QtCore/QObject>

#include <functional>

class QMainWindow;

namespace pindrake::ui::player {
class ChartPlayer;
}

namespace pindrake::app {

class NativeToolbar : public QObject {
  Q_OBJECT
public:
  NativeToolbar(ui::player::ChartPlayer& player, std::function<void()> onToggleSidebar,
                QObject* parent = nullptr);
  ~NativeToolbar() override;

  // Adds the toolbar to the window and starts mirroring the player.
  void install(QMainWindow& window);
};

}  // namespace pindrake::app
