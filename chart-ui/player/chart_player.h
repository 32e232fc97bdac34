// The playback model: one per process, on the main thread. It holds the loaded chart
// and every playback setting as observable properties, and plays: the chart's form is
// expanded over the choruses, arranged by the style arranger, and scheduled on the
// synth's clock by a look-ahead run that passes every 4 ms.
//
//   ChartPlayer player;          // the PortAudio synth and the style arranger
//   player.load(chart);
//   player.play();               // counts in, then plays the choruses
//
// Properties notify only on a real change. Optional values read as -1 (cells, chorus,
// bar length) or as an empty text (style override) when absent.
#pragma once

#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chart-ui/player/band_soundfont.h"
#include "chart-ui/player/chord_synth.h"
#include "chart-ui/player/player_types.h"
#include "core/chart/model.h"
#include "core/chart/timeline.h"
#include "core/play/arranger.h"
#include "core/play/engine/style_arranger.h"
#include "core/play/timed_timeline.h"

namespace pindrake::ui::player {

class PlaybackScheduler;

class ChartPlayer : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The program's one player is made in C++")
  Q_PROPERTY(bool hasChart READ hasChart NOTIFY chartChanged)
  Q_PROPERTY(int tempo READ tempo WRITE setTempo NOTIFY tempoChanged)
  Q_PROPERTY(int transpose READ transpose WRITE updateTranspose NOTIFY transposeChanged)
  Q_PROPERTY(int choruses READ choruses WRITE updateChoruses NOTIFY chorusesChanged)
  Q_PROPERTY(int metronome READ metronomeIndex WRITE setMetronomeIndex NOTIFY metronomeChanged)
  Q_PROPERTY(int countIn READ countInIndex WRITE setCountInIndex NOTIFY countInChanged)
  Q_PROPERTY(QString styleOverride READ styleOverrideText WRITE setStyleOverrideText NOTIFY
                 styleOverrideChanged)
  Q_PROPERTY(int barLengthOverride READ barLengthOverrideIndex WRITE setBarLengthOverrideIndex
                 NOTIFY barLengthOverrideChanged)
  Q_PROPERTY(double elapsedSec READ elapsedSec NOTIFY elapsedSecChanged)
  Q_PROPERTY(double totalSec READ totalSec NOTIFY totalSecChanged)
  Q_PROPERTY(bool countingIn READ countingIn NOTIFY countInProgressChanged)
  Q_PROPERTY(int countInBars READ countInBarsNow NOTIFY countInProgressChanged)
  Q_PROPERTY(int countInBeatsPerBar READ countInBeatsPerBar NOTIFY countInProgressChanged)
  Q_PROPERTY(int countInCounted READ countInCounted NOTIFY countInProgressChanged)
  Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
  Q_PROPERTY(int currentCell READ currentCellIndex NOTIFY currentCellChanged)
  Q_PROPERTY(int currentChorus READ currentChorusIndex NOTIFY currentChorusChanged)
  Q_PROPERTY(QStringList timelineWarnings READ timelineWarningsText NOTIFY timelineWarningsChanged)
  Q_PROPERTY(QString effectiveStyle READ effectiveStyleText NOTIFY effectiveStyleChanged)
  Q_PROPERTY(QString keyText READ keyText NOTIFY keyTextChanged)
  Q_PROPERTY(float volume READ volume WRITE setVolume NOTIFY volumeChanged)

 public:
  static constexpr double LOOK_AHEAD_SEC = 0.1;
  static constexpr int PASS_MS = 4;
  static constexpr float UNITY_VOLUME = 0.8f;
  static constexpr double TOLERANCE = 0.000001;
  // The longest a run without a count-in waits for the band SoundFont still loading.
  static constexpr std::chrono::milliseconds BANK_WAIT{1000};

  // The PortAudio synth, the style arranger (keyboard voicing, the groove registry, no
  // drum humanising, endings played) and the band SoundFont from the resources.
  explicit ChartPlayer(QObject* parent = nullptr);
  ChartPlayer(std::unique_ptr<ChordSynth> synth, std::unique_ptr<core::play::Arranger> arranger,
              SoundFontLoader loader, QObject* parent = nullptr);
  ~ChartPlayer() override;

  // Stops playback and makes `chart` the loaded one: its tempo kept within 30..400 (or
  // its style's), no transposition, no style or bar-length override, its form's
  // warnings.
  void load(core::IRealChart chart);
  // Makes `chart`, an edit of the loaded song, the loaded one and keeps what the user
  // set for practice: the tempo (unless the edit changed the chart's own), the
  // transposition, the style and bar-length choices; choruses, volumes and mutes are
  // never touched by a load. Without a loaded chart it is `load`.
  void loadEdited(core::IRealChart chart);
  // Starts reading the band SoundFont on a worker, once (the first play does it too);
  // the synth plays it once it is ready.
  Q_INVOKABLE void startBandLoading();
  // Starts from the top with a count-in, resumes a pause, or counts in to a bar chosen
  // while paused. The first call starts loading the band SoundFont. A run without a
  // count-in that starts while the SoundFont loads waits for it, up to BANK_WAIT, so
  // that its first notes are the bank's; a count-in covers the load instead.
  Q_INVOKABLE void play();
  Q_INVOKABLE void togglePause();
  // Stops and forgets the position.
  Q_INVOKABLE void stop();
  // Moves playback, or the paused position, to the bar holding chart cell `cellIndex`.
  Q_INVOKABLE void playFrom(int cellIndex);
  // The transposition modulo 12 (-1 gives 11); restarts playback when playing.
  Q_INVOKABLE void updateTranspose(int semitones);
  // The choruses kept within 1..20; restarts playback when playing.
  Q_INVOKABLE void updateChoruses(int choruses);

  Q_INVOKABLE float partVolume(int part) const;
  Q_INVOKABLE void setPartVolume(int part, float volume);
  Q_INVOKABLE bool partMuted(int part) const;
  Q_INVOKABLE void setPartMuted(int part, bool muted);

  const std::optional<core::IRealChart>& chart() const { return chart_; }
  bool hasChart() const { return chart_.has_value(); }
  int tempo() const { return tempo_; }
  // Takes `tempo` kept within core::MIN_TEMPO..MAX_TEMPO.
  void setTempo(int tempo);
  int transpose() const { return transpose_; }
  int choruses() const { return choruses_; }
  Metronome metronome() const { return metronome_; }
  void setMetronome(Metronome m);
  CountIn countIn() const { return countIn_; }
  void setCountIn(CountIn c);
  int64_t seed() const { return seed_; }
  const std::optional<std::string>& styleOverride() const { return styleOverride_; }
  void setStyleOverride(std::optional<std::string> style);
  const std::optional<core::BarLength>& barLengthOverride() const { return barLengthOverride_; }
  // Restarts playback when playing; while paused the position moves onto the new bars.
  void setBarLengthOverride(std::optional<core::BarLength> length);
  double elapsedSec() const { return elapsedSec_; }
  double totalSec() const { return totalSec_; }
  const std::optional<CountInProgress>& countInProgress() const { return countInProgress_; }
  bool isPlaying() const { return isPlaying_; }
  const std::optional<double>& pausedAt() const { return pausedAt_; }
  const std::optional<int32_t>& currentCell() const { return currentCell_; }
  const std::optional<int32_t>& currentChorus() const { return currentChorus_; }
  const std::vector<std::string>& timelineWarnings() const { return timelineWarnings_; }
  // The style that plays: none without a chart, else the override or the chart's own.
  std::optional<std::string> effectiveStyle() const;
  // The transposition in force, spelled with flats or sharps by the transposed key.
  core::Transposition transposition() const;
  // The key as the panel shows it: "–" without a chart, the written key at transpose
  // 0, else the transposed key's name; "m" appended for a minor chart.
  QString keyText() const;
  // The engine choice of the arrangement playing now (or the latest one); changes
  // notify resolutionChanged.
  std::optional<core::play::EngineResolution> resolution() const { return resolution_; }
  float volume() const;
  void setVolume(float volume);
  ChordSynth& synth() { return *synth_; }
  // The position (pulses) last computed by the scheduler.
  double beat() const { return beat_; }
  bool soundFontLoadStarted() const { return soundFontJob_; }

  // One pass of the scheduler at the synth's present time; the 4 ms timer calls it,
  // tests call it with a fake clock. Does nothing while no run is active.
  void pass();

 signals:
  void chartChanged();
  void tempoChanged();
  void transposeChanged();
  void chorusesChanged();
  void metronomeChanged();
  void countInChanged();
  void styleOverrideChanged();
  void barLengthOverrideChanged();
  void elapsedSecChanged();
  void totalSecChanged();
  void countInProgressChanged();
  void isPlayingChanged();
  void currentCellChanged();
  void currentChorusChanged();
  void timelineWarningsChanged();
  void effectiveStyleChanged();
  void keyTextChanged();
  void volumeChanged();
  void partsChanged();
  void resolutionChanged();
  void soundFontReady();

 private:
  friend class PlaybackScheduler;

  int metronomeIndex() const { return static_cast<int>(metronome_); }
  void setMetronomeIndex(int m);
  int countInIndex() const { return static_cast<int>(countIn_); }
  void setCountInIndex(int c);
  QString styleOverrideText() const;
  void setStyleOverrideText(const QString& text);
  int barLengthOverrideIndex() const;
  void setBarLengthOverrideIndex(int index);
  bool countingIn() const { return countInProgress_.has_value(); }
  int countInBarsNow() const { return countInProgress_ ? countInProgress_->bars : 0; }
  int countInBeatsPerBar() const { return countInProgress_ ? countInProgress_->beatsPerBar : 0; }
  int countInCounted() const { return countInProgress_ ? countInProgress_->counted : 0; }
  int currentCellIndex() const { return currentCell_.value_or(-1); }
  int currentChorusIndex() const { return currentChorus_.value_or(-1); }
  QStringList timelineWarningsText() const;
  QString effectiveStyleText() const;

  std::optional<std::string> resolvedStyle() const;
  core::PlaybackTimeline timeline() const;
  core::play::ArrangeSetup setup() const;
  core::play::Take arrange(const core::PlaybackTimeline& timeline);
  void start(bool countIn, bool strict, double fromBeat);
  void halt();
  void ensureBandSoundFontLoading();
  // Hands the loaded bank to the synth, once, and says so.
  void useBank(BankPtr bank);
  // Waits up to BANK_WAIT for a band SoundFont still loading and hands it over.
  void awaitBank();
  void restartWith(const std::function<void()>& write);
  void movePausedOnto(const core::PlaybackTimeline& before);
  void endOfRun();

  void setElapsedSec(double v);
  void setTotalSec(double v);
  void setCountInProgress(std::optional<CountInProgress> v);
  void setIsPlaying(bool v);
  void setCurrentCell(std::optional<int32_t> v);
  void setCurrentChorus(std::optional<int32_t> v);
  void notifyStyle(const std::optional<std::string>& before, const QString& keyBefore);

  std::unique_ptr<ChordSynth> synth_;
  std::unique_ptr<core::play::Arranger> arranger_;
  SoundFontLoader loader_;

  std::optional<core::IRealChart> chart_;
  // The chart's own playback style, read once per chart: the scheduler asks for the
  // style in force at every step.
  std::optional<std::string> chartStyle_;
  int tempo_ = 120;
  int transpose_ = 0;
  int choruses_ = 3;
  Metronome metronome_ = Metronome::OFF;
  CountIn countIn_ = CountIn::AUTO;
  int64_t seed_ = 0;
  std::optional<std::string> styleOverride_;
  std::optional<core::BarLength> barLengthOverride_;
  double elapsedSec_ = 0;
  double totalSec_ = 0;
  std::optional<CountInProgress> countInProgress_;
  std::map<core::play::Part, float> volumes_;
  std::map<core::play::Part, bool> mutes_;
  bool isPlaying_ = false;
  std::optional<double> pausedAt_;
  std::optional<int32_t> currentCell_;
  std::optional<int32_t> currentChorus_;
  std::vector<std::string> timelineWarnings_;
  std::optional<core::play::EngineResolution> resolution_;

  std::unique_ptr<PlaybackScheduler> job_;
  bool soundFontJob_ = false;  // the band SoundFont load has been started
  bool bankInUse_ = false;     // the load's result has been handed to the synth
  std::shared_future<BankPtr> bank_;  // the load's result, set on the worker
  QTimer timer_;
  double beat_ = 0;
  double beatAtPause_ = 0;
  bool seekPending_ = false;
  // The pause came before the run's start position sounded (during its count-in), so
  // the resume must play what lies at that position.
  bool pausedBeforeStart_ = false;
};

}  // namespace pindrake::ui::player
