// The main screen's state and actions: what the window shows (chart view or editor,
// player panel, dialogs), the start-up work (demo charts for a new library, the
// command-line text, a first chart), the collector of opened texts, saving an edited
// chart and the screen's keys. The QML layout binds to it and sends intents.
//
//   ChartScreenModel screen;
//   screen.setPlayer(&player); screen.setStore(&store); screen.setUrl(argument);
//   screen.start();            // once; later calls do nothing
#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

#include "app/chart_intake.h"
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
  // The text opened once at start-up (the first command-line argument); empty for none.
  Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
  Q_PROPERTY(bool started READ started NOTIFY startedChanged)
  Q_PROPERTY(bool showLibrary READ showLibrary WRITE setShowLibrary NOTIFY showLibraryChanged)
  Q_PROPERTY(bool showOpenLink READ showOpenLink WRITE setShowOpenLink NOTIFY showOpenLinkChanged)
  Q_PROPERTY(bool showIRealBrowser READ showIRealBrowser WRITE setShowIRealBrowser NOTIFY showIRealBrowserChanged)
  Q_PROPERTY(bool menuOpen READ menuOpen WRITE setMenuOpen NOTIFY menuOpenChanged)
  // -1 while automatic (shown exactly when wide), else 0 or 1.
  Q_PROPERTY(int showPlayer READ showPlayer WRITE setShowPlayer NOTIFY showPlayerChanged)
  Q_PROPERTY(bool confirmDiscard READ confirmDiscard NOTIFY confirmDiscardChanged)
  // The open editor's session, null while the chart view is shown.
  Q_PROPERTY(pindrake::ui::EditorSession* editor READ editor NOTIFY editorChanged)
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
  // "Importing… 200 / 450" while an opened text's charts are stored, empty otherwise.
  Q_PROPERTY(QString importText READ importText NOTIFY importTextChanged)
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
  library::LibraryStore* store() const { return store_; }
  void setStore(library::LibraryStore* store);
  QString url() const { return url_; }
  void setUrl(const QString& url);
  // A file whose text is opened once at start-up in place of `url` (read on a worker).
  void setStartupFile(const QString& path) { startupFile_ = path; }
  bool started() const { return started_; }
  // The start-up work is done: startupFinished has been emitted.
  bool startupDone() const { return startupDone_; }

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
  bool confirmDiscard() const { return confirmDiscard_; }
  ui::EditorSession* editor() const { return editor_.get(); }
  bool editing() const { return editor_ != nullptr; }
  // The open editor holds changes not yet saved.
  bool editorDirty() const { return editor_ && editor_->dirty(); }
  // What the open editor holds is being written: closing waits for it, asking nothing.
  bool writingEdit() const;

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
  QString importText() const { return importText_; }
  // A dialog lies over the screen: the screen and the editor take no keys.
  bool dialogShown() const;
  int wideLayoutMinWidth() const { return WIDE_LAYOUT_MIN_WIDTH; }
  int playerPanelWidth() const { return PLAYER_PANEL_WIDTH; }

  // Runs the start-up work once (a player of its own when none was given) and starts
  // taking opened texts.
  Q_INVOKABLE void start();
  // Whether the player panel is on screen at this width (a set choice wins).
  Q_INVOKABLE bool panelShownAt(double width) const;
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
  // A key pressed on the screen: X11 scan code (0 when unknown), Qt key and modifiers.
  // Returns whether the screen used it (never while a dialog is shown).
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

  // Saves the open editor's edit: checks that it reads back as edited, writes it (in
  // place of the song it was opened from when that is still in the library), then marks
  // it saved, loads it and calls `after`. Returns false, changing nothing, when the
  // check fails or there is no library; a failed write leaves the editor unsaved. All
  // three show errorText. A save asked for while one is written waits for it, so that
  // it replaces the song that one wrote.
  bool saveChart(std::function<void()> after = {});
  // saveChart, then `then` only when the editor still holds what was written (edits
  // made while the write ran are not thrown away) or has been closed.
  bool saveThen(std::function<void()> then);

 signals:
  void playerChanged();
  void storeChanged();
  void urlChanged();
  void startedChanged();
  void showLibraryChanged();
  void showOpenLinkChanged();
  void showIRealBrowserChanged();
  void menuOpenChanged();
  void showPlayerChanged();
  void confirmDiscardChanged();
  void editorChanged();
  void chartChanged();
  void transpositionChanged();
  void warningsChanged();
  void errorTextChanged();
  void importTextChanged();
  void dialogShownChanged();
  // The start-up work is done (with or without a chart).
  void startupFinished();
  // A save was written and marked.
  void saved();
  // An opened text (at start-up or later) gave no chart or was not all stored; the
  // message is shown in errorText.
  void intakeFailed(const QString& message);
  // The library's file was replaced or removed on disk and the file now at its path
  // opened; the message is shown in errorText.
  void libraryReloaded(const QString& message);

 private:
  void setConfirmDiscard(bool v);
  void closeEditor();
  void setError(const QString& message);
  void finishStartup(std::optional<core::IRealChart> opened);
  void endStartup();
  void takeIncoming();
  // Tells why an opened text gave no chart ("No iReal Pro chart found in that text"), or
  // why its charts were not all stored.
  void showIntakeFailure(const QString& message);
  // What the start-up text gives to open: its file's or its own text.
  QFuture<Intake> openStartupText();
  // Shows the intake's progress in importText until it ends; the screen going cancels it.
  QFuture<Intake> followIntake(QFuture<Intake> intake);
  void setImportText(const QString& text);
  void load(core::IRealChart chart);
  // Loads a saved edit; the song it was opened from (`oldUrl`), when loaded, keeps its
  // practice settings and bar.
  void loadSaved(const std::string& oldUrl, const core::IRealChart& chart);
  void writeChart(core::IRealChart readBack, std::function<void()> after);
  void showLibraryReloaded();
  void saveFinished();

  QPointer<ui::player::ChartPlayer> player_;
  std::unique_ptr<ui::player::ChartPlayer> ownPlayer_;
  QPointer<library::LibraryStore> store_;
  QString url_;
  QString startupFile_;
  bool started_ = false;
  bool startupDone_ = false;
  bool collecting_ = false;
  bool showLibrary_ = false;
  bool showOpenLink_ = false;
  bool showIRealBrowser_ = false;
  bool menuOpen_ = false;
  int showPlayer_ = -1;
  bool confirmDiscard_ = false;
  std::unique_ptr<ui::EditorSession> editor_;
  QString errorText_;
  QString importText_;
  std::vector<QFuture<Intake>> intakes_;  // running, cancelled when the screen goes
  std::optional<int32_t> editedCell_;                // the current cell when the editor opened
  bool saving_ = false;                              // a save is being written
  core::edit::StatePtr savingState_;                 // the editor state it writes
  std::vector<std::function<void()>> waitingSaves_;  // saves asked for meanwhile
  QMetaObject::Connection playerChart_, playerTranspose_, playerWarnings_;
  // Declared last: destroyed first, dropping every pending continuation.
  std::unique_ptr<library::TaskScope> scope_;
};

}  // namespace pindrake::app
