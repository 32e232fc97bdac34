// The main screen's state and actions: what the window shows (chart view or editor,
// player panel, dialogs), the facts of the loaded chart that the header and the grid
// show, the editor's open and close (its saves go through the screen's ChartSaver) and
// the screen's keys. The QML layout binds to it and sends intents; the window's Startup
// brings it its first chart.
//
//   ChartScreenModel screen;
//   screen.setPlayer(&player); screen.setStore(&store);
//   screen.setScreenWidth(1200);  // QML binds it: panelShown follows
#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

#include "app/chart_saver.h"
#include "app/library/library_store.h"
#include "app/library/task_scope.h"
#include "chart-ui/edit/editor_session.h"
#include "chart-ui/player/chart_player.h"

namespace pindrake::app {

class ChartScreenModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(pindrake::ui::player::ChartPlayer* player READ player WRITE setPlayer NOTIFY playerChanged)
  Q_PROPERTY(pindrake::app::library::LibraryStore* store READ store WRITE setStore NOTIFY storeChanged)
  Q_PROPERTY(bool showLibrary READ showLibrary WRITE setShowLibrary NOTIFY showLibraryChanged)
  Q_PROPERTY(bool showOpenLink READ showOpenLink WRITE setShowOpenLink NOTIFY showOpenLinkChanged)
  Q_PROPERTY(bool showIRealBrowser READ showIRealBrowser WRITE setShowIRealBrowser NOTIFY showIRealBrowserChanged)
  Q_PROPERTY(bool menuOpen READ menuOpen WRITE setMenuOpen NOTIFY menuOpenChanged)
  // -1 while automatic (shown exactly when wide), else 0 or 1.
  Q_PROPERTY(int showPlayer READ showPlayer WRITE setShowPlayer NOTIFY showPlayerChanged)
  // The screen's width in logical pixels, as the layout gives it.
  Q_PROPERTY(double screenWidth READ screenWidth WRITE setScreenWidth NOTIFY screenWidthChanged)
  // The player panel docks at the right from WIDE_LAYOUT_MIN_WIDTH.
  Q_PROPERTY(bool wideLayout READ wideLayout NOTIFY layoutChanged)
  // Whether the player panel is on screen (docked or in a side sheet): a set choice
  // wins, else it is shown exactly when wide.
  Q_PROPERTY(bool panelShown READ panelShown NOTIFY layoutChanged)
  Q_PROPERTY(bool confirmDiscard READ confirmDiscard NOTIFY confirmDiscardChanged)
  // The open editor's session, null while the chart view is shown.
  Q_PROPERTY(pindrake::ui::edit::EditorSession* editor READ editor NOTIFY editorChanged)
  Q_PROPERTY(bool editing READ editing NOTIFY editorChanged)
  // The loaded chart as the chart view shows it.
  Q_PROPERTY(bool hasChart READ hasChart NOTIFY chartChanged)
  Q_PROPERTY(QString chartUrl READ chartUrl NOTIFY chartChanged)
  // The music of the loaded chart's cells that the screen draws, and how many it has.
  Q_PROPERTY(QString musicString READ musicString NOTIFY chartChanged)
  Q_PROPERTY(int cellCount READ cellCount NOTIFY chartChanged)
  Q_PROPERTY(QString title READ title NOTIFY chartChanged)
  Q_PROPERTY(bool hasStyle READ hasStyle NOTIFY chartChanged)
  Q_PROPERTY(QString styleName READ styleName NOTIFY chartChanged)
  Q_PROPERTY(QString composer READ composer NOTIFY chartChanged)
  Q_PROPERTY(QString compStyle READ compStyle NOTIFY chartChanged)
  Q_PROPERTY(bool transposeFlats READ transposeFlats NOTIFY transpositionChanged)
  Q_PROPERTY(QString warningsText READ warningsText NOTIFY warningsChanged)
  // A failure to tell the user (the library, a save), empty for none.
  Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
  Q_PROPERTY(bool dialogShown READ dialogShown NOTIFY dialogShownChanged)
  Q_PROPERTY(int wideLayoutMinWidth READ wideLayoutMinWidth CONSTANT)
  Q_PROPERTY(int playerPanelWidth READ playerPanelWidth CONSTANT)

 public:
  static constexpr int WIDE_LAYOUT_MIN_WIDTH = 900;
  static constexpr int PLAYER_PANEL_WIDTH = 280;
  static constexpr double REVEAL_BAND = 0.8;
  static constexpr double REVEAL_LANDING = 0.25;

  explicit ChartScreenModel(QObject* parent = nullptr);
  ~ChartScreenModel() override;

  ui::player::ChartPlayer* player() const { return player_; }
  void setPlayer(ui::player::ChartPlayer* player);
  // Gives the screen a player of its own (one that makes no sound device until played).
  void usePlayerOfItsOwn();
  library::LibraryStore* store() const { return store_; }
  void setStore(library::LibraryStore* store);
  // Saves the open editor's edit; what it writes is loaded onto the player.
  ChartSaver& saver() { return *saver_; }

  bool showLibrary() const { return showLibrary_; }
  void setShowLibrary(bool v);
  bool showOpenLink() const { return showOpenLink_; }
  void setShowOpenLink(bool v);
  bool showIRealBrowser() const { return showIRealBrowser_; }
  void setShowIRealBrowser(bool v);
  bool menuOpen() const { return menuOpen_; }
  void setMenuOpen(bool v);
  int showPlayer() const { return showPlayer_; }
  void setShowPlayer(int v);
  double screenWidth() const { return screenWidth_; }
  void setScreenWidth(double width);
  bool wideLayout() const { return screenWidth_ >= WIDE_LAYOUT_MIN_WIDTH; }
  bool panelShown() const { return showPlayer_ >= 0 ? showPlayer_ == 1 : wideLayout(); }
  bool confirmDiscard() const { return confirmDiscard_; }
  ui::edit::EditorSession* editor() const { return editor_.get(); }
  bool editing() const { return editor_ != nullptr; }
  // The open editor holds changes not yet saved.
  bool editorDirty() const { return editor_ && editor_->dirty(); }

  bool hasChart() const;
  QString chartUrl() const;
  QString musicString() const;
  int cellCount() const;
  QString title() const;
  bool hasStyle() const;
  QString styleName() const;
  QString composer() const;
  QString compStyle() const;
  bool transposeFlats() const;
  QString warningsText() const;
  QString errorText() const { return errorText_; }
  // A dialog lies over the screen: the screen and the editor take no keys.
  bool dialogShown() const;
  int wideLayoutMinWidth() const { return WIDE_LAYOUT_MIN_WIDTH; }
  int playerPanelWidth() const { return PLAYER_PANEL_WIDTH; }

  // Opens the editor on the loaded chart (stopping playback), or closes it, asking first
  // when it holds unsaved changes; while they are being written, once they are.
  Q_INVOKABLE void toggleEditor();
  // The editor's own Save: writes the edit only while it differs from the saved chart.
  Q_INVOKABLE void saveEdits();
  // The choices of the "Unsaved changes" question.
  Q_INVOKABLE void keepEditing();
  Q_INVOKABLE void discardEdits();
  Q_INVOKABLE void saveAndClose();
  // Loads the chart of a stored link (a song opened from the library dialog).
  Q_INVOKABLE void openStored(const QString& url);
  // Loads the first chart opened in the open-link dialog (empty for none) and closes it.
  Q_INVOKABLE void openLinked(const QString& firstUrl);
  // Adds the chart of a link to the library and loads it at once (the iReal Pro browser).
  Q_INVOKABLE void openAndStore(const QString& url);
  // A key pressed on the screen: the platform's key code (0 when unknown), Qt key and
  // modifiers. Returns whether the screen used it (never while a dialog is shown).
  Q_INVOKABLE bool handleKey(int scanCode, int key, int modifiers);
  // Where the chart area should scroll to bring the playing row into view, or -1 when
  // it is in view (the row's span and the area in content pixels).
  Q_INVOKABLE static double revealOffset(double rowTop, double rowBottom, double offset,
                                         double height);
  Q_INVOKABLE void clearError();
  // Shows a failure to the user (replacing one shown).
  void showError(const QString& message) { setError(message); }
  // Has the library reload when its file was replaced or removed meanwhile (the window
  // calls it when activated); a reload is shown as libraryReloaded says.
  void checkLibraryFile();

 signals:
  void playerChanged();
  void storeChanged();
  void showLibraryChanged();
  void showOpenLinkChanged();
  void showIRealBrowserChanged();
  void menuOpenChanged();
  void showPlayerChanged();
  void screenWidthChanged();
  // wideLayout or panelShown changed.
  void layoutChanged();
  void confirmDiscardChanged();
  void editorChanged();
  void chartChanged();
  void transpositionChanged();
  void warningsChanged();
  void errorTextChanged();
  void dialogShownChanged();
  // The library's file was replaced or removed on disk and the file now at its path
  // opened; the message is shown in errorText.
  void libraryReloaded(const QString& message);

 private:
  void setConfirmDiscard(bool v);
  // Runs `change`, then says layoutChanged when it changed wideLayout or panelShown.
  template <class F>
  void changeLayout(F change);
  void closeEditor();
  void setError(const QString& message);
  void load(core::IRealChart chart);
  // Loads a saved edit; the song it was opened from (`oldUrl`), when loaded, keeps its
  // practice settings and bar.
  void loadSaved(const std::string& oldUrl, const core::IRealChart& chart);
  void showLibraryReloaded();

  QPointer<ui::player::ChartPlayer> player_;
  std::unique_ptr<ui::player::ChartPlayer> ownPlayer_;
  QPointer<library::LibraryStore> store_;
  bool showLibrary_ = false;
  bool showOpenLink_ = false;
  bool showIRealBrowser_ = false;
  bool menuOpen_ = false;
  int showPlayer_ = -1;
  double screenWidth_ = 0;
  bool confirmDiscard_ = false;
  std::unique_ptr<ui::edit::EditorSession> editor_;
  QString errorText_;
  std::optional<int32_t> editedCell_;  // the current cell when the editor opened
  QMetaObject::Connection playerChart_, playerTranspose_, playerWarnings_;
  std::unique_ptr<ChartSaver> saver_;
  // Declared last: destroyed first, dropping every pending continuation.
  std::unique_ptr<library::TaskScope> scope_;
};

}  // namespace pindrake::app
