#include "app/chart_screen_model.h"

#include <QtCore/QFutureWatcher>
#include <QtCore/QLocale>

#include <algorithm>
#include <cmath>
#include <exception>
#include <span>

#include "app/chart_intake.h"
#include "chart-ui/chart/cell_chart.h"
#include "core/chart/ireal.h"
#include "core/chart/ireal_export.h"
#include "core/chart/text.h"

namespace pindrake::app {
namespace {

// X11 key codes of the screen's keys (the physical keys, whatever they type).
constexpr int SCAN_SPACE = 65, SCAN_PERIOD = 60, SCAN_E = 26;

// A link field as the header shows it: a line break in it is a space.
QString shown(const std::string& field) { return QString::fromStdString(core::text::shownField(field)); }

bool isKey(int scanCode, int key, int wantScan, int wantKey) {
  return scanCode != 0 ? scanCode == wantScan : key == wantKey;
}

// The charts of a text, none when it holds no chart.
std::vector<core::IRealChart> chartsOf(const QString& text) {
  if (text.isEmpty()) return {};
  try {
    return core::IReal::parse(linkText(text));
  } catch (const core::ChartNotFound&) {
    return {};
  }
}

QString messageOf(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("Unknown failure");
  }
}

// Hands the future's value, or its failure's message, to the callbacks on `owner`'s
// thread; nothing is called once `owner` is gone.
template <class T, class Ok, class Fail>
void whenDone(QObject* owner, QFuture<T> future, Ok ok, Fail fail) {
  auto* watcher = new QFutureWatcher<T>(owner);
  QObject::connect(watcher, &QFutureWatcherBase::finished, owner,
                   [watcher, ok = std::move(ok), fail = std::move(fail)] {
                     watcher->deleteLater();
                     QFuture<T> f = watcher->future();
                     std::exception_ptr failure;
                     try {
                       f.waitForFinished();
                     } catch (...) {
                       failure = std::current_exception();
                     }
                     if (failure) {
                       fail(messageOf(failure));
                     } else if (f.isCanceled()) {
                       fail(QStringLiteral("Cancelled"));
                     } else if constexpr (std::is_void_v<T>) {
                       ok();
                     } else {
                       // An intake's result may hold a chart of megabytes: it is moved out.
                       if constexpr (std::is_same_v<T, Intake>) {
                         ok(f.takeResult());
                       } else {
                         ok(f.result());
                       }
                     }
                   });
  watcher->setFuture(future);
}

// The first list of the store's live songs, or the view's failure.
void firstSongs(QObject* owner, library::LibraryStore& store,
                std::function<void(const library::SongList&)> ok,
                std::function<void(const QString&)> fail) {
  library::SongsView* view = store.songs().release();
  view->setParent(owner);
  QObject::connect(view, &library::LiveView::changed, view, [view, ok] {
    QObject::disconnect(view, nullptr, nullptr, nullptr);
    view->deleteLater();
    ok(view->value());
  });
  QObject::connect(view, &library::LiveView::failed, view, [view, fail](const QString& message) {
    QObject::disconnect(view, nullptr, nullptr, nullptr);
    view->deleteLater();
    fail(message);
  });
}

// Writes `chart` in place of the song `oldUrl`, or adds it when that song has gone from
// the library by the time of the write (deleted, or its file replaced): either way the
// chart is in the library once the future finishes.
QFuture<void> replaceOrAdd(library::LibraryStore& store, const std::string& oldUrl, const core::IRealChart& chart) {
  return store.replace(oldUrl, chart)
      .then(QtFuture::Launch::Sync,
            [&store, chart](bool moved) {
              return moved ? QtFuture::makeReadyFuture() : store.upsert({chart}).then([](int32_t) {});
            })
      .unwrap();
}

std::optional<core::IRealChart> chartOfLink(const QString& url) {
  std::vector<core::IRealChart> charts = core::IReal::parsePlaylist(url.toStdString());
  if (charts.empty()) return std::nullopt;
  return std::move(charts.front());
}

}  // namespace

ChartScreenModel::ChartScreenModel(QObject* parent)
    : QObject(parent), scope_(std::make_unique<library::TaskScope>()) {
  for (auto changed : {&ChartScreenModel::showLibraryChanged, &ChartScreenModel::showOpenLinkChanged,
                       &ChartScreenModel::showIRealBrowserChanged,
                       &ChartScreenModel::confirmDiscardChanged, &ChartScreenModel::errorTextChanged,
                       &ChartScreenModel::editorChanged}) {
    connect(this, changed, this, &ChartScreenModel::dialogShownChanged);
  }
}

ChartScreenModel::~ChartScreenModel() {
  for (QFuture<Intake>& f : intakes_) f.cancel();
}

QFuture<Intake> ChartScreenModel::followIntake(QFuture<Intake> intake) {
  intakes_.push_back(intake);
  auto* watcher = new QFutureWatcher<Intake>(scope_.get());
  connect(watcher, &QFutureWatcherBase::progressValueChanged, this, [this, watcher](int done) {
    setImportText(intakeProgressText(done, watcher->progressMaximum()));
  });
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
    watcher->deleteLater();
    const QFuture<Intake> done = watcher->future();
    std::erase_if(intakes_, [](const QFuture<Intake>& f) { return f.isFinished(); });
    if (intakes_.empty()) setImportText(QString());
  });
  watcher->setFuture(intake);
  return intake;
}

void ChartScreenModel::setImportText(const QString& text) {
  if (importText_ == text) return;
  importText_ = text;
  emit importTextChanged();
}

void ChartScreenModel::setPlayer(ui::player::ChartPlayer* player) {
  if (player_ == player) return;
  for (auto* c : {&playerChart_, &playerTranspose_, &playerWarnings_}) disconnect(*c);
  player_ = player;
  if (player) {
    playerChart_ = connect(player, &ui::player::ChartPlayer::chartChanged, this, [this] {
      emit chartChanged();
      emit transpositionChanged();
    });
    playerTranspose_ = connect(player, &ui::player::ChartPlayer::transposeChanged, this,
                               &ChartScreenModel::transpositionChanged);
    playerWarnings_ = connect(player, &ui::player::ChartPlayer::timelineWarningsChanged, this,
                              &ChartScreenModel::warningsChanged);
  }
  emit playerChanged();
  emit chartChanged();
  emit transpositionChanged();
  emit warningsChanged();
}

void ChartScreenModel::setStore(library::LibraryStore* store) {
  if (store_ == store) return;
  if (store_) disconnect(store_, &library::LibraryStore::fileReloaded, this, nullptr);
  store_ = store;
  if (store_) connect(store_, &library::LibraryStore::fileReloaded, this, &ChartScreenModel::showLibraryReloaded);
  emit storeChanged();
}

void ChartScreenModel::checkLibraryFile() {
  if (store_) store_->checkFile();
}

void ChartScreenModel::showLibraryReloaded() {
  const QString message = QStringLiteral("The song library file changed on disk; reloaded.");
  setError(message);
  emit libraryReloaded(message);
}

void ChartScreenModel::setUrl(const QString& url) {
  if (url_ == url) return;
  url_ = url;
  emit urlChanged();
}

#define PINDRAKE_SETTER(name, member, signal) \
  void ChartScreenModel::name(bool v) {       \
    if (member == v) return;                  \
    member = v;                               \
    emit signal();                            \
  }
PINDRAKE_SETTER(setShowLibrary, showLibrary_, showLibraryChanged)
PINDRAKE_SETTER(setShowOpenLink, showOpenLink_, showOpenLinkChanged)
PINDRAKE_SETTER(setShowIRealBrowser, showIRealBrowser_, showIRealBrowserChanged)
PINDRAKE_SETTER(setMenuOpen, menuOpen_, menuOpenChanged)
PINDRAKE_SETTER(setConfirmDiscard, confirmDiscard_, confirmDiscardChanged)
#undef PINDRAKE_SETTER

void ChartScreenModel::setShowPlayer(int v) {
  v = v < 0 ? -1 : v > 0 ? 1 : 0;
  if (showPlayer_ == v) return;
  showPlayer_ = v;
  emit showPlayerChanged();
}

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

int ChartScreenModel::cellCount() const {
  return hasChart() ? static_cast<int>(player_->chart()->cells.size()) : 0;
}

QString ChartScreenModel::title() const {
  return hasChart() ? shown(player_->chart()->meta.title) : QString();
}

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
    player_->load(chart);
    return;
  }
  player_->loadEdited(chart);
  if (editedCell_ && *editedCell_ < static_cast<int32_t>(chart.cells.size())) {
    player_->playFrom(*editedCell_);
  }
}

void ChartScreenModel::start() {
  if (started_) return;
  started_ = true;
  if (!player_) {
    ownPlayer_ = std::make_unique<ui::player::ChartPlayer>();
    setPlayer(ownPlayer_.get());
  }
  emit startedChanged();
  if (!store_) {
    // The reason, when the window has already shown it, stays.
    if (errorText_.isEmpty()) setError(QStringLiteral("The song library could not be opened."));
    // The start-up text's chart still opens; it is not stored.
    QString text = url_;
    if (!startupFile_.isEmpty()) {
      TextFile file = readTextFile(startupFile_);
      if (file.text) text = QString::fromStdString(*file.text);
    }
    if (const std::vector<core::IRealChart> charts = chartsOf(text); !charts.empty()) {
      load(charts.front());
    }
    endStartup();
    return;
  }
  connect(&IncomingContent::instance(), &IncomingContent::arrived, this, &ChartScreenModel::takeIncoming);
  takeIncoming();

  // The first use of the library opens its file.
  const auto libraryFailed = [this](const QString& message) {
    setError(QStringLiteral("The song library could not be opened: %1").arg(message));
  };
  const auto openUrl = [this] {
    if (url_.isEmpty() && startupFile_.isEmpty()) {
      finishStartup(std::nullopt);
      return;
    }
    // A library that cannot store the text's charts still lets the first show.
    whenDone(scope_.get(), followIntake(openStartupText()),
             [this](Intake in) {
               showIntakeFailure(storeFailureText(in));
               finishStartup(std::move(in.first));
             },
             [this](const QString& m) {
               showIntakeFailure(m);
               finishStartup(std::nullopt);
             });
  };
  whenDone(scope_.get(), store_->isEmpty(),
           [this, openUrl, libraryFailed](bool empty) {
             if (!empty) {
               openUrl();
               return;
             }
             whenDone(scope_.get(), store_->upsert(demoCharts()), [openUrl](int32_t) { openUrl(); },
                      [openUrl, libraryFailed](const QString& m) {
                        libraryFailed(m);
                        openUrl();
                      });
           },
           [openUrl, libraryFailed](const QString& m) {
             libraryFailed(m);
             openUrl();
           });
}

QFuture<Intake> ChartScreenModel::openStartupText() {
  if (!startupFile_.isEmpty()) return openIRealFile(std::exchange(startupFile_, QString()), *store_);
  // The text may run to megabytes: once handed over it is not kept here.
  const QString text = std::exchange(url_, QString());
  emit urlChanged();
  return openIRealContent(text, *store_);
}

void ChartScreenModel::endStartup() {
  startupDone_ = true;
  emit startupFinished();
}

void ChartScreenModel::finishStartup(std::optional<core::IRealChart> opened) {
  // A chart picked (or opened) meanwhile wins.
  if (hasChart()) {
    endStartup();
    return;
  }
  if (opened) {
    load(std::move(*opened));
    endStartup();
    return;
  }
  whenDone(
      scope_.get(), store_->firstSong(),
      [this](const library::ChartPtr& first) {
        if (!hasChart() && first) load(*first);
        endStartup();
      },
      [this](const QString& m) {
        // What the library's first use already said stays.
        if (errorText_.isEmpty()) setError(QStringLiteral("The song library could not be read: %1").arg(m));
        endStartup();
      });
}

// One text at a time, in the order opened; a text without a chart says so.
void ChartScreenModel::takeIncoming() {
  if (collecting_ || !store_) return;
  std::optional<std::string> text = IncomingContent::instance().take();
  if (!text) return;
  collecting_ = true;
  const auto next = [this] {
    collecting_ = false;
    takeIncoming();
  };
  whenDone(scope_.get(), followIntake(openIRealContent(std::move(*text), *store_)),
           [this, next](Intake in) {
             showIntakeFailure(storeFailureText(in));
             if (in.first) load(std::move(*in.first));
             next();
           },
           [this, next](const QString& m) {
             showIntakeFailure(m);
             next();
           });
}

void ChartScreenModel::showIntakeFailure(const QString& message) {
  if (message.isEmpty()) return;
  emit intakeFailed(message);
  // What is already shown (the library could not be opened) says more.
  if (errorText_.isEmpty()) setError(message);
}

bool ChartScreenModel::panelShownAt(double width) const {
  return showPlayer_ >= 0 ? showPlayer_ == 1 : width >= WIDE_LAYOUT_MIN_WIDTH;
}

bool ChartScreenModel::writingEdit() const {
  return saving_ && editor_ && editor_->session().state() == savingState_;
}

void ChartScreenModel::toggleEditor() {
  if (editor_) {
    if (writingEdit()) {
      saveThen([this] { closeEditor(); });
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
    const QLocale english(QLocale::English);
    setError(QStringLiteral("The editor opens charts of up to %1 cells; this one has %2.")
                 .arg(english.toString(static_cast<qulonglong>(ui::CellChart::MAX_DRAWN_CELLS)),
                      english.toString(static_cast<qulonglong>(cells))));
    return;
  }
  // The bar playing or chosen, where the saved edit goes on from.
  editedCell_ = player_->currentCell();
  player_->stop();
  editor_ = std::make_unique<ui::EditorSession>();
  editor_->open(*player_->chart());
  emit editorChanged();
}

void ChartScreenModel::closeEditor() {
  if (!editor_) return;
  // The view lets go of the session when told; the object goes after this event.
  ui::EditorSession* gone = editor_.release();
  emit editorChanged();
  gone->deleteLater();
}

void ChartScreenModel::saveEdits() {
  if (editorDirty()) saveChart();
}

void ChartScreenModel::keepEditing() { setConfirmDiscard(false); }

void ChartScreenModel::discardEdits() {
  setConfirmDiscard(false);
  closeEditor();
}

void ChartScreenModel::saveAndClose() {
  setConfirmDiscard(false);
  saveThen([this] { closeEditor(); });
}

bool ChartScreenModel::saveThen(std::function<void()> then) {
  QPointer<ui::EditorSession> session = editor_.get();
  const core::edit::StatePtr asSaved = editor_ ? editor_->session().state() : nullptr;
  return saveChart([this, session, asSaved, then] {
    if (session && editor_.get() == session && editor_->session().state() != asSaved) return;
    then();
  });
}

bool ChartScreenModel::saveChart(std::function<void()> after) {
  if (!editor_) return false;
  if (!store_) {
    setError(QStringLiteral("The chart could not be saved: the song library is not open."));
    return false;
  }
  if (saving_) {
    waitingSaves_.push_back(std::move(after));
    return true;
  }
  core::IRealChart readBack;
  try {
    readBack = core::IRealExport::save(editor_->state().meta, *editor_->state().cells);
  } catch (const std::exception& e) {
    setError(QStringLiteral("The chart could not be saved: %1").arg(QString::fromUtf8(e.what())));
    return false;
  }
  saving_ = true;
  savingState_ = editor_->session().state();
  writeChart(std::move(readBack), std::move(after));
  return true;
}

void ChartScreenModel::writeChart(core::IRealChart readBack, std::function<void()> after) {
  // The song the editor was opened from, or the one its last save wrote.
  const std::string oldUrl = editor_->session().saved().url;
  QPointer<ui::EditorSession> session = editor_.get();
  const auto failed = [this](const QString& m) {
    setError(QStringLiteral("The chart could not be saved: %1").arg(m));
    saveFinished();
  };
  firstSongs(
      scope_.get(), *store_,
      [this, oldUrl, readBack, session, after, failed](const library::SongList& songs) {
        const bool live = std::any_of(songs.begin(), songs.end(),
                                      [&](const library::SongPtr& c) { return c->url == oldUrl; });
        QFuture<void> write = live ? replaceOrAdd(*store_, oldUrl, readBack)
                                   : store_->upsert({readBack}).then([](int32_t) {});
        whenDone(scope_.get(), write,
                 [this, oldUrl, readBack, session, after] {
                   if (session) session->markSaved(readBack);
                   loadSaved(oldUrl, readBack);
                   emit saved();
                   if (after) after();
                   saveFinished();
                 },
                 failed);
      },
      failed);
}

void ChartScreenModel::saveFinished() {
  saving_ = false;
  savingState_.reset();
  if (waitingSaves_.empty()) return;
  std::vector<std::function<void()>> waiting = std::move(waitingSaves_);
  waitingSaves_.clear();
  const auto callAll = [waiting] {
    for (const auto& f : waiting) {
      if (f) f();
    }
  };
  // What was asked for meanwhile is written now, over what the last save wrote; with
  // nothing left to write (or the editor closed since), it is done.
  if (!editorDirty()) {
    callAll();
    return;
  }
  saveChart(callAll);
}

void ChartScreenModel::openStored(const QString& url) {
  setShowLibrary(false);
  // The library lists what it holds; a song whose link no longer reads says so.
  if (auto chart = chartOfLink(url)) {
    load(*chart);
  } else {
    setError(QStringLiteral("That song's chart could not be read from its link."));
  }
}

void ChartScreenModel::openLinked(const QString& firstUrl) {
  if (auto chart = chartOfLink(firstUrl)) load(*chart);
  setShowOpenLink(false);
}

void ChartScreenModel::openAndStore(const QString& url) {
  if (auto chart = chartOfLink(url)) {
    if (store_) {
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
  return showLibrary_ || showOpenLink_ || showIRealBrowser_ || !errorText_.isEmpty() ||
         (editor_ && confirmDiscard_);
}

bool ChartScreenModel::handleKey(int scanCode, int key, int modifiers) {
  if (dialogShown()) return false;
  if (isKey(scanCode, key, SCAN_SPACE, Qt::Key_Space)) {
    if (editor_ || !player_) return false;
    if (player_->isPlaying()) {
      player_->stop();
    } else {
      player_->play();
    }
    return true;
  }
  if (isKey(scanCode, key, SCAN_PERIOD, Qt::Key_Period)) {
    if (editor_ || !player_) return false;
    player_->togglePause();
    return true;
  }
  // Command or Control: Qt names them Control and Meta, swapped on macOS.
  if (isKey(scanCode, key, SCAN_E, Qt::Key_E) &&
      (modifiers & (Qt::ControlModifier | Qt::MetaModifier)) != 0) {
    toggleEditor();
    return true;
  }
  return false;
}

double ChartScreenModel::revealOffset(double rowTop, double rowBottom, double offset,
                                      double height) {
  if (rowTop >= offset && rowBottom <= offset + REVEAL_BAND * height) return -1;
  return std::max(0.0, std::trunc(rowTop - REVEAL_LANDING * height));
}

}  // namespace pindrake::app
