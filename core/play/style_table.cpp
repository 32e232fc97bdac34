/*
 * Holds one row per playable style and finds the row for a style name. Three builders fill the
 * rows, one per engine, so that a row states only what its engine leaves open. On first use the
 * rows are stored together with an index from lower-case names to pointers into them, and all
 * lookups read that one table afterwards. resolveStyle turns a name into a row, or into the
 * default row with a reason, and bassFeelFor then adjusts the row's bass feel to the meter of the
 * chart.
 */
#include "core/play/style_table.h"

#include <utility>

#include "core/chart/record_text.h"
#include "core/chart/text.h"

namespace pindrake::core::play {
namespace {

using Names = std::vector<std::string>;
using Meters = std::vector<TimeSignature>;

constexpr VelocityGain kBaseGain{1.24, 1.44, 1.26};
// Differs from kBaseGain only in the middle figure, 1.54 instead of 1.44, and is used by the
// medium-swing row alone. Rows that name neither constant leave the gain empty instead of setting
// it to 1.
constexpr VelocityGain kMediumSwingGain{1.24, 1.54, 1.26};

// The columns a band row may set; the rest are fixed by the builder.
struct BandOptions {
  // True marks a row that plays a neighbouring style because the named one has no band of its own;
  // the note then says what is missing.
  bool approximate = false;
  std::string note = {};
  // Empty and 0 are different. Each band row sets a swing, with 0 for the rows in even time, while
  // pattern and basic rows leave it empty because their builders have no such parameter.
  std::optional<double> swing = {};
  std::optional<double> density = {};
  std::optional<VelocityGain> velocityGain = {};
  // Empty means that the row names no meters. Among the band rows only jazz-waltz sets them, to
  // 3/4.
  std::optional<Meters> meters = {};
  // Only guitar-trio changes this; the other band rows keep the piano.
  ChordInstrument chords = ChordInstrument::PIANO;
};

// A band row has no pattern id. Feel and comp are required arguments, since they decide what the
// band plays, and everything else may stay at its default.
StyleDef band(std::string id, Names names, BassFeel feel, CompKind comp, BandOptions o = {}) {
  // The values are matched to the fields by position, here and in the two builders below. Swing
  // and density stand side by side with the same type, so swapping them would still compile. A
  // field inserted into StyleDef has to be inserted at the same place in all three builders.
  return StyleDef{
      std::move(id), std::move(names),  StyleEngine::BAND,   feel,    comp,      std::nullopt,
      o.approximate, std::move(o.note), std::move(o.meters), o.swing, o.density, o.velocityGain,
      o.chords};
}

// A pattern row has to name its meters, and it still carries a bass feel and the HELD comp beside
// its pattern. The pattern id is separate from the row id because rows may share a pattern: bossa
// and slow-bossa both use bossa-pattern, and glam-funk uses funk. Sharing rows differ in their
// names, notes or the approximate flag.
StyleDef pattern(std::string id, Names names, std::string patternId, BassFeel feel,
                 bool approximate, std::string note, Meters meters, ChordInstrument chords) {
  return StyleDef{std::move(id), std::move(names), StyleEngine::PATTERN,
                  feel,          CompKind::HELD,   std::move(patternId),
                  approximate,   std::move(note),  std::move(meters),
                  std::nullopt,  std::nullopt,     std::nullopt,
                  chords};
}

// For styles that get no groove at all, which are tango and chacarera. The note is required
// because it is the only place that says why. WALK, HELD and PIANO merely fill fields that cannot
// be empty.
StyleDef basic(std::string id, Names names, std::string note) {
  return StyleDef{std::move(id),
                  std::move(names),
                  StyleEngine::BASIC,
                  BassFeel::WALK,
                  CompKind::HELD,
                  std::nullopt,
                  false,
                  std::move(note),
                  std::nullopt,
                  std::nullopt,
                  std::nullopt,
                  std::nullopt,
                  ChordInstrument::PIANO};
}

// Names are matched whole, so the order of the rows does not affect which one is found: "Rock
// 12/8" can never be caught by "Rock". Two rules have to hold when rows are edited. A name may
// stand on one row only, ignoring case, because a later row would take it over in the index. And
// the row with the id medium-swing has to stay, because the default is found by that id.
std::vector<StyleDef> buildRows() {
  return {
      band("medium-swing", {"Medium Swing", "Swing"}, BassFeel::WALK, CompKind::SWING,
           {.swing = 145, .velocityGain = kMediumSwingGain}),
      band("slow-swing", {"Slow Swing"}, BassFeel::WALK, CompKind::SWING,
           {.note = "slow swing is swing played sparsely — NOT a ballad, which is what a substring "
                    "cascade made of it",
            .swing = 110,
            .density = 35,
            .velocityGain = kBaseGain}),
      band("medium-up-swing", {"Medium Up Swing", "Medium Up Swing 2"}, BassFeel::WALK,
           CompKind::SWING, {.swing = 145, .density = 60, .velocityGain = kBaseGain}),
      band("up-tempo-swing", {"Up Tempo Swing", "Up Tempo Swing 2", "Double Time Swing"},
           BassFeel::WALK, CompKind::SWING, {.swing = 175, .velocityGain = kBaseGain}),
      band("blue-note", {"Blue Note"}, BassFeel::WALK, CompKind::SWING, {.swing = 145}),
      band("swing-two-four", {"Swing Two/Four"}, BassFeel::TWO_FEEL, CompKind::HELD,
           {.approximate = true,
            .note = "two-feel for the first half and four for the second is a form-aware decision "
                    "nothing here makes; this plays a two-feel bass throughout",
            .swing = 145,
            .density = 30}),
      pattern("trad-jazz", {"Trad Jazz", "New Orleans Swing", "Doo Doo Cats"}, "trad-jazz",
              BassFeel::TWO_FEEL, false,
              "plays the authored New Orleans two-beat: the bass takes the tuba's root and fifth "
              "on 1 and 3, the piano takes the banjo's four chunks a bar, cross-stick on 2 and 4. "
              "No banjo or tuba samples, so the piano and the double bass play those parts",
              Meters{{4, 4}}, ChordInstrument::PIANO),
      band("second-line", {"Second Line"}, BassFeel::TWO_FEEL, CompKind::HELD,
           {.approximate = true,
            .note = "the New Orleans street beat is its own thing; a two-feel band is the closest "
                    "existing feel gets",
            .swing = 45,
            .density = 70}),
      pattern("gypsy-jazz", {"Gypsy Jazz"}, "gypsy-jazz", BassFeel::GYPSY, false,
              "the authored la pompe (no drums, four clipped chunks accented on 2 and 4); no piano "
              "in a Hot Club lineup — the guitar has the chords",
              Meters{{4, 4}}, ChordInstrument::JAZZ_GUITAR),
      band("guitar-trio", {"Guitar Trio"}, BassFeel::WALK, CompKind::SWING,
           {.approximate = true,
            .note = "the swing band with a guitar on the chords; the comp is still the piano's "
                    "figure, voiced in the guitar's range",
            .swing = 65,
            .chords = ChordInstrument::JAZZ_GUITAR}),
      band("ballad-swing", {"Ballad Swing", "Ballad"}, BassFeel::BALLAD, CompKind::BALLAD,
           {.note = "builds and thinning are BalladComp's own job now; this row only says the feel "
                    "is ballad. Quillaby ALSO authored a pattern-engine ballad (registered here as "
                    "\"ballad-swing-pattern\") but kept these two real iReal names on its "
                    "trelk/BAND ballad pending an A/B by ear — mirrored here: BAND stays the "
                    "verdict for \"Ballad Swing\"/\"Ballad\" until that listen happens",
            .swing = 90}),
      band("ballad-even", {"Ballad Even", "Ballad Melodic"}, BassFeel::BALLAD, CompKind::BALLAD,
           {.swing = 0}),
      band("ballad-double-time", {"Ballad Double Time Feel"}, BassFeel::BALLAD, CompKind::BALLAD,
           {.approximate = true,
            .note = "a double-time FEEL is the rhythm section playing twice as fast over the "
                    "written harmony; nothing here does that yet",
            .swing = 60,
            .density = 55}),
      band(
          "long-notes", {"Long Notes"}, BassFeel::BALLAD, CompKind::SPARSE,
          {.approximate = true,
           .note = "iReal's Long Notes is nearly a pad; the ballad band is the sparsest thing here",
           .swing = 10}),
      band("even-eighths", {"Even 8ths"}, BassFeel::TWO_FEEL, CompKind::STRAIGHT,
           {.approximate = true,
            .note = "straight-eighth jazz has no band of its own — a two-feel with no swing, NOT "
                    "funk, which is what a substring cascade made of it",
            .swing = 0}),
      band("even-eighths-open", {"Even 8ths Open"}, BassFeel::TWO_FEEL, CompKind::STRAIGHT_OPEN,
           {.approximate = true,
            .note = "open = pedal/modal rather than functional changes",
            .swing = 0}),
      band("even-sixteenths", {"Even 16ths"}, BassFeel::TWO_FEEL, CompKind::HELD,
           {.approximate = true,
            .note = "iReal's Even 16ths is lighter than anything authored here yet",
            .swing = 0}),
      band("jazz-waltz", {"Waltz"}, BassFeel::WALTZ, CompKind::WALTZ,
           {.swing = 60, .meters = Meters{{3, 4}}}),
      pattern("afro-12-8", {"Afro 12/8"}, "afro-12-8", BassFeel::TWO_FEEL, false,
              "plays the authored bembé groove in both 12/8 and 6/8: the seven-stroke bell (on "
              "cowbell; there's no hand bell in the packs), conga martillo, shaker on the pulses, "
              "a root-fifth bass ostinato that pushes into the next bar",
              Meters{{12, 8}, {6, 8}}, ChordInstrument::PIANO),
      pattern("bossa", {"Bossa Nova", "Brazil: Bossa Acoustic", "Brazil: Bossa Electric"},
              "bossa-pattern", BassFeel::BOSSA, false, "", Meters{{4, 4}},
              ChordInstrument::NYLON_GUITAR),
      pattern("slow-bossa", {"Slow Bossa"}, "bossa-pattern", BassFeel::BOSSA, false, "",
              Meters{{4, 4}}, ChordInstrument::NYLON_GUITAR),
      band("latin", {"Afro"}, BassFeel::BOSSA, CompKind::HELD,
           {.note = "iReal's \"Afro\" is written in 4/4 as often as 12/8; the bossa two-feel is "
                    "the safer stand-in until a bembé groove exists",
            .swing = 0}),
      pattern("latin-generic", {"Latin"}, "son-montuno-2-3", BassFeel::BOSSA, true,
              "a chart marked simply \"Latin\" is a son/mambo feel in practice, so it plays the "
              "authored 2-3 son montuno. Still approximate: the chart names no clave direction, "
              "and a mambo or a plainer latin feel is played as son",
              Meters{{4, 4}}, ChordInstrument::PIANO),
      band("latin-swing", {"Latin/Swing"}, BassFeel::BOSSA, CompKind::HELD,
           {.approximate = true,
            .note = "iReal alternates latin on the head and swing on the solos; this plays latin "
                    "throughout",
            .swing = 0}),
      pattern("samba", {"Brazil: Samba", "Samba"}, "samba", BassFeel::BOSSA, false, "",
              Meters{{4, 4}, {2, 4}}, ChordInstrument::NYLON_GUITAR),
      pattern("samba-neighbours", {"Samba Funk", "Afoxe", "Baião"}, "samba", BassFeel::BOSSA, true,
              "afoxé, baião and samba funk are three distinct grooves; the samba pattern is the "
              "nearest neighbour to all three until each gets its own",
              Meters{{4, 4}, {2, 4}}, ChordInstrument::NYLON_GUITAR),
      pattern("son-montuno-2-3", {"Cuba: Son Montuno 2-3"}, "son-montuno-2-3", BassFeel::BOSSA,
              false, "", Meters{{4, 4}}, ChordInstrument::PIANO),
      pattern("son-montuno-3-2", {"Cuba: Son montuno 3-2"}, "son-montuno-3-2", BassFeel::BOSSA,
              false, "", Meters{{4, 4}}, ChordInstrument::PIANO),
      pattern("cha-cha", {"Cuba: Cha Cha Cha"}, "cha-cha", BassFeel::BOSSA, false, "",
              Meters{{4, 4}}, ChordInstrument::PIANO),
      pattern("bolero", {"Cuba: Bolero"}, "bolero", BassFeel::BALLAD, false, "", Meters{{4, 4}},
              ChordInstrument::PIANO),
      basic("tango", {"Argentina: Tango"},
            "the tango rhythm is too characteristic to fake with any band here; no groove is more "
            "honest than the wrong one"),
      basic("chacarera", {"Chacarera"},
            "Argentine 6/8 with its own hemiola; nothing here is close"),
      pattern("funk", {"Funk", "Virtual Funk"}, "funk", BassFeel::TWO_FEEL, false, "",
              Meters{{4, 4}}, ChordInstrument::PIANO),
      pattern(
          "glam-funk", {"Glam Funk"}, "funk", BassFeel::TWO_FEEL, true,
          "plays the same funk stand-in — the glam guitar treatment is not authored separately yet",
          Meters{{4, 4}}, ChordInstrument::PIANO),
      pattern("rock", {"Rock", "Rock Pop"}, "rock", BassFeel::TWO_FEEL, false, "", Meters{{4, 4}},
              ChordInstrument::PIANO),
      pattern("pop", {"Pop"}, "pop", BassFeel::TWO_FEEL, false, "", Meters{{4, 4}},
              ChordInstrument::PIANO),
      pattern("slow-rock", {"Slow Rock", "Pop Ballad"}, "slow-rock", BassFeel::BALLAD, false,
              "plays the authored half-time backbeat: snare on 3 only, kick on 1 and the \"and\" "
              "of 3, a sustained root-fifth bass, one held piano chord a bar. \"Pop Ballad\" gets "
              "the same groove",
              Meters{{4, 4}}, ChordInstrument::PIANO),
      pattern("shuffle", {"Shuffle"}, "shuffle", BassFeel::TWO_FEEL, false,
              "a 12-bar blues shuffle with a true 2:1 triplet swing; not yet a dedicated feel here",
              Meters{{4, 4}}, ChordInstrument::PIANO),
      pattern("disco", {"Disco"}, "disco", BassFeel::TWO_FEEL, false, "", Meters{{4, 4}},
              ChordInstrument::PIANO),
      pattern("house", {"House"}, "house", BassFeel::TWO_FEEL, false, "", Meters{{4, 4}},
              ChordInstrument::PIANO),
      pattern("soul-rnb", {"RnB", "Soul"}, "soul-rnb", BassFeel::TWO_FEEL, false, "",
              Meters{{4, 4}}, ChordInstrument::PIANO),
      pattern("smooth", {"Smooth"}, "smooth", BassFeel::TWO_FEEL, false, "", Meters{{4, 4}},
              ChordInstrument::PIANO),
      pattern("reggae", {"Reggae"}, "reggae", BassFeel::TWO_FEEL, false,
              "the authored one drop; a substring cascade matches nothing in this name and used to "
              "return plain swing — the bug this table exists to prevent",
              Meters{{4, 4}}, ChordInstrument::PIANO),
      pattern("bluegrass", {"Bluegrass"}, "bluegrass", BassFeel::TWO_FEEL, false, "",
              Meters{{4, 4}}, ChordInstrument::PIANO),
      pattern("country", {"Country"}, "country", BassFeel::TWO_FEEL, false, "", Meters{{4, 4}},
              ChordInstrument::PIANO),
      pattern("rock-12-8", {"Rock 12/8"}, "rock-12-8", BassFeel::TWO_FEEL, false,
              "plays the authored triplet-feel power ballad in 12/8 only: four dotted-quarter "
              "pulses, backbeat on 2 and 4, a pad-style piano re-struck on each pulse. A Rock 12/8 "
              "chart written in another meter gets the two-feel band",
              Meters{{12, 8}}, ChordInstrument::PIANO)};
}

// The index and the default are pointers into rows, so rows must not grow, shrink or be reassigned
// once they are set. Copying a StyleTable would leave the copy pointing into the original.
struct StyleTable {
  std::vector<StyleDef> rows;
  std::unordered_map<std::string, const StyleDef*> byName;
  const StyleDef* defaultRow = nullptr;
};

const StyleTable& table() {
  // Built inside the initialiser of a static, so it happens once, even when several threads ask
  // first, and the table is constant from then on.
  static const StyleTable t = [] {
    // All rows are in place before the first address is taken. Adding a row after this point could
    // move the others and leave the index pointing at freed memory.
    StyleTable built{buildRows(), {}, nullptr};
    for (const StyleDef& row : built.rows) {
      // Lookups pass through the same toLower, so both sides agree on the key: "Up Tempo Swing" is
      // stored as "up tempo swing". Assignment through the brackets means that the last row with a
      // name wins.
      for (const std::string& name : row.irealNames) built.byName[text::toLower(name)] = &row;
    }
    for (const StyleDef& row : built.rows) {
      // Found by id and not by position, so rows may be reordered freely. Renaming this row means
      // changing the string here too, since DEFAULT_STYLE_DEF dereferences the pointer without a
      // test.
      if (row.id == "medium-swing") {
        built.defaultRow = &row;
        break;
      }
    }
    // The pointers survive the return: the table is either built in place or moved, and moving a
    // vector hands over its storage without relocating the rows.
    return built;
  }();
  return t;
}

}  // namespace

std::string_view toString(StyleEngine v) {
  switch (v) {
    case StyleEngine::BAND: return "BAND";
    case StyleEngine::PATTERN: return "PATTERN";
    case StyleEngine::BASIC: return "BASIC";
  }
  // Only a value outside the enumerators gets here. This and the next three functions then answer
  // BAND, WALK, SWING and PIANO, which are the values of the medium-swing row. None of the
  // switches has a default, so compilers can point out an enumerator without a case.
  return "BAND";
}

std::string_view toString(BassFeel v) {
  switch (v) {
    case BassFeel::WALK: return "WALK";
    case BassFeel::TWO_FEEL: return "TWO_FEEL";
    case BassFeel::BALLAD: return "BALLAD";
    case BassFeel::BOSSA: return "BOSSA";
    case BassFeel::WALTZ: return "WALTZ";
    case BassFeel::GYPSY: return "GYPSY";
  }
  return "WALK";
}

std::string_view toString(CompKind v) {
  switch (v) {
    case CompKind::SWING: return "SWING";
    case CompKind::BALLAD: return "BALLAD";
    case CompKind::HELD: return "HELD";
    case CompKind::WALTZ: return "WALTZ";
    case CompKind::STRAIGHT: return "STRAIGHT";
    case CompKind::STRAIGHT_OPEN: return "STRAIGHT_OPEN";
    case CompKind::SPARSE: return "SPARSE";
  }
  return "SWING";
}

std::string_view toString(ChordInstrument v) {
  switch (v) {
    case ChordInstrument::PIANO: return "PIANO";
    case ChordInstrument::JAZZ_GUITAR: return "JAZZ_GUITAR";
    case ChordInstrument::NYLON_GUITAR: return "NYLON_GUITAR";
  }
  return "PIANO";
}

// These are General MIDI programs counted from 0. Lists that count from 1 show them as 1, 27 and
// 25.
int32_t program(ChordInstrument v) {
  switch (v) {
    case ChordInstrument::PIANO: return 0;
    case ChordInstrument::JAZZ_GUITAR: return 26;
    case ChordInstrument::NYLON_GUITAR: return 24;
  }
  return 0;
}

// Both guitars play in the same part, so only program and profile tell them apart.
Part part(ChordInstrument v) { return v == ChordInstrument::PIANO ? Part::PIANO : Part::GUITAR; }

const VoicingProfile& profile(ChordInstrument v) {
  // Kept in statics because the function returns a reference, which must not refer to a temporary.
  // The two guitars share the GUITAR profile and differ only in the strum, 14 ms against 18 ms.
  static const VoicingProfile jazz = VoicingProfile::GUITAR().withStrumMs(14.0);
  static const VoicingProfile nylon = VoicingProfile::GUITAR().withStrumMs(18.0);
  switch (v) {
    case ChordInstrument::PIANO: return VoicingProfile::KEYS();
    case ChordInstrument::JAZZ_GUITAR: return jazz;
    case ChordInstrument::NYLON_GUITAR: return nylon;
  }
  return VoicingProfile::KEYS();
}

std::string_view toString(FallbackReason v) {
  // Any value other than UNKNOWN_STYLE prints as NO_GROOVE, so a third reason would need its own
  // branch. resolveStyle itself reports only UNKNOWN_STYLE.
  return v == FallbackReason::UNKNOWN_STYLE ? "UNKNOWN_STYLE" : "NO_GROOVE";
}

std::string VelocityGain::toString() const {
  return RecordText("VelocityGain")
      .field("chords", chords)
      .field("bass", bass)
      .field("drums", drums)
      .str();
}

std::string StyleDef::toString() const {
  // The thirteen fields appear in the order in which the builders fill them, which makes a printed
  // row easy to compare with its builder call.
  return RecordText("StyleDef")
      .field("id", id)
      .field("irealNames", irealNames)
      .field("engine", engine)
      .field("bassFeel", bassFeel)
      .field("comp", comp)
      .field("patternId", patternId)
      .field("approximate", approximate)
      .field("note", note)
      .field("meters", meters)
      .field("swing", swing)
      .field("density", density)
      .field("velocityGain", velocityGain)
      .field("chords", chords)
      .str();
}

std::string ResolvedStyle::toString() const {
  return RecordText("ResolvedStyle")
      .field("def", def)
      .field("fallback", fallback)
      .field("reason", reason)
      .field("requested", requested)
      .str();
}

const std::vector<StyleDef>& STYLE_DEFS() { return table().rows; }

// The keys are lower case, so a caller has to lower-case a name before looking it up. The pointers
// stay valid while the program runs.
const std::unordered_map<std::string, const StyleDef*>& STYLE_DEFS_BY_NAME() {
  return table().byName;
}

const StyleDef& DEFAULT_STYLE_DEF() { return *table().defaultRow; }

// The meter is accepted but not used. A chart marked "Rock 12/8" but written in 4/4 still resolves
// to the rock-12-8 row with fallback false, so whoever plays a pattern row has to compare its
// meters with the chart.
ResolvedStyle resolveStyle(const std::optional<std::string>& name, TimeSignature) {
  // A view into the caller's string, which is why the results below store a std::string made from
  // it.
  const std::string_view trimmed = name ? text::trim(*name) : std::string_view();
  // A missing or blank name is no request at all. It gets the default row but is not reported as a
  // fallback, and requested stays empty.
  if (trimmed.empty()) return ResolvedStyle{DEFAULT_STYLE_DEF(), false, std::nullopt, std::nullopt};
  const auto& byName = STYLE_DEFS_BY_NAME();
  if (auto it = byName.find(text::toLower(trimmed)); it != byName.end()) {
    // Keeps the caller's spelling without the outer spaces, not the table's: " swing " gives the
    // medium-swing row with "swing" as requested.
    return ResolvedStyle{*it->second, false, std::nullopt, std::string(trimmed)};
  }
  // An unknown name plays as medium swing. The flag, the reason and the name are kept so that a
  // caller can tell the user which style was not found.
  return ResolvedStyle{DEFAULT_STYLE_DEF(), true, FallbackReason::UNKNOWN_STYLE,
                       std::string(trimmed)};
}

BassFeel bassFeelFor(const std::optional<std::string>& style, TimeSignature meter) {
  // The overload below would give the same answer; testing first saves the lookup, since no row
  // can change the result. An unknown or missing style in 4/4 ends as WALK, the feel of the
  // default row.
  if (meter.beats == 3) return BassFeel::WALTZ;
  return bassFeelFor(resolveStyle(style, meter).def.bassFeel, meter);
}

BassFeel bassFeelFor(BassFeel rowFeel, TimeSignature meter) {
  // Three beats win over any row, whatever the unit, so 3/4 and 3/8 both give WALTZ even for a
  // ballad or bossa row.
  if (meter.beats == 3) return BassFeel::WALTZ;
  // In 6/8, 9/8 and 12/8 the eighths group in threes, and a walking row is turned into a two-feel.
  // 7/8 is not divisible by 3 and keeps WALK. Only WALK is replaced: a ballad in 6/8 stays BALLAD,
  // and a waltz row in 4/4 stays WALTZ.
  if (rowFeel == BassFeel::WALK && meter.unit == 8 && meter.beats % 3 == 0) {
    return BassFeel::TWO_FEEL;
  }
  return rowFeel;
}

std::ostream& operator<<(std::ostream& os, StyleEngine v) { return os << toString(v); }
std::ostream& operator<<(std::ostream& os, BassFeel v) { return os << toString(v); }
std::ostream& operator<<(std::ostream& os, CompKind v) { return os << toString(v); }
std::ostream& operator<<(std::ostream& os, ChordInstrument v) { return os << toString(v); }
std::ostream& operator<<(std::ostream& os, FallbackReason v) { return os << toString(v); }
std::ostream& operator<<(std::ostream& os, const VelocityGain& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const StyleDef& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const ResolvedStyle& v) { return os << v.toString(); }

std::size_t hashValue(const VelocityGain& v) {
  return HashBuilder().add(v.chords).add(v.bass).add(v.drums).get();
}

std::size_t hashValue(const StyleDef& v) {
  // Takes in the same fields as toString. A new field that counts in comparing rows may be left
  // out here without breaking hashing, but a field that comparison ignores must not be added,
  // because equal rows need equal hashes.
  return HashBuilder()
      .add(v.id)
      .add(v.irealNames)
      .add(v.engine)
      .add(v.bassFeel)
      .add(v.comp)
      .add(v.patternId)
      .add(v.approximate)
      .add(v.note)
      .add(v.meters)
      .add(v.swing)
      .add(v.density)
      .add(v.velocityGain)
      .add(v.chords)
      .get();
}

std::size_t hashValue(const ResolvedStyle& v) {
  // The requested spelling is part of the hash, so "Swing" and "swing" feed different values
  // although they lead to the same row.
  return HashBuilder().add(v.def).add(v.fallback).add(v.reason).add(v.requested).get();
}

}  // namespace pindrake::core::play
