/*
 * Gives the pattern style's value types their text and hash forms, and checks the bar count when a
 * pattern is constructed. Enums turn into fixed names through switches, records into text through
 * a RecordText chain, and the stream operators print whatever toString returns. Each hashValue
 * feeds a HashBuilder the same members, in the same order, as the toString of its type. A member
 * added to one of these records therefore has to be added by hand in both places. Nothing here
 * keeps state between calls.
 */
#include "core/play/pattern/pattern_style.h"

#include <stdexcept>
#include <utility>

#include "core/chart/record_text.h"

namespace pindrake::core::play::pattern {

// The switch has no default, which lets a compiler warn when a new enumerator is left out. The
// returned view refers to a string literal, so it stays valid for the whole run.
std::string_view toString(CellKind v) {
  switch (v) {
    case CellKind::MAIN: return "MAIN";
    case CellKind::FILL: return "FILL";
    case CellKind::VARIATION: return "VARIATION";
    case CellKind::ENDING: return "ENDING";
  }
  // Reached only by a value without a case above, such as one cast from an integer; it then reads
  // as MAIN and cannot be told from the real one.
  return "MAIN";
}

std::string_view toString(PitchedPart v) {
  switch (v) {
    case PitchedPart::BASS: return "BASS";
    case PitchedPart::HARMONY: return "HARMONY";
    case PitchedPart::HARMONY2: return "HARMONY2";
  }
  // A value without a case reads as BASS, so the text alone does not prove that the part was
  // valid.
  return "BASS";
}

// The names are spelled out by hand: renaming an enumerator leaves its text as it was until the
// literal is changed too.
std::string_view toString(Role v) {
  switch (v) {
    case Role::ROOT: return "ROOT";
    case Role::THIRD: return "THIRD";
    case Role::FIFTH: return "FIFTH";
    case Role::SEVENTH: return "SEVENTH";
    case Role::COLOUR: return "COLOUR";
    case Role::APPROACH: return "APPROACH";
    case Role::CHORD_TONES: return "CHORD_TONES";
    case Role::GUIDE_TONES: return "GUIDE_TONES";
    case Role::BASS_NOTE: return "BASS_NOTE";
  }
  return "ROOT";
}

// FILL is also the text of a cell kind, so printed output needs its field name to show which of
// the two is meant.
std::string_view toString(Tag v) {
  switch (v) {
    case Tag::ANCHOR: return "ANCHOR";
    case Tag::PUSH: return "PUSH";
    case Tag::PICKUP: return "PICKUP";
    case Tag::DECORATION: return "DECORATION";
    case Tag::FILL: return "FILL";
  }
  return "ANCHOR";
}

std::string_view toString(FigureWhen v) {
  switch (v) {
    case FigureWhen::HELD: return "HELD";
    case FigureWhen::MOVING: return "MOVING";
    case FigureWhen::ANY: return "ANY";
  }
  // The fallback is HELD, not ANY, so a value without a case reads as the narrower condition.
  return "HELD";
}

// The strings, sections and variations are taken by value and moved into place, so a caller
// passing temporaries or moved objects avoids deep copies. The trailing underscore keeps
// parameters apart from the members they fill.
StylePattern::StylePattern(std::string id_, TimeSignature meter_, int32_t barsPerPattern_,
                           Feel feel_, std::optional<std::string> clave_,
                           PatternSections sections_, std::vector<PartSet> variations_)
    : id(std::move(id_)),
      meter(meter_),
      barsPerPattern(barsPerPattern_),
      feel(feel_),
      clave(std::move(clave_)),
      sections(std::move(sections_)),
      variations(std::move(variations_)) {
  // Runs once the members are set. Throwing here means no object comes into being, and the members
  // already built are destroyed. A pattern thus leaves this constructor with 1, 2 or 4 bars, so
  // the count can be used as a divisor when a bar's place in the cycle is worked out. A count of 3
  // is refused with a message ending in "was 3".
  if (barsPerPattern != 1 && barsPerPattern != 2 && barsPerPattern != 4) {
    throw std::invalid_argument("barsPerPattern must be 1, 2 or 4, was " +
                                std::to_string(barsPerPattern));
  }
}

// The temporary RecordText lives until the end of the return statement, so the chained calls and
// str() work on a live object, and the caller gets a string of its own. Field names are literals
// and do not follow a renamed member.
std::string DrumHit::toString() const {
  return RecordText("DrumHit").field("beat", beat).field("gm", gm).field("vel", vel).field("prob", prob).str();
}

std::string RoleNote::toString() const {
  return RecordText("RoleNote")
      .field("beat", beat)
      .field("dur", dur)
      .field("vel", vel)
      .field("role", role)
      .field("octave", octave)
      .field("prob", prob)
      .field("tags", tags)
      .field("buildNotes", buildNotes)
      .str();
}

// Prints the contents of every part, so the text grows with the number of notes in the set.
std::string PartSet::toString() const {
  return RecordText("PartSet")
      .field("drums", drums)
      .field("perc", perc)
      .field("bass", bass)
      .field("harmony", harmony)
      .field("harmony2", harmony2)
      .str();
}

std::string Feel::toString() const {
  return RecordText("Feel")
      .field("swing", swing)
      .field("swingUnit", swingUnit)
      .field("humanizeTimingMs", humanizeTimingMs)
      .field("humanizeVelocity", humanizeVelocity)
      .str();
}

std::string PatternSections::toString() const {
  return RecordText("PatternSections")
      .field("main", main)
      .field("fill", fill)
      .field("intro", intro)
      .field("ending", ending)
      .str();
}

// The clave is handed over as an optional, so a pattern without one still goes through the same
// chain. Sections and variations bring their nested part sets into the text.
std::string StylePattern::toString() const {
  return RecordText("StylePattern")
      .field("id", id)
      .field("meter", meter)
      .field("barsPerPattern", barsPerPattern)
      .field("feel", feel)
      .field("clave", clave)
      .field("sections", sections)
      .field("variations", variations)
      .str();
}

std::string FigureHit::toString() const {
  return RecordText("FigureHit")
      .field("beat", beat)
      .field("dur", dur)
      .field("vel", vel)
      .field("tags", tags)
      .field("buildNotes", buildNotes)
      .str();
}

std::string Figure::toString() const {
  return RecordText("Figure")
      .field("name", name)
      .field("hits", hits)
      .field("weight", weight)
      .field("whenPlayed", whenPlayed)
      .field("push", push)
      .field("phase", phase)
      .str();
}

// Part, role and cells go in as typed values, not as text made here, so RecordText has to accept
// each of these types.
std::string FiguresParams::toString() const {
  return RecordText("FiguresParams")
      .field("part", part)
      .field("role", role)
      .field("cells", cells)
      .field("figures", figures)
      .field("pushEvery", pushEvery)
      .field("pushChance", pushChance)
      .field("stateVel", stateVel)
      .field("stateChanges", stateChanges)
      .field("stateWithin", stateWithin)
      .str();
}

std::string ChainOverrides::toString() const {
  return RecordText("ChainOverrides")
      .field("bassWindow", bassWindow)
      .field("stateEveryChangeParts", stateEveryChangeParts)
      .field("roleOnChangeParts", roleOnChangeParts)
      .field("roleOnChangeRole", roleOnChangeRole)
      .field("tieOverParts", tieOverParts)
      .field("tieOverBeats", tieOverBeats)
      .field("buildVoicing", buildVoicing)
      .field("figures", figures)
      .str();
}

// Prints the whole style with its patterns and chain, which can be long; it suits diagnostics
// better than frequent calls.
std::string PatternStyle::toString() const {
  return RecordText("PatternStyle")
      .field("id", id)
      .field("description", description)
      .field("patterns", patterns)
      .field("tempoRange", tempoRange)
      .field("defaultTempo", defaultTempo)
      .field("countInGm", countInGm)
      .field("ncDrums", ncDrums)
      .field("chain", chain)
      .field("fillEvery", fillEvery)
      .field("variationEvery", variationEvery)
      .field("substitutions", substitutions)
      .str();
}

// These overloads sit in the namespace of their types, so argument-dependent lookup finds them.
// GoogleTest uses them in this way to print readable values when a comparison fails.
std::ostream& operator<<(std::ostream& os, CellKind v) { return os << toString(v); }
std::ostream& operator<<(std::ostream& os, PitchedPart v) { return os << toString(v); }
std::ostream& operator<<(std::ostream& os, Role v) { return os << toString(v); }
std::ostream& operator<<(std::ostream& os, Tag v) { return os << toString(v); }
std::ostream& operator<<(std::ostream& os, FigureWhen v) { return os << toString(v); }
// The record overloads build the full string first and then write it, so a width set on the stream
// applies to the whole record, not to its first field.
std::ostream& operator<<(std::ostream& os, const DrumHit& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const RoleNote& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const PartSet& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const Feel& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const PatternSections& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const StylePattern& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const FigureHit& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const Figure& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const FiguresParams& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const ChainOverrides& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const PatternStyle& v) { return os << v.toString(); }

// Equal values must give equal hashes, so only members that equality compares may be added here.
// Leaving one out would merely cause more collisions, while adding an ignored one would break
// lookups in hashed containers.
std::size_t hashValue(const DrumHit& v) {
  return HashBuilder().add(v.beat).add(v.gm).add(v.vel).add(v.prob).get();
}
std::size_t hashValue(const RoleNote& v) {
  return HashBuilder()
      .add(v.beat)
      .add(v.dur)
      .add(v.vel)
      .add(v.role)
      .add(v.octave)
      .add(v.prob)
      .add(v.tags)
      .add(v.buildNotes)
      .get();
}
// Hashing goes through all five parts, so its cost grows with the notes they hold.
std::size_t hashValue(const PartSet& v) {
  return HashBuilder().add(v.drums).add(v.perc).add(v.bass).add(v.harmony).add(v.harmony2).get();
}
std::size_t hashValue(const Feel& v) {
  return HashBuilder()
      .add(v.swing)
      .add(v.swingUnit)
      .add(v.humanizeTimingMs)
      .add(v.humanizeVelocity)
      .get();
}
std::size_t hashValue(const PatternSections& v) {
  return HashBuilder().add(v.main).add(v.fill).add(v.intro).add(v.ending).get();
}
// The id takes part, so two patterns with the same notes under different ids are expected to hash
// differently.
std::size_t hashValue(const StylePattern& v) {
  return HashBuilder()
      .add(v.id)
      .add(v.meter)
      .add(v.barsPerPattern)
      .add(v.feel)
      .add(v.clave)
      .add(v.sections)
      .add(v.variations)
      .get();
}
std::size_t hashValue(const FigureHit& v) {
  return HashBuilder().add(v.beat).add(v.dur).add(v.vel).add(v.tags).add(v.buildNotes).get();
}
std::size_t hashValue(const Figure& v) {
  return HashBuilder()
      .add(v.name)
      .add(v.hits)
      .add(v.weight)
      .add(v.whenPlayed)
      .add(v.push)
      .add(v.phase)
      .get();
}
// The push and state settings count as well as the figures, so changing a chance or a velocity
// alone is meant to change the hash.
std::size_t hashValue(const FiguresParams& v) {
  return HashBuilder()
      .add(v.part)
      .add(v.role)
      .add(v.cells)
      .add(v.figures)
      .add(v.pushEvery)
      .add(v.pushChance)
      .add(v.stateVel)
      .add(v.stateChanges)
      .add(v.stateWithin)
      .get();
}
std::size_t hashValue(const ChainOverrides& v) {
  return HashBuilder()
      .add(v.bassWindow)
      .add(v.stateEveryChangeParts)
      .add(v.roleOnChangeParts)
      .add(v.roleOnChangeRole)
      .add(v.tieOverParts)
      .add(v.tieOverBeats)
      .add(v.buildVoicing)
      .add(v.figures)
      .get();
}
// Covers the whole style, down to its description, so rewording that text alone is expected to
// change the hash. The result is worked out anew on each call; code that needs it often should
// keep it, and must refresh it if the style changes.
std::size_t hashValue(const PatternStyle& v) {
  return HashBuilder()
      .add(v.id)
      .add(v.description)
      .add(v.patterns)
      .add(v.tempoRange)
      .add(v.defaultTempo)
      .add(v.countInGm)
      .add(v.ncDrums)
      .add(v.chain)
      .add(v.fillEvery)
      .add(v.variationEvery)
      .add(v.substitutions)
      .get();
}

}  // namespace pindrake::core::play::pattern
