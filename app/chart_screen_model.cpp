/*
 * Keeps the main screen's state and turns its intents into calls on the player, the editor
 * session, the library store and the saver. Facts about the chart are read from the player at each
 * call rather than copied, so setPlayer passes the player's change signals on as the screen's own.
 * An edit makes a round trip: toggleEditor opens a session on the loaded chart, the saver writes
 * it, and loadSaved puts the result back on the player. setStore also hands the store to the
 * saver, which refuses to save without one.
 */
#include "app/chart_screen_model.h"

#include <QtCore/QLocale>

#include <algorithm>
#include <cmath>
#include <span>

#include "app/internal/when_done.h"
#include "chart-ui/chart/cell_chart.h"
#include "chart-ui/edit/editor_keys.h"
#include "core/chart/ireal.h"
#include "core/chart/ireal_export.h"
#include "core/chart/text.h"

namespace pindrake::app {

using internal::whenDone;

namespace {

// A link field as the header shows it: a line break in it is a space.
QString shown(const std::string& field) { return QString::fromStdString(core::text::shownField(field)); }

// A link can hold a whole playlist; only its first chart is used, and nullopt means that none was
// read.
std::optional<core::IRealChart> chartOfLink(const QString& url) {
  std::vector<core::IRealChart> charts = core::IReal::parsePlaylist(url.toStdString());
  if (charts.empty()) return std::nullopt;
  return std::move(charts.front());
}

}  // namespace

ChartScreenModel::ChartScreenModel(QObject* parent)
    : QObject(parent),
      saver_(std::make_unique<ChartSaver>([this] { return editor_.get(); })),
      scope_(std::make_unique<library::TaskScope>()) {
  // dialogShown is computed from these values, so a change to one of them announces it too. It may
  // be emitted with the value unchanged, as when a second dialog opens over the first.
  // editorChanged belongs here because the discard question counts only while an editor is open.
  for (auto changed : {&ChartScreenModel::showLibraryChanged, &ChartScreenModel::showOpenLinkChanged,
                       &ChartScreenModel::showIRealBrowserChanged,
                       &ChartScreenModel::confirmDiscardChanged, &ChartScreenModel::errorTextChanged,
                       &ChartScreenModel::editorChanged}) {
    connect(this, changed, this, &ChartScreenModel::dialogShownChanged);
  }
  connect(saver_.get(), &ChartSaver::written, this, &ChartScreenModel::loadSaved);
  connect(saver_.get(), &ChartSaver::failed, this, &ChartScreenModel::setError);
}

ChartScreenModel::~ChartScreenModel() = default;

void ChartScreenModel::setPlayer(ui::player::ChartPlayer* player) {
  if (player_ == player) return;
  // Cuts just the three links made below, by their handles, so the former player can no longer
  // report changes for this screen while connections made elsewhere stay.
  for (auto* c : {&playerChart_, &playerTranspose_, &playerWarnings_}) disconnect(*c);
  player_ = player;
  if (player) {
    // transposeFlats is read from the player as well, so a new chart has both announced.
    playerChart_ = connect(player, &ui::player::ChartPlayer::chartChanged, this, [this] {
      emit chartChanged();
      emit transpositionChanged();
    });
    playerTranspose_ = connect(player, &ui::player::ChartPlayer::transposeChanged, this,
                               &ChartScreenModel::transpositionChanged);
    playerWarnings_ = connect(player, &ui::player::ChartPlayer::timelineWarningsChanged, this,
                              &ChartScreenModel::warningsChanged);
  }
  // Everything bound to the player is announced, even when the new one is null: the getters then
  // give empty values.
  emit playerChanged();
  emit chartChanged();
  emit transpositionChanged();
  emit warningsChanged();
}

void ChartScreenModel::usePlayerOfItsOwn() {
  // player_ only watches its object; ownPlayer_ is what keeps this one alive.
  ownPlayer_ = std::make_unique<ui::player::ChartPlayer>();
  setPlayer(ownPlayer_.get());
}

void ChartScreenModel::setStore(library::LibraryStore* store) {
  if (store_ == store) return;
  // The null slot drops whatever this object connected to that signal of the old store, so a
  // reload there is no longer shown here.
  if (store_) disconnect(store_, &library::LibraryStore::fileReloaded, this, nullptr);
  store_ = store;
  saver_->setStore(store);
  if (store_) connect(store_, &library::LibraryStore::fileReloaded, this, &ChartScreenModel::showLibraryReloaded);
  emit storeChanged();
}

void ChartScreenModel::checkLibraryFile() {
  if (store_) store_->checkFile();
}

void ChartScreenModel::showLibraryReloaded() {
  const QString message = QStringLiteral("The song library file changed on disk; reloaded.");
  setError(message);
  // Emitted at each reload, whereas setError stays silent when the same message is still showing.
  emit libraryReloaded(message);
}

#define PINDRAKE_SETTER(name, member, signal) \
  void ChartScreenModel::name(bool v) {       \
    if (member == v) return;                  \
    member = v;                               \
    emit signal();                            \
  }
// Setting the value already held emits nothing, so QML bindings that write back settle.
PINDRAKE_SETTER(setShowLibrary, showLibrary_, showLibraryChanged)
PINDRAKE_SETTER(setShowOpenLink, showOpenLink_, showOpenLinkChanged)
PINDRAKE_SETTER(setShowIRealBrowser, showIRealBrowser_, showIRealBrowserChanged)
PINDRAKE_SETTER(setMenuOpen, menuOpen_, menuOpenChanged)
PINDRAKE_SETTER(setConfirmDiscard, confirmDiscard_, confirmDiscardChanged)
#undef PINDRAKE_SETTER

template <class F>
void ChartScreenModel::changeLayout(F change) {
  // Both values are derived, so they are compared around the change and one signal covers both.
  // With showPlayer_ at -1, going from width 800 to 1000 turns both true and emits; going from
  // 1000 to 1200 changes neither and stays silent.
  const bool wide = wideLayout(), panel = panelShown();
  change();
  if (wide != wideLayout() || panel != panelShown()) emit layoutChanged();
}

void ChartScreenModel::setShowPlayer(int v) {
  // Reduced to the three stored values before comparing: -5 becomes -1 (automatic) and 7 becomes
  // 1.
  v = v < 0 ? -1 : v > 0 ? 1 : 0;
  if (showPlayer_ == v) return;
  changeLayout([&] { showPlayer_ = v; });
  emit showPlayerChanged();
}

void ChartScreenModel::setScreenWidth(double width) {
  if (screenWidth_ == width) return;
  changeLayout([&] { screenWidth_ = width; });
  emit screenWidthChanged();
}

// The getters below test this before they dereference player_ and its chart; without it they would
// read through null when no player is set.
bool ChartScreenModel::hasChart() const { return player_ && player_->hasChart(); }

QString ChartScreenModel::chartUrl() const {
  return hasChart() ? QString::fromStdString(player_->chart()->url) : QString();
}

QString ChartScreenModel::musicString() const {
  if (!hasChart()) return {};
  // A chart past what the screen draws is written only as far as it goes.
  const std::vector<core::IRealCell>& cells = player_->chart()->cells;
  const std::size_t drawn = std::min(cells.size(), ui::CellChart::MAX_DRAWN_CELLS);
  return QString::fromStdString(core::IRealExport::musicString(std::span(cells.data(), drawn)));
}

// Counts the whole chart, so for a large one it exceeds the cells that musicString writes.
int ChartScreenModel::cellCount() const {
  return hasChart() ? static_cast<int>(player_->chart()->cells.size()) : 0;
}

QString ChartScreenModel::title() const {
  return hasChart() ? shown(player_->chart()->meta.title) : QString();
}

// Also the guard that lets styleName dereference the optional style.
bool ChartScreenModel::hasStyle() const { return hasChart() && player_->chart()->meta.style.has_value(); }

QString ChartScreenModel::styleName() const {
  return hasStyle() ? shown(*player_->chart()->meta.style) : QString();
}

QString ChartScreenModel::composer() const {
  return hasChart() ? shown(player_->chart()->meta.composer.value_or("")) : QString();
}

QString ChartScreenModel::compStyle() const {
  return hasChart() ? shown(player_->chart()->meta.compStyle.value_or("")) : QString();
}

bool ChartScreenModel::transposeFlats() const { return player_ && player_->transposition().flats; }

QString ChartScreenModel::warningsText() const {
  if (!player_) return QString();
  QStringList lines;
  for (const std::string& w : player_->timelineWarnings()) lines << QString::fromStdString(w);
  return lines.join(QLatin1Char('\n'));
}

// One message is held at a time, and a new one replaces it. The empty string means no error, which
// also stops the error from counting in dialogShown.
void ChartScreenModel::setError(const QString& message) {
  if (errorText_ == message) return;
  errorText_ = message;
  emit errorTextChanged();
}

void ChartScreenModel::clearError() { setError(QString()); }

void ChartScreenModel::load(core::IRealChart chart) {
  if (player_) player_->load(std::move(chart));
}

void ChartScreenModel::loadSaved(const std::string& oldUrl, const core::IRealChart& chart) {
  if (!player_) return;
  // The song being practised, edited: its tempo, key, style and mix stay, and so does
  // the bar it was at.
  if (!player_->chart() || player_->chart()->url != oldUrl) {
    // Another song, or none, is on the player by now, so there is no practice position to keep.
    player_->load(chart);
    return;
  }
  player_->loadEdited(chart);
  // The cell index dates from when the editor opened, and the edit may have shortened the chart.
  // With editedCell_ at 40 and 32 cells saved, the position is left alone; 31 would be the last
  // index accepted.
  if (editedCell_ && *editedCell_ < static_cast<int32_t>(chart.cells.size())) {
    player_->playFrom(*editedCell_);
  }
}

void ChartScreenModel::toggleEditor() {
  if (editor_) {
    // Tested before dirty(), because the session is marked saved only once the write succeeds:
    // until then the question would be about edits already on their way. An edit made after the
    // write began makes writingEdit false, and the user is asked.
    if (saver_->writingEdit()) {
      // The saver queues this behind the running write, and finish calls it directly when nothing
      // is left to write.
      saver_->saveThen([this] { closeEditor(); });
    } else if (editor_->dirty()) {
      setConfirmDiscard(true);
    } else {
      closeEditor();
    }
    return;
  }
  if (!hasChart()) return;
  // The editor draws what it edits: a chart larger than the chart view draws is not
  // opened in it.
  if (const std::size_t cells = player_->chart()->cells.size(); cells > ui::CellChart::MAX_DRAWN_CELLS) {
    // Fixed to English so that the digit grouping fits the English sentence, whatever the system's
    // locale: 2500 is shown as 2,500.
    const QLocale english(QLocale::English);
    setError(QStringLiteral("The editor opens charts of up to %1 cells; this one has %2.")
                 .arg(english.toString(static_cast<qulonglong>(ui::CellChart::MAX_DRAWN_CELLS)),
                      english.toString(static_cast<qulonglong>(cells))));
    return;
  }
  // The bar playing or chosen, where the saved edit goes on from.
  editedCell_ = player_->currentCell();
  player_->stop();
  editor_ = std::make_unique<ui::edit::EditorSession>();
  // Filled before editorChanged, so that whatever reads the editor on that signal finds the chart
  // in it.
  editor_->open(*player_->chart());
  emit editorChanged();
}

void ChartScreenModel::closeEditor() {
  // A callback from a save can arrive after the editor was closed another way; it then does
  // nothing.
  if (!editor_) return;
  // The view lets go of the session when told; the object goes after this event.
  ui::edit::EditorSession* gone = editor_.release();
  // release() has already made editor_ null, so slots reading editor() or editing() see it closed
  // while the session object still exists.
  emit editorChanged();
  gone->deleteLater();
}

void ChartScreenModel::saveEdits() {
  // The result can be ignored, since a refused save arrives through the saver's `failed` signal.
  if (editorDirty()) saver_->saveChart();
}

void ChartScreenModel::keepEditing() { setConfirmDiscard(false); }

void ChartScreenModel::discardEdits() {
  // Cleared before closing; a flag left set would bring the question up as soon as the next editor
  // opened.
  setConfirmDiscard(false);
  closeEditor();
}

void ChartScreenModel::saveAndClose() {
  setConfirmDiscard(false);
  // The editor stays open while the write runs, and remains open if it fails or if edits were made
  // meanwhile.
  saver_->saveThen([this] { closeEditor(); });
}

void ChartScreenModel::openStored(const QString& url) {
  // Closed whether or not the link reads, so the error text is not shown together with the
  // library.
  setShowLibrary(false);
  // The library lists what it holds; a song whose link no longer reads says so.
  if (auto chart = chartOfLink(url)) {
    load(*chart);
  } else {
    setError(QStringLiteral("That song's chart could not be read from its link."));
  }
}

void ChartScreenModel::openLinked(const QString& firstUrl) {
  // An empty or unreadable link leaves the loaded chart in place.
  if (auto chart = chartOfLink(firstUrl)) load(*chart);
  setShowOpenLink(false);
}

void ChartScreenModel::openAndStore(const QString& url) {
  if (auto chart = chartOfLink(url)) {
    if (store_) {
      // The add runs on its own and the chart is loaded below without waiting for it, so a failed
      // add shows a message but the song is still there to play. Without a store, the chart is
      // just loaded.
      whenDone(scope_.get(), store_->upsert({*chart}), [](int32_t) {},
               [this](const QString& m) {
                 setError(QStringLiteral("The chart could not be added to the library: %1").arg(m));
               });
    }
    load(*chart);
  }
  setShowIRealBrowser(false);
}

bool ChartScreenModel::dialogShown() const {
  // confirmDiscard_ alone is not enough: the question is about an open editor.
  return showLibrary_ || showOpenLink_ || showIRealBrowser_ || !errorText_.isEmpty() ||
         (editor_ && confirmDiscard_);
}

bool ChartScreenModel::handleKey(int scanCode, int key, int modifiers) {
  // Returning false leaves the key to whatever else handles it, here the dialog on top.
  if (dialogShown()) return false;
  const auto held = static_cast<Qt::KeyboardModifiers>(modifiers);
  switch (ui::edit::physicalKey(static_cast<quint32>(scanCode), key, held)) {
    case ui::edit::PhysicalKey::Space:
      // With the editor open, Space and Period are not the player's, and are returned as unused.
      if (editor_ || !player_) return false;
      if (player_->isPlaying()) {
        player_->stop();
      } else {
        player_->play();
      }
      return true;
    case ui::edit::PhysicalKey::Period:
      if (editor_ || !player_) return false;
      player_->togglePause();
      return true;
    case ui::edit::PhysicalKey::E:
      // E needs the command modifier, so a plain E is passed on. Unlike the keys above, it works
      // with the editor open too, where it closes it.
      if (!ui::edit::commandHeld(held)) return false;
      toggleEditor();
      return true;
    default:
      return false;
  }
}

double ChartScreenModel::revealOffset(double rowTop, double rowBottom, double offset,
                                      double height) {
  // In view means wholly within the top 80% of the area, which leaves room to see what comes next.
  // With offset 100 and height 500 the band is 100 to 500: a row from 420 to 480 gives -1, while
  // one from 460 to 520 has to scroll.
  if (rowTop >= offset && rowBottom <= offset + REVEAL_BAND * height) return -1;
  // Puts the row's top a quarter of the way down, in whole pixels: 460 - 125 = 335 for that row.
  // Near the start the result would be negative, which could be mistaken for -1, so it stops at 0.
  return std::max(0.0, std::trunc(rowTop - REVEAL_LANDING * height));
}

}  // namespace pindrake::app
