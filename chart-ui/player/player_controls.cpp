/*
 * Turns the player's state into the texts, numbers and menu rows that the panel binds to, and the
 * panel's clicks into calls on the player. Most getters compute their value afresh from player_,
 * and the connections made in setPlayer tell QML when to read them again. Kept here are only the
 * menu's state, which setMenu alone writes, the parts revision and the last elapsed text. menuRows
 * and clickMenuRow share one numbering of rows and must change together.
 */
#include "chart-ui/player/player_controls.h"

#include <QtCore/QVariantMap>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <utility>

#include "core/chart/style_tempos.h"
#include "core/play/arranger.h"
#include "core/play/style_table.h"

namespace pindrake::ui::player {

using core::BarLength;
using core::play::EngineFallbackReason;
using core::play::IRealStyleFamily;
using core::play::Part;

namespace {

// Bounds the part numbers that partLabel may cast to Part.
constexpr int PART_COUNT = 4;

bool blank(const std::string& s) {
  // An empty string counts as blank. The bytes are taken as unsigned char because isspace is
  // undefined for the negative values that non-ASCII bytes can have as plain char.
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

QVariantMap row(const QString& text, bool more = false) {
  return {{QStringLiteral("text"), text}, {QStringLiteral("more"), more}};
}

bool validPart(int part) { return part >= 0 && part < PART_COUNT; }

}  // namespace

QString elapsedLabel(double seconds) {
  double rounded = std::floor(seconds + 0.5);
  // NaN is replaced first, since the comparisons in clamp would let it through; the clamp then
  // keeps the cast to int32_t defined. 59.5 rounds to 60 and reads "1:00".
  if (std::isnan(rounded)) rounded = 0;
  rounded = std::clamp(rounded, static_cast<double>(std::numeric_limits<int32_t>::min()),
                       static_cast<double>(std::numeric_limits<int32_t>::max()));
  const int32_t whole = std::max<int32_t>(0, static_cast<int32_t>(rounded));
  return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

int steppedTempo(int tempo, int delta) {
  // Computed in 64 bits so that a large delta cannot overflow before the result is bounded.
  return core::boundedTempo(static_cast<int64_t>(tempo) + TEMPO_STEP * static_cast<int64_t>(delta));
}

QString familyLabel(IRealStyleFamily f) {
  // There is no default label, so a compiler can warn when a family is added to the enum but not
  // here.
  switch (f) {
    case IRealStyleFamily::JAZZ: return QStringLiteral("Jazz");
    case IRealStyleFamily::LATIN: return QStringLiteral("Latin");
    case IRealStyleFamily::POP: return QStringLiteral("Pop");
  }
  return {};
}

CountIn nextCountIn(CountIn v) {
  switch (v) {
    case CountIn::NONE: return CountIn::ONE;
    case CountIn::ONE: return CountIn::TWO;
    case CountIn::TWO: return CountIn::AUTO;
    case CountIn::AUTO: return CountIn::NONE;
  }
  return CountIn::NONE;
}

Metronome nextMetronome(Metronome v) {
  switch (v) {
    case Metronome::OFF: return Metronome::CLICK;
    case Metronome::CLICK: return Metronome::BACKBEAT;
    case Metronome::BACKBEAT: return Metronome::OFF;
  }
  return Metronome::OFF;
}

std::optional<std::string> realisationNote(const core::play::EngineResolution& e) {
  const core::play::ResolvedStyle& r = e.resolvedStyle;
  const core::play::StyleDef& d = r.def;
  // Only a fallback, an approximate definition or a fallback reason calls for a note; the tests
  // below then run in order of precedence and the first that fits is told.
  if (!r.fallback && !d.approximate && !e.fallbackReason) return std::nullopt;
  const std::string first = d.irealNames.empty() ? std::string() : d.irealNames.front();
  // The name the chart or user asked for comes first, and the definition's first name stands in
  // when that is absent or blank.
  const std::string n = r.requested && !blank(*r.requested) ? *r.requested : first;
  const std::string band = std::string(core::play::toString(d.bassFeel));
  // A request for "Foo" that falls back to a definition first named "Medium Swing" reads "Foo:
  // unrecognised style, played as Medium Swing".
  if (r.fallback) return n + ": unrecognised style, played as " + first;
  if (e.fallbackReason == EngineFallbackReason::UNREGISTERED_PATTERN) {
    return n + ": played as a " + band + " band \u2014 its own groove isn't ported yet";
  }
  if (e.fallbackReason == EngineFallbackReason::ODD_METER) {
    return n + ": no band plays this meter yet \u2014 played as a click and block chords";
  }
  if (e.fallbackReason == EngineFallbackReason::UNPLAYABLE_METER) {
    return n + ": played as a " + band + " band \u2014 its groove can't play this meter";
  }
  // Tested before the approximate wording, so an approximate style on the BASIC engine is
  // described as block chords.
  if (e.engine == core::play::StyleEngine::BASIC) {
    return n + ": no groove exists yet \u2014 played as block chords";
  }
  std::string note = n + ": played approximately";
  if (!blank(d.note)) note += " \u2014 " + d.note;
  return note;
}

PlayerControls::PlayerControls(QObject* parent) : QObject(parent) {}

void PlayerControls::setPlayer(ChartPlayer* player) {
  if (player == player_) return;
  // Cuts every connection from the old player to this object, the lambdas included, since they are
  // connected with this as their context. The QPointer turns null if the player is destroyed,
  // which is why the other methods test it.
  if (player_) disconnect(player_, nullptr, this, nullptr);
  player_ = player;
  if (player_) {
    // One loop can serve these signals because their member pointers share a single type; a signal
    // with other parameters needs its own connect.
    for (auto signal : {&ChartPlayer::chartChanged, &ChartPlayer::tempoChanged,
                        &ChartPlayer::transposeChanged, &ChartPlayer::chorusesChanged,
                        &ChartPlayer::metronomeChanged, &ChartPlayer::countInChanged,
                        &ChartPlayer::styleOverrideChanged, &ChartPlayer::barLengthOverrideChanged,
                        &ChartPlayer::effectiveStyleChanged, &ChartPlayer::volumeChanged,
                        &ChartPlayer::resolutionChanged}) {
      connect(player_, signal, this, &PlayerControls::changed);
    }
    connect(player_, &ChartPlayer::partsChanged, this, [this] {
      // QML cannot track what an invokable such as partVolume or partMuted reads, so a binding
      // that also reads partsRevision is evaluated again when this number moves. It rises before
      // the signal so that the new value is what gets read.
      ++partsRevision_;
      emit changed();
    });
    // A picker without a chart is not drawn; the next one starts closed.
    connect(player_, &ChartPlayer::chartChanged, this, [this] {
      if (!player_->hasChart()) setMenu(false, std::nullopt);
      // Sent even when the menu's state stayed the same, because the first row names the chart's
      // own style.
      emit menuChanged();
    });
    // The tick in the open family marks the effective style, so the rows change with it.
    connect(player_, &ChartPlayer::effectiveStyleChanged, this, &PlayerControls::menuChanged);
    connect(player_, &ChartPlayer::elapsedSecChanged, this, &PlayerControls::updatePlayedText);
  }
  setMenu(false, std::nullopt);
  updatePlayedText();
  emit playerChanged();
  emit changed();
}

void PlayerControls::updatePlayedText() {
  QString text = elapsedLabel(player_ ? player_->elapsedSec() : 0);
  if (text == playedText_) return;
  playedText_ = std::move(text);
  emit playedTextChanged();
}

QString PlayerControls::repeatsText() const {
  return player_ ? QString::number(player_->choruses()) : QString();
}

QString PlayerControls::tempoText() const {
  return player_ ? QString::number(player_->tempo()) : QString();
}

QString PlayerControls::countInText() const {
  return player_ ? QString::fromUtf8(label(player_->countIn())) : QString();
}

QString PlayerControls::metronomeText() const {
  return player_ ? QString::fromUtf8(label(player_->metronome())) : QString();
}

int PlayerControls::barLength() const {
  if (!player_ || !player_->hasChart()) return -1;
  // An override wins over the chart's own bar length. The enum's value serves as the segment
  // number, which pickBarLength casts back.
  return static_cast<int>(player_->barLengthOverride().value_or(player_->chart()->meta.barLength()));
}

double PlayerControls::volume() const { return player_ ? player_->volume() : 0; }

QString PlayerControls::styleText() const {
  if (!player_) return {};
  return QString::fromStdString(player_->effectiveStyle().value_or("Medium Swing"));
}

QString PlayerControls::styleNote() const {
  if (!player_ || !player_->resolution()) return {};
  // Empty both before there is a resolution and when the style was played in full.
  return QString::fromStdString(realisationNote(*player_->resolution()).value_or(""));
}

QVariantList PlayerControls::menuRows() const {
  QVariantList rows;
  if (!player_ || !player_->hasChart()) return rows;
  const auto families = core::play::stylesByFamily();
  // At the top level row 0 is the chart's own style and row i is family i - 1, in the order of
  // stylesByFamily. The rows are built whether or not the menu is open.
  if (!openFamily_) {
    const auto own = player_->chart()->meta.playbackStyle();
    rows.append(row(QStringLiteral("Chart's own style (%1)")
                        .arg(QString::fromStdString(own.value_or("none")))));
    for (const auto& [family, entries] : families) rows.append(row(familyLabel(family), true));
    return rows;
  }
  rows.append(row(QStringLiteral("\u2039 Back")));
  const std::optional<std::string> effective = player_->effectiveStyle();
  for (const auto& [family, entries] : families) {
    if (family != *openFamily_) continue;
    for (const core::play::IRealStyleEntry& e : entries) {
      const QString name = QString::fromStdString(e.name);
      // An absent effective style equals no name, so no row is ticked then.
      rows.append(row(effective == e.name ? QStringLiteral("\u2713 ") + name : name));
    }
  }
  return rows;
}

void PlayerControls::stepRepeats(int delta) {
  if (player_) player_->updateChoruses(player_->choruses() + delta);
}

void PlayerControls::stepTempo(int delta) {
  if (player_) player_->setTempo(steppedTempo(player_->tempo(), delta));
}

void PlayerControls::stepKey(int delta) {
  if (player_) player_->updateTranspose(player_->transpose() + delta);
}

void PlayerControls::cycleCountIn() {
  if (player_) player_->setCountIn(nextCountIn(player_->countIn()));
}

void PlayerControls::cycleMetronome() {
  if (player_) player_->setMetronome(nextMetronome(player_->metronome()));
}

void PlayerControls::setVolume(double v) {
  // NaN is refused up front because clamp would pass it on; 1.3 is stored as 1.
  if (player_ && !std::isnan(v)) player_->setVolume(static_cast<float>(std::clamp(v, 0.0, 1.0)));
}

void PlayerControls::pickBarLength(int index) {
  // The range check comes before the cast, so only the values 0 to 2 become a BarLength.
  if (!player_ || !player_->hasChart() || index < 0 || index > 2) return;
  const auto bar = static_cast<BarLength>(index);
  if (player_->isPlaying()) {
    // Every pick restarts, also one of the bar length in force.
    player_->stop();
    // Set between stop and play, so that the new run begins with the new bars already in force.
    player_->setBarLengthOverride(bar);
    player_->play();
  } else {
    player_->setBarLengthOverride(bar);
  }
}

QString PlayerControls::partLabel(int part) {
  return validPart(part) ? QString::fromUtf8(core::play::label(static_cast<Part>(part))) : QString();
}

double PlayerControls::partVolume(int part) const {
  return player_ ? player_->partVolume(part) : ChartPlayer::UNITY_VOLUME;
}

void PlayerControls::setPartVolume(int part, double v) {
  if (player_ && !std::isnan(v)) player_->setPartVolume(part, static_cast<float>(std::clamp(v, 0.0, 1.0)));
}

bool PlayerControls::partMuted(int part) const { return player_ && player_->partMuted(part); }

void PlayerControls::toggleMute(int part) {
  if (player_) player_->setPartMuted(part, !player_->partMuted(part));
}

bool PlayerControls::partSliderUsable(int part) const {
  if (!player_ || partMuted(part)) return false;
  // Matches PlaybackScheduler::pass, which leaves out the drum notes unless the metronome is OFF,
  // so the drum volume has no effect then.
  return part != static_cast<int>(Part::DRUMS) || player_->metronome() == Metronome::OFF;
}

// Callers pass a family only together with open, so a closed menu has none and reopens at the top
// level. Both fields are set before the signal, so a binding never reads half a change.
void PlayerControls::setMenu(bool open, std::optional<IRealStyleFamily> family) {
  if (open == menuOpen_ && family == openFamily_) return;
  menuOpen_ = open;
  openFamily_ = family;
  emit menuChanged();
}

void PlayerControls::openMenu() { setMenu(true, std::nullopt); }

void PlayerControls::dismissMenu() { setMenu(false, std::nullopt); }

void PlayerControls::clickMenuRow(int index) {
  // Reads the index as menuRows numbered it for the level now open.
  if (!player_ || !player_->hasChart() || !menuOpen_) return;
  const auto families = core::play::stylesByFamily();
  if (!openFamily_) {
    if (index == 0) {
      // Clearing the override returns the player to the chart's own style.
      player_->setStyleOverride(std::nullopt);
      setMenu(false, std::nullopt);
    } else if (index > 0 && index <= static_cast<int>(families.size())) {
      // Row 2 opens families[1]; an index outside the rows does nothing.
      setMenu(true, families[static_cast<size_t>(index - 1)].first);
    }
    return;
  }
  if (index == 0) {
    // The Back row returns to the list of families with the menu still open.
    setMenu(true, std::nullopt);
    return;
  }
  for (const auto& [family, entries] : families) {
    if (family != *openFamily_) continue;
    // Row 0 is Back, so row 1 picks entries[0]. An index past the last entry changes nothing and
    // leaves the menu open.
    if (index <= static_cast<int>(entries.size())) {
      player_->setStyleOverride(entries[static_cast<size_t>(index - 1)].name);
      setMenu(false, std::nullopt);
    }
  }
}

}  // namespace pindrake::ui::player
