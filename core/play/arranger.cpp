/*
 * Maps the band's parts to names and MIDI numbers, and gives the setup, note and take records
 * their text, stream and hash forms. The stream operators print what toString returns, and the
 * std::hash specialisations in the header call the hashValue overloads here. Text and hash both go
 * through a record's fields one by one, so a new field has to be added to each by hand. Note order
 * comes from a comparison kept in internal/note_order.h.
 */
#include "core/play/arranger.h"

#include <algorithm>

#include "core/chart/record_text.h"
#include "core/play/internal/note_order.h"

namespace pindrake::core::play {

// The switch has no default, which lets a compiler warn when a new part is not handled. The return
// after it is reached only by a value outside the enumeration; the four part lookups all answer as
// for PIANO then.
std::string_view toString(Part part) {
  switch (part) {
    case Part::PIANO: return "PIANO";
    case Part::BASS: return "BASS";
    case Part::DRUMS: return "DRUMS";
    case Part::GUITAR: return "GUITAR";
  }
  return "PIANO";
}

std::string_view label(Part part) {
  switch (part) {
    case Part::PIANO: return "Piano";
    case Part::BASS: return "Bass";
    case Part::DRUMS: return "Drums";
    case Part::GUITAR: return "Guitar";
  }
  return "Piano";
}

int32_t channel(Part part) {
  switch (part) {
    case Part::PIANO: return 0;
    case Part::BASS: return 1;
    // Channels count from 0 here, so 9 is General MIDI's percussion channel, usually written as
    // 10. On it, note numbers choose drum sounds instead of pitches.
    case Part::DRUMS: return 9;
    case Part::GUITAR: return 2;
  }
  return 0;
}

int32_t program(Part part) {
  switch (part) {
    case Part::PIANO: return 0;
    case Part::BASS: return 32;
    case Part::DRUMS: return 0;
    case Part::GUITAR: return 26;
  }
  return 0;
}

std::string IntRange::toString() const {
  return std::to_string(first) + ".." + std::to_string(last);
}

// Both ends of the range count as inside: 100 and 180 give 0.69, 99 and 181 give 2/3. The fraction
// is written with doubles because integer division would make it 0.
double swingRatio(int32_t tempo) { return SWING_TEMPO.contains(tempo) ? 0.69 : 2.0 / 3.0; }

std::string ArrangeSetup::toString() const {
  return RecordText("ArrangeSetup")
      .field("title", title)
      .field("style", style)
      .field("tempo", tempo)
      .field("timeSignature", timeSignature)
      .field("transposition", transposition)
      .field("seed", seed)
      .field("key", key)
      .str();
}

std::string Note::toString() const {
  return RecordText("Note")
      .field("part", part)
      .field("startBeat", startBeat)
      .field("durationBeats", durationBeats)
      .field("pitch", pitch)
      .field("velocity", velocity)
      .str();
}

std::string Take::toString() const {
  return RecordText("Take")
      .field("notes", notes)
      .field("totalBeats", totalBeats)
      .field("tempo", tempo)
      .field("timeSignature", timeSignature)
      .field("style", style)
      .field("title", title)
      .field("seed", seed)
      .str();
}

std::ostream& operator<<(std::ostream& os, Part v) { return os << toString(v); }
std::ostream& operator<<(std::ostream& os, const IntRange& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const ArrangeSetup& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const Note& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const Take& v) { return os << v.toString(); }

// Equality of these records is defaulted and compares every field, so a hash may use any of them
// and still be equal for equal values. Leaving a field out would only cause more collisions.
std::size_t hashValue(const IntRange& v) { return HashBuilder().add(v.first).add(v.last).get(); }
std::size_t hashValue(const ArrangeSetup& v) {
  return HashBuilder()
      .add(v.title)
      .add(v.style)
      .add(v.tempo)
      .add(v.timeSignature)
      .add(v.transposition)
      .add(v.seed)
      .add(v.key)
      .get();
}
std::size_t hashValue(const Note& v) {
  return HashBuilder()
      .add(v.part)
      .add(v.startBeat)
      .add(v.durationBeats)
      .add(v.pitch)
      .add(v.velocity)
      .get();
}
std::size_t hashValue(const Take& v) {
  return HashBuilder()
      .add(v.notes)
      .add(v.totalBeats)
      .add(v.tempo)
      .add(v.timeSignature)
      .add(v.style)
      .add(v.title)
      .add(v.seed)
      .get();
}

void sortNotes(std::vector<Note>& notes) {
  // Stability matters for notes alike in start, part and pitch but not in duration or velocity:
  // they stay in the order they were added. A plain sort could swap them and make the same take
  // come out differently.
  std::stable_sort(notes.begin(), notes.end(), internal::noteBefore);
}

}  // namespace pindrake::core::play
