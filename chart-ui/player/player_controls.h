// What the player panel shows and does, decided here so that its QML only lays out and
// binds: the texts of the steppers, cycles and time, the bar-length choice, the part
// rows, the master volume and the two-level style menu with its realisation note.
//
//   PlayerControls { id: controls; player: thePlayer }
//   KitStepper { value: controls.tempoText; onIncrement: controls.stepTempo(1) }
#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>

#include "chart-ui/player/chart_player.h"
#include "chart-ui/player/player_types.h"
#include "core/play/engine/style_arranger.h"
#include "core/play/style_menu.h"

namespace pindrake::ui::player {

// Minutes and seconds of `seconds` rounded half up: "0:59", "62:05"; negative and
// non-finite values read "0:00", values past the 32-bit range saturate.
QString elapsedLabel(double seconds);
// The BPM that one click of a tempo stepper moves the tempo by, in the panel and the
// window's toolbar alike.
inline constexpr int TEMPO_STEP = 5;
// The tempo moved by `delta` steps of TEMPO_STEP, then kept within core::MIN_TEMPO..MAX_TEMPO.
int steppedTempo(int tempo, int delta);
// A style family's title in the style menus: "Jazz", "Latin", "Pop".
QString familyLabel(core::play::IRealStyleFamily f);
CountIn nextCountIn(CountIn v);        // NONE, ONE, TWO, AUTO, then NONE again
Metronome nextMetronome(Metronome v);  // OFF, CLICK, BACKBEAT, then OFF again
// One sentence on how an arrangement realised its style in a reduced way, or none
// when it played the style as the style table has it.
std::optional<std::string> realisationNote(const core::play::EngineResolution& r);

class PlayerControls : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(pindrake::ui::player::ChartPlayer* player READ player WRITE setPlayer NOTIFY
                 playerChanged)
  Q_PROPERTY(QString repeatsText READ repeatsText NOTIFY changed)
  Q_PROPERTY(QString tempoText READ tempoText NOTIFY changed)
  Q_PROPERTY(QString countInText READ countInText NOTIFY changed)
  Q_PROPERTY(QString metronomeText READ metronomeText NOTIFY changed)
  Q_PROPERTY(int barLength READ barLength NOTIFY changed)
  Q_PROPERTY(double volume READ volume NOTIFY changed)
  Q_PROPERTY(QString styleText READ styleText NOTIFY changed)
  Q_PROPERTY(QString styleNote READ styleNote NOTIFY changed)
  Q_PROPERTY(bool menuOpen READ menuOpen NOTIFY menuChanged)
  Q_PROPERTY(int openFamily READ openFamily NOTIFY menuChanged)
  // The open menu level's rows, each {text, more}: `more` marks a family row ("›").
  Q_PROPERTY(QVariantList menuRows READ menuRows NOTIFY menuChanged)
  Q_PROPERTY(int partsRevision READ partsRevision NOTIFY changed)
  // The elapsed time as the transport shows it ("0:05"). It changes, and says so, only
  // when its text does: the playing position itself moves at every step of the player.
  Q_PROPERTY(QString playedText READ playedText NOTIFY playedTextChanged)

 public:
  explicit PlayerControls(QObject* parent = nullptr);

  ChartPlayer* player() const { return player_; }
  void setPlayer(ChartPlayer* player);

  QString repeatsText() const;
  QString tempoText() const;
  QString countInText() const;
  QString metronomeText() const;
  int barLength() const;  // the segment of the bar length in force, -1 without a chart
  double volume() const;
  QString styleText() const;
  QString styleNote() const;
  bool menuOpen() const { return menuOpen_; }
  int openFamily() const { return openFamily_ ? static_cast<int>(*openFamily_) : -1; }
  QVariantList menuRows() const;
  int partsRevision() const { return partsRevision_; }
  QString playedText() const { return playedText_; }

  Q_INVOKABLE static QString elapsedText(double seconds) { return elapsedLabel(seconds); }
  Q_INVOKABLE void stepRepeats(int delta);
  Q_INVOKABLE void stepTempo(int delta);
  Q_INVOKABLE void stepKey(int delta);
  Q_INVOKABLE void cycleCountIn();
  Q_INVOKABLE void cycleMetronome();
  // Stores `v` kept within 0..1 as the master volume.
  Q_INVOKABLE void setVolume(double v);
  // The bar length of segment `index` (Half, Normal, Double); while playing, playback
  // starts again from the top on the new bars.
  Q_INVOKABLE void pickBarLength(int index);

  Q_INVOKABLE static QString partLabel(int part);
  Q_INVOKABLE double partVolume(int part) const;
  Q_INVOKABLE void setPartVolume(int part, double v);
  Q_INVOKABLE bool partMuted(int part) const;
  Q_INVOKABLE void toggleMute(int part);
  // The part's slider works unless the part is muted or, for the drums, a click plays.
  Q_INVOKABLE bool partSliderUsable(int part) const;

  Q_INVOKABLE void openMenu();
  Q_INVOKABLE void dismissMenu();
  Q_INVOKABLE void clickMenuRow(int row);

 signals:
  void playerChanged();
  void changed();
  void menuChanged();
  void playedTextChanged();

 private:
  void setMenu(bool open, std::optional<core::play::IRealStyleFamily> family);
  void updatePlayedText();

  QPointer<ChartPlayer> player_;
  bool menuOpen_ = false;
  std::optional<core::play::IRealStyleFamily> openFamily_;
  int partsRevision_ = 0;
  QString playedText_ = elapsedLabel(0);
};

}  // namespace pindrake::ui::player
