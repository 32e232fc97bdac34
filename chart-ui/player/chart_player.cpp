/*
 * Turns the loaded chart and the practice settings into a scheduled run, and keeps the musical
 * position across pauses, seeks and setting changes. start() expands the form into a timeline,
 * converts it to pulses, arranges a take and hands all of it to a PlaybackScheduler, which the
 * timer drives through pass() until it reports the end. pausedAt_, seekPending_ and
 * pausedBeforeStart_ together decide how the next play() begins. Transposition, choruses and bar
 * length restart a running playback from the top. The bank is loaded on a pool thread and reaches
 * the synth on the main thread, by a queued call or by a bounded wait.
 */
#include "chart-ui/player/chart_player.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtCore/QThreadPool>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "chart-ui/player/playback_scheduler.h"
#include "chart-ui/player/portaudio_chord_synth.h"
#include "core/chart/music.h"
#include "core/chart/style_tempos.h"
#include "core/chart/text.h"
#include "core/play/pattern/styles/pattern_styles.h"
#include "core/play/voicing_profile.h"

namespace pindrake::ui::player {

using core::BarLength;
using core::IRealChart;
using core::PlaybackTimeline;
using core::play::Part;

namespace {

// Checked in debug builds: the player lives on the main thread.
void assertMainThread([[maybe_unused]] const QObject* self) {
  // The check is against the object's own thread. Under NDEBUG the assert vanishes and `self` goes
  // unused, hence the attribute.
  assert(QThread::currentThread() == self->thread());
}

// GUITAR serves as the last part, so an enumerator added after it would be refused until this
// bound moves.
bool validPart(int part) { return part >= 0 && part <= static_cast<int>(Part::GUITAR); }

}  // namespace

ChartPlayer::ChartPlayer(QObject* parent)
    : ChartPlayer(std::make_unique<PortAudioChordSynth>(),
                  std::make_unique<core::play::StyleArranger>(
                      core::play::VoicingProfile::KEYS(),
                      core::play::pattern::styles::patternStyle, false, true),
                  [] { return loadBandSoundFont(); }, parent) {}

// The loader is only stored here; it first runs from startBandLoading() or play().
ChartPlayer::ChartPlayer(std::unique_ptr<ChordSynth> synth,
                         std::unique_ptr<core::play::Arranger> arranger, SoundFontLoader loader,
                         QObject* parent)
    : QObject(parent),
      synth_(std::move(synth)),
      arranger_(std::move(arranger)),
      loader_(std::move(loader)) {
  // Passes must come well inside the 0.1 s look-ahead; at 4 ms about 25 of them fit, which leaves
  // room for a late one.
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(PASS_MS);
  connect(&timer_, &QTimer::timeout, this, &ChartPlayer::pass);
}

// The scheduler was built on *this and on a callback that captures it, so the run ends while the
// members are still alive. bank_ comes from a promise, so dropping it does not block on a load
// still under way.
ChartPlayer::~ChartPlayer() {
  timer_.stop();
  job_.reset();
}

// --- Cells ---

void ChartPlayer::setTempo(int tempo) {
  // Compared after bounding: at the upper limit of 400, a request for 900 changes nothing and
  // notifies nobody.
  const int bounded = core::boundedTempo(tempo);
  if (bounded == tempo_) return;
  tempo_ = bounded;
  emit tempoChanged();
}

void ChartPlayer::setMetronome(Metronome m) {
  if (m == metronome_) return;
  metronome_ = m;
  emit metronomeChanged();
}

void ChartPlayer::setMetronomeIndex(int m) {
  if (m >= 0 && m <= static_cast<int>(Metronome::BACKBEAT)) setMetronome(static_cast<Metronome>(m));
}

void ChartPlayer::setCountIn(CountIn c) {
  if (c == countIn_) return;
  countIn_ = c;
  emit countInChanged();
}

void ChartPlayer::setCountInIndex(int c) {
  if (c >= 0 && c <= static_cast<int>(CountIn::AUTO)) setCountIn(static_cast<CountIn>(c));
}

// A style leaves the key alone, so the present key text is passed as its own earlier value and
// only effectiveStyleChanged can follow. Overriding a chart with the style it already has does not
// emit that one.
void ChartPlayer::setStyleOverride(std::optional<std::string> style) {
  if (style == styleOverride_) return;
  const std::optional<std::string> before = effectiveStyle();
  styleOverride_ = std::move(style);
  emit styleOverrideChanged();
  notifyStyle(before, keyText());
}

QString ChartPlayer::styleOverrideText() const {
  return styleOverride_ ? QString::fromStdString(*styleOverride_) : QString();
}

void ChartPlayer::setStyleOverrideText(const QString& text) {
  setStyleOverride(text.isEmpty() ? std::nullopt : std::optional(text.toStdString()));
}

void ChartPlayer::setBarLengthOverride(std::optional<BarLength> length) {
  if (length == barLengthOverride_) return;
  if (isPlaying_) {
    restartWith([&] {
      barLengthOverride_ = length;
      emit barLengthOverrideChanged();
    });
    return;
  }
  // Taken before the write, because movePausedOnto() needs the old bars to measure how far the
  // position must be scaled.
  const std::optional<PlaybackTimeline> before =
      chart_ && pausedAt_ ? std::optional(timeline()) : std::nullopt;
  barLengthOverride_ = length;
  emit barLengthOverrideChanged();
  if (before) movePausedOnto(*before);
}

int ChartPlayer::barLengthOverrideIndex() const {
  return barLengthOverride_ ? static_cast<int>(*barLengthOverride_) : -1;
}

void ChartPlayer::setBarLengthOverrideIndex(int index) {
  // A negative index clears the override; one beyond DOUBLE is ignored, not clamped.
  if (index < 0) {
    setBarLengthOverride(std::nullopt);
  } else if (index <= static_cast<int>(BarLength::DOUBLE)) {
    setBarLengthOverride(static_cast<BarLength>(index));
  }
}

void ChartPlayer::setElapsedSec(double v) {
  if (v == elapsedSec_) return;
  elapsedSec_ = v;
  emit elapsedSecChanged();
}

void ChartPlayer::setTotalSec(double v) {
  if (v == totalSec_) return;
  totalSec_ = v;
  emit totalSecChanged();
}

void ChartPlayer::setCountInProgress(std::optional<CountInProgress> v) {
  if (v == countInProgress_) return;
  countInProgress_ = v;
  emit countInProgressChanged();
}

void ChartPlayer::setIsPlaying(bool v) {
  if (v == isPlaying_) return;
  isPlaying_ = v;
  emit isPlayingChanged();
}

void ChartPlayer::setCurrentCell(std::optional<int32_t> v) {
  if (v == currentCell_) return;
  currentCell_ = v;
  emit currentCellChanged();
}

void ChartPlayer::setCurrentChorus(std::optional<int32_t> v) {
  if (v == currentChorus_) return;
  currentChorus_ = v;
  emit currentChorusChanged();
}

float ChartPlayer::partVolume(int part) const {
  if (!validPart(part)) return UNITY_VOLUME;
  const auto it = volumes_.find(static_cast<Part>(part));
  return it == volumes_.end() ? UNITY_VOLUME : it->second;
}

void ChartPlayer::setPartVolume(int part, float volume) {
  if (!validPart(part)) return;
  const auto it = volumes_.find(static_cast<Part>(part));
  if (it != volumes_.end() && it->second == volume) return;
  volumes_[static_cast<Part>(part)] = volume;
  emit partsChanged();
}

bool ChartPlayer::partMuted(int part) const {
  if (!validPart(part)) return false;
  const auto it = mutes_.find(static_cast<Part>(part));
  return it != mutes_.end() && it->second;
}

void ChartPlayer::setPartMuted(int part, bool muted) {
  if (!validPart(part)) return;
  const auto it = mutes_.find(static_cast<Part>(part));
  if (it != mutes_.end() && it->second == muted) return;
  mutes_[static_cast<Part>(part)] = muted;
  emit partsChanged();
}

float ChartPlayer::volume() const { return synth_->volume(); }

void ChartPlayer::setVolume(float volume) {
  if (volume == synth_->volume()) return;
  synth_->setVolume(volume);
  emit volumeChanged();
}

QStringList ChartPlayer::timelineWarningsText() const {
  QStringList list;
  for (const std::string& w : timelineWarnings_) list.append(QString::fromStdString(w));
  return list;
}

// This does not ask whether a chart is loaded; effectiveStyle() does, so an override set without a
// chart is not reported as the style playing.
std::optional<std::string> ChartPlayer::resolvedStyle() const {
  return styleOverride_ ? styleOverride_ : chartStyle_;
}

std::optional<std::string> ChartPlayer::effectiveStyle() const {
  return chart_ ? resolvedStyle() : std::nullopt;
}

QString ChartPlayer::effectiveStyleText() const {
  const std::optional<std::string> s = effectiveStyle();
  return s ? QString::fromStdString(core::text::oneLine(*s)) : QString();
}

core::Transposition ChartPlayer::transposition() const {
  // In C++ the remainder keeps the sign, so -1 % 12 is -1; adding 12 before the second remainder
  // gives 11.
  const int32_t t = ((transpose_ % 12) + 12) % 12;
  if (!chart_ || t == 0) return core::Transposition::IDENTITY;
  // A key that cannot be read counts as pitch class 0.
  const int32_t k = core::pitchClass(chart_->meta.key).value_or(0);
  int32_t key = (t + k) % 12;
  // A minor key has the signature of the major key three semitones above it, and that signature
  // decides the spelling. With k = 9 and t = 2 the key is 11, and for a minor chart (11 + 3) % 12
  // = 2 is looked up.
  if (chart_->meta.minor) key = (key + 3) % 12;
  const bool sharp = std::find(core::SHARP_KEYS.begin(), core::SHARP_KEYS.end(), key) !=
                     core::SHARP_KEYS.end();
  return core::Transposition{t, !sharp};
}

QString ChartPlayer::keyText() const {
  if (!chart_) return QStringLiteral("\u2013");
  const core::ChartMeta& meta = chart_->meta;
  // Untransposed, the key reads as written: F# stays F#, not the flat spelling of
  // the identity transposition.
  QString name;
  if (transpose_ % 12 == 0) {
    name = QString::fromStdString(meta.key);
  } else {
    const int32_t p = core::pitchClass(meta.key).value_or(0);
    name = QString::fromUtf8(core::noteName(p + transpose_, transposition().flats));
  }
  if (meta.minor) name += QLatin1Char('m');
  return name;
}

// Callers take both earlier values before they change anything; taken afterwards, they would equal
// the new ones and no signal would go out.
void ChartPlayer::notifyStyle(const std::optional<std::string>& before, const QString& keyBefore) {
  if (effectiveStyle() != before) emit effectiveStyleChanged();
  if (keyText() != keyBefore) emit keyTextChanged();
}

// --- Playback ---

PlaybackTimeline ChartPlayer::timeline() const {
  // Dereferences chart_ unchecked, as setup() does, so callers first make sure that a chart is
  // loaded.
  PlaybackTimeline t = core::expandForm(chart_->cells, choruses_, core::TimeSignature::DEFAULT);
  return std::move(t).withBarLength(barLengthOverride_.value_or(chart_->meta.barLength()));
}

// The key goes in as written, with "-" for minor (D minor gives "D-"); the shift travels
// separately in the transposition.
core::play::ArrangeSetup ChartPlayer::setup() const {
  const core::ChartMeta& meta = chart_->meta;
  return core::play::ArrangeSetup{meta.title,    resolvedStyle(), tempo_,
                                  meta.timeSignature, transposition(), seed_,
                                  meta.key + (meta.minor ? "-" : "")};
}

core::play::Take ChartPlayer::arrange(const PlaybackTimeline& timeline) {
  core::play::Take take = arranger_->arrange(timeline, setup());
  // The style note follows the arrangement that plays now, not one made earlier.
  if (auto* styled = dynamic_cast<core::play::StyleArranger*>(arranger_.get())) {
    if (styled->lastResolution() != resolution_) {
      resolution_ = styled->lastResolution();
      emit resolutionChanged();
    }
  }
  return take;
}

void ChartPlayer::load(IRealChart chart) {
  assertMainThread(this);
  // The stop comes first, while the chart that the run was arranged from is still in place.
  stop();
  const std::optional<std::string> styleBefore = effectiveStyle();
  const QString keyBefore = keyText();
  chart_ = std::move(chart);
  chartStyle_ = chart_->meta.playbackStyle();
  emit chartChanged();
  setTempo(core::playbackTempo(chart_->meta));
  // Written directly and not through updateTranspose(), so that the key text is compared once, at
  // the end, with the value from before the load.
  if (transpose_ != 0) {
    transpose_ = 0;
    emit transposeChanged();
  }
  if (styleOverride_) {
    styleOverride_.reset();
    emit styleOverrideChanged();
  }
  if (barLengthOverride_) {
    barLengthOverride_.reset();
    emit barLengthOverrideChanged();
  }
  // One chorus is expanded whatever choruses_ says, so the warnings stay the same when the number
  // of choruses changes.
  std::vector<std::string> warnings =
      core::expandForm(chart_->cells, 1, core::TimeSignature::DEFAULT).warnings;
  if (warnings != timelineWarnings_) {
    timelineWarnings_ = std::move(warnings);
    emit timelineWarningsChanged();
  }
  notifyStyle(styleBefore, keyBefore);
}

void ChartPlayer::loadEdited(IRealChart chart) {
  if (!chart_) {
    load(std::move(chart));
    return;
  }
  // Both checks and copies precede load(), which replaces chart_ and clears these settings. With a
  // chart at 120 practised at 90, an edit that leaves 120 returns to 90, while an edit to 140
  // plays at 140.
  const bool newTempo = core::playbackTempo(chart.meta) != core::playbackTempo(chart_->meta);
  const int tempo = tempo_;
  const int transpose = transpose_;
  std::optional<std::string> style = styleOverride_;
  const std::optional<BarLength> length = barLengthOverride_;
  load(std::move(chart));
  if (!newTempo) setTempo(tempo);
  // load() has stopped the run, so these setters write their values without a restart.
  updateTranspose(transpose);
  setStyleOverride(std::move(style));
  setBarLengthOverride(length);
}

// Callers check soundFontJob_ first; it is never cleared, so the loader runs once per player. The
// promise is shared so that the worker can keep it alive after the player is gone.
void ChartPlayer::ensureBandSoundFontLoading() {
  soundFontJob_ = true;
  auto promise = std::make_shared<std::promise<BankPtr>>();
  bank_ = promise->get_future().share();
  // The result comes back through the application object, which outlives every player;
  // a player gone by then is simply not told. A run that waited for it has taken it
  // already.
  QPointer<ChartPlayer> self(this);
  // The loader is copied into the task so that the worker does not touch the player; `self` is
  // tested only in the queued call, on the application's thread.
  QThreadPool::globalInstance()->start([self, loader = loader_, promise] {
    BankPtr bank = loader ? loader() : nullptr;
    // Set before the call is posted: a main thread blocked in awaitBank() handles no events, and
    // only the future can wake it.
    promise->set_value(bank);
    if (QCoreApplication* app = QCoreApplication::instance()) {
      QMetaObject::invokeMethod(
          app,
          [self, bank = std::move(bank)]() mutable {
            if (self) self->useBank(std::move(bank));
          },
          Qt::QueuedConnection);
    }
  });
}

// Both the queued call and awaitBank() end here; the first to arrive hands over the result and the
// other does nothing.
void ChartPlayer::useBank(BankPtr bank) {
  if (bankInUse_) return;
  bankInUse_ = true;
  synth_->useSoundFont(std::move(bank));
  emit soundFontReady();
}

// Blocks the main thread for at most BANK_WAIT. After a timeout the run starts anyway and the
// queued call delivers the bank later. The first test also keeps wait_for() off a future that has
// no state yet.
void ChartPlayer::awaitBank() {
  if (!soundFontJob_ || bankInUse_) return;
  if (bank_.wait_for(BANK_WAIT) == std::future_status::ready) useBank(bank_.get());
}

void ChartPlayer::startBandLoading() {
  assertMainThread(this);
  if (!soundFontJob_) ensureBandSoundFontLoading();
}

void ChartPlayer::play() {
  assertMainThread(this);
  if (!soundFontJob_) ensureBandSoundFontLoading();
  // During a run pausedAt_ is empty, so play() then starts over from the top with a count-in.
  if (!pausedAt_) {
    start(true, false, 0.0);
  } else {
    // A bar chosen while paused gets a count-in and plays from its first note. A plain resume has
    // no count-in and is strict, since what lies at the pause position has already sounded, unless
    // the pause came before that position was reached.
    start(seekPending_, !seekPending_ && !pausedBeforeStart_, *pausedAt_);
  }
}

void ChartPlayer::togglePause() {
  assertMainThread(this);
  if (!isPlaying_) {
    play();
    return;
  }
  const double at = beat_;
  const double from = beatAtPause_;
  halt();
  // During a count-in the position still lies before the start. Starting from 16 and pausing at 13
  // keeps 16 and sets pausedBeforeStart_, so the notes at 16 are not lost.
  pausedAt_ = std::max(at, from);
  pausedBeforeStart_ = at < from - TOLERANCE;
  seekPending_ = false;
}

// seekPending_ may stay set: play() reads it only with a paused position, and togglePause() and
// playFrom() write it whenever they create one.
void ChartPlayer::stop() {
  assertMainThread(this);
  halt();
  pausedAt_.reset();
  pausedBeforeStart_ = false;
  setCurrentCell(std::nullopt);
  setCurrentChorus(std::nullopt);
  setElapsedSec(0.0);
  setTotalSec(0.0);
}

// The timer and the run go before the synth is silenced, so no later pass can add notes. The
// current cell and chorus are left alone, which lets a pause keep showing its place.
void ChartPlayer::halt() {
  timer_.stop();
  job_.reset();
  setCountInProgress(std::nullopt);
  synth_->silence();
  setIsPlaying(false);
}

void ChartPlayer::start(bool countIn, bool strict, double fromBeat) {
  if (!chart_) return;
  // Without a count-in to cover it, the first notes wait for the bank still loading.
  if (!countIn || countInBars(countIn_, tempo_) == 0) awaitBank();
  halt();
  pausedAt_.reset();
  pausedBeforeStart_ = false;
  synth_->prepare();
  synth_->setStyle(resolvedStyle());
  PlaybackTimeline played = timeline();
  core::play::TimedTimeline pulses = core::play::toPulses(played);
  // With nothing to play, the player stays halted and without a paused position.
  if (pulses.events.empty()) return;
  core::play::Take take = arrange(played);
  // Collected here because `played` is moved into the callback below.
  std::vector<int32_t> chorusOfBar;
  chorusOfBar.reserve(played.bars.size());
  for (const core::TimelineBar& bar : played.bars) chorusOfBar.push_back(bar.chorus());
  beat_ = fromBeat;
  beatAtPause_ = fromBeat;
  setIsPlaying(true);
  // The callback owns the timeline, so a rearrangement keeps the same bars but reads style, tempo
  // and transposition afresh through setup().
  auto rearrange = [this, played = std::move(played)] { return arrange(played); };
  job_ = std::make_unique<PlaybackScheduler>(*this, std::move(pulses), std::move(take),
                                             std::move(chorusOfBar), fromBeat, countIn, strict,
                                             std::move(rearrange));
  timer_.start();
  // The first pass follows at once, once the caller has returned.
  QMetaObject::invokeMethod(this, &ChartPlayer::pass, Qt::QueuedConnection);
}

void ChartPlayer::pass() {
  // A queued first pass can arrive after the run was stopped, and then finds no job.
  if (!job_) return;
  // endOfRun() destroys the scheduler, so it is called only once the scheduler's own pass() has
  // returned.
  if (!job_->pass()) endOfRun();
}

// Unlike halt() this does not silence the synth, so notes already handed over can ring out; unlike
// stop() it leaves the elapsed and total times standing.
void ChartPlayer::endOfRun() {
  timer_.stop();
  job_.reset();
  setIsPlaying(false);
  setCurrentCell(std::nullopt);
  setCurrentChorus(std::nullopt);
}

// The stop clears the position, so play() begins at the top with a count-in, and `write` runs
// while nothing is scheduled from the old value.
void ChartPlayer::restartWith(const std::function<void()>& write) {
  stop();
  write();
  play();
}

void ChartPlayer::updateTranspose(int semitones) {
  const int t = ((semitones % 12) + 12) % 12;
  const auto write = [&] {
    // The test sits inside the write, so during a run even an unchanged value restarts playback.
    if (t == transpose_) return;
    const QString keyBefore = keyText();
    transpose_ = t;
    emit transposeChanged();
    if (keyText() != keyBefore) emit keyTextChanged();
  };
  if (isPlaying_) {
    restartWith(write);
  } else {
    write();
  }
}

void ChartPlayer::updateChoruses(int choruses) {
  const int c = std::clamp(choruses, 1, 20);
  if (isPlaying_) {
    restartWith([&] {
      if (c == choruses_) return;
      choruses_ = c;
      emit chorusesChanged();
    });
    return;
  }
  if (c == choruses_) return;
  // As with the bar length, the old timeline must be built before the new value is stored.
  const std::optional<PlaybackTimeline> before =
      chart_ && pausedAt_ ? std::optional(timeline()) : std::nullopt;
  choruses_ = c;
  emit chorusesChanged();
  if (before) movePausedOnto(*before);
}

// Needs a loaded chart and a paused position; both callers check for them.
void ChartPlayer::movePausedOnto(const PlaybackTimeline& before) {
  // The paused position keeps its musical place: the same bar and beat, scaled with
  // the bar length, or a stop when that place no longer exists.
  const PlaybackTimeline after = timeline();
  const core::play::TimedTimeline oldPulses = core::play::toPulses(before);
  const core::play::TimedTimeline newPulses = core::play::toPulses(after);
  // Beats are compared per chorus, so only a bar-length change scales the position. Going from 96
  // beats in 3 choruses to 64 in 2 gives 32 / 32 = 1, while 96 to 192 in 3 choruses gives 2 and
  // moves a pause at 10 to 20.
  const double ratio = oldPulses.totalSec > 0 && !before.bars.empty()
                           ? (after.totalBeats / std::max(1, after.choruses)) /
                                 (before.totalBeats / std::max(1, before.choruses))
                           : 1.0;
  const double p = *pausedAt_ * (std::isfinite(ratio) && ratio > 0 ? ratio : 1.0);
  // After toPulses() totalSec is on the same pulse scale as the position. With a new total of 64,
  // a pause at 70 has no place left and becomes a stop.
  if (newPulses.bars.empty() || p >= newPulses.totalSec - TOLERANCE) {
    stop();
    return;
  }
  pausedAt_ = p;
  std::size_t bar = 0;
  for (std::size_t i = 0; i < newPulses.bars.size(); ++i) {
    // The last bar that begins at or before the position wins. The tolerance keeps a rounded
    // 15.9999999 in the bar that begins at 16.
    if (newPulses.bars[i].first <= p + TOLERANCE) bar = i;
  }
  setCurrentCell(after.bars[bar].firstCellIndex());
  setCurrentChorus(after.bars[bar].chorus());
}

void ChartPlayer::playFrom(int cellIndex) {
  assertMainThread(this);
  if (!chart_) return;
  const PlaybackTimeline played = timeline();
  if (played.bars.empty()) return;
  std::optional<int32_t> best;
  for (const core::TimelineBar& bar : played.bars) {
    // Repeats can make cell indices jump back along the timeline, so all bars are searched for the
    // nearest start at or before the cell. With bars starting at cells 0, 4 and 8, cell 6 gives 4.
    if (bar.firstCellIndex() <= cellIndex && (!best || bar.firstCellIndex() > *best)) {
      best = bar.firstCellIndex();
    }
  }
  // Stays at the first bar when every bar starts after the cell.
  std::size_t target = 0;
  if (best) {
    // The same bar returns in later choruses; the search takes its first occurrence.
    for (std::size_t i = 0; i < played.bars.size(); ++i) {
      if (played.bars[i].firstCellIndex() == *best) {
        target = i;
        break;
      }
    }
  }
  const std::vector<std::pair<double, double>> bars = core::play::pulseBars(played);
  const double position = bars[target].first;
  if (isPlaying_) {
    start(false, false, position);
    return;
  }
  // This also applies when stopped: the chosen bar becomes a paused position, and seekPending_
  // makes the next play() count in to it.
  pausedAt_ = position;
  pausedBeforeStart_ = false;
  seekPending_ = true;
  setCurrentCell(played.bars[target].firstCellIndex());
  setCurrentChorus(played.bars[target].chorus());
}

}  // namespace pindrake::ui::player
