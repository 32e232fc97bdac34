/*
 * Checks the style table against a second, hand-written copy of its rows, so that a change to a
 * row has to be made in both places to pass. The first tests compare the columns row by row, then
 * send names through resolveStyle to check matching, trimming, fallback and the default row. Later
 * ones cover what is derived from a row (bass feel by meter, instrument program, part and
 * voicing), the columns no behaviour reads, and the notes. The last two run a corpus of real
 * charts through the lookup and read the table from several threads at once. The tests share only
 * immutable tables, so they can run in any order.
 */
#include "core/play/style_table.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <thread>

#include "core/chart/ireal.h"
#include "core/chart/text.h"
#include "testing/corpus.h"

namespace pindrake::core::play {
namespace {

using E = StyleEngine;
using F = BassFeel;
using K = CompKind;
using I = ChordInstrument;

// One expected row. The field order is the order of the braces in rows(), so moving a field means
// rewriting the whole list. Notes and the unread columns are not here; they have tests of their
// own below.
struct Row {
  int number;
  const char* id;
  std::vector<std::string> names;
  StyleEngine engine;
  BassFeel bassFeel;
  CompKind comp;
  // Null stands for a row without a groove and is compared as an empty optional.
  const char* patternId;
  ChordInstrument chords;
  bool approximate;
};

// The list is a function-local static, built once, so the returned reference stays valid for the
// whole run. Row numbers start at 1 and follow table order, because the comparison uses them as
// positions.
const std::vector<Row>& rows() {
  static const std::vector<Row> table = {
      // clang-format off
      {1, "medium-swing", {"Medium Swing", "Swing"}, E::BAND, F::WALK, K::SWING, nullptr, I::PIANO, false},
      {2, "slow-swing", {"Slow Swing"}, E::BAND, F::WALK, K::SWING, nullptr, I::PIANO, false},
      {3, "medium-up-swing", {"Medium Up Swing", "Medium Up Swing 2"}, E::BAND, F::WALK, K::SWING, nullptr, I::PIANO, false},
      {4, "up-tempo-swing", {"Up Tempo Swing", "Up Tempo Swing 2", "Double Time Swing"}, E::BAND, F::WALK, K::SWING, nullptr, I::PIANO, false},
      {5, "blue-note", {"Blue Note"}, E::BAND, F::WALK, K::SWING, nullptr, I::PIANO, false},
      {6, "swing-two-four", {"Swing Two/Four"}, E::BAND, F::TWO_FEEL, K::HELD, nullptr, I::PIANO, true},
      {7, "trad-jazz", {"Trad Jazz", "New Orleans Swing", "Doo Doo Cats"}, E::PATTERN, F::TWO_FEEL, K::HELD, "trad-jazz", I::PIANO, false},
      {8, "second-line", {"Second Line"}, E::BAND, F::TWO_FEEL, K::HELD, nullptr, I::PIANO, true},
      {9, "gypsy-jazz", {"Gypsy Jazz"}, E::PATTERN, F::GYPSY, K::HELD, "gypsy-jazz", I::JAZZ_GUITAR, false},
      {10, "guitar-trio", {"Guitar Trio"}, E::BAND, F::WALK, K::SWING, nullptr, I::JAZZ_GUITAR, true},
      {11, "ballad-swing", {"Ballad Swing", "Ballad"}, E::BAND, F::BALLAD, K::BALLAD, nullptr, I::PIANO, false},
      {12, "ballad-even", {"Ballad Even", "Ballad Melodic"}, E::BAND, F::BALLAD, K::BALLAD, nullptr, I::PIANO, false},
      {13, "ballad-double-time", {"Ballad Double Time Feel"}, E::BAND, F::BALLAD, K::BALLAD, nullptr, I::PIANO, true},
      {14, "long-notes", {"Long Notes"}, E::BAND, F::BALLAD, K::SPARSE, nullptr, I::PIANO, true},
      {15, "even-eighths", {"Even 8ths"}, E::BAND, F::TWO_FEEL, K::STRAIGHT, nullptr, I::PIANO, true},
      {16, "even-eighths-open", {"Even 8ths Open"}, E::BAND, F::TWO_FEEL, K::STRAIGHT_OPEN, nullptr, I::PIANO, true},
      {17, "even-sixteenths", {"Even 16ths"}, E::BAND, F::TWO_FEEL, K::HELD, nullptr, I::PIANO, true},
      {18, "jazz-waltz", {"Waltz"}, E::BAND, F::WALTZ, K::WALTZ, nullptr, I::PIANO, false},
      {19, "afro-12-8", {"Afro 12/8"}, E::PATTERN, F::TWO_FEEL, K::HELD, "afro-12-8", I::PIANO, false},
      {20, "bossa", {"Bossa Nova", "Brazil: Bossa Acoustic", "Brazil: Bossa Electric"}, E::PATTERN, F::BOSSA, K::HELD, "bossa-pattern", I::NYLON_GUITAR, false},
      {21, "slow-bossa", {"Slow Bossa"}, E::PATTERN, F::BOSSA, K::HELD, "bossa-pattern", I::NYLON_GUITAR, false},
      {22, "latin", {"Afro"}, E::BAND, F::BOSSA, K::HELD, nullptr, I::PIANO, false},
      {23, "latin-generic", {"Latin"}, E::PATTERN, F::BOSSA, K::HELD, "son-montuno-2-3", I::PIANO, true},
      {24, "latin-swing", {"Latin/Swing"}, E::BAND, F::BOSSA, K::HELD, nullptr, I::PIANO, true},
      {25, "samba", {"Brazil: Samba", "Samba"}, E::PATTERN, F::BOSSA, K::HELD, "samba", I::NYLON_GUITAR, false},
      {26, "samba-neighbours", {"Samba Funk", "Afoxe", "Baião"}, E::PATTERN, F::BOSSA, K::HELD, "samba", I::NYLON_GUITAR, true},
      {27, "son-montuno-2-3", {"Cuba: Son Montuno 2-3"}, E::PATTERN, F::BOSSA, K::HELD, "son-montuno-2-3", I::PIANO, false},
      {28, "son-montuno-3-2", {"Cuba: Son montuno 3-2"}, E::PATTERN, F::BOSSA, K::HELD, "son-montuno-3-2", I::PIANO, false},
      {29, "cha-cha", {"Cuba: Cha Cha Cha"}, E::PATTERN, F::BOSSA, K::HELD, "cha-cha", I::PIANO, false},
      {30, "bolero", {"Cuba: Bolero"}, E::PATTERN, F::BALLAD, K::HELD, "bolero", I::PIANO, false},
      {31, "tango", {"Argentina: Tango"}, E::BASIC, F::WALK, K::HELD, nullptr, I::PIANO, false},
      {32, "chacarera", {"Chacarera"}, E::BASIC, F::WALK, K::HELD, nullptr, I::PIANO, false},
      {33, "funk", {"Funk", "Virtual Funk"}, E::PATTERN, F::TWO_FEEL, K::HELD, "funk", I::PIANO, false},
      {34, "glam-funk", {"Glam Funk"}, E::PATTERN, F::TWO_FEEL, K::HELD, "funk", I::PIANO, true},
      {35, "rock", {"Rock", "Rock Pop"}, E::PATTERN, F::TWO_FEEL, K::HELD, "rock", I::PIANO, false},
      {36, "pop", {"Pop"}, E::PATTERN, F::TWO_FEEL, K::HELD, "pop", I::PIANO, false},
      {37, "slow-rock", {"Slow Rock", "Pop Ballad"}, E::PATTERN, F::BALLAD, K::HELD, "slow-rock", I::PIANO, false},
      {38, "shuffle", {"Shuffle"}, E::PATTERN, F::TWO_FEEL, K::HELD, "shuffle", I::PIANO, false},
      {39, "disco", {"Disco"}, E::PATTERN, F::TWO_FEEL, K::HELD, "disco", I::PIANO, false},
      {40, "house", {"House"}, E::PATTERN, F::TWO_FEEL, K::HELD, "house", I::PIANO, false},
      {41, "soul-rnb", {"RnB", "Soul"}, E::PATTERN, F::TWO_FEEL, K::HELD, "soul-rnb", I::PIANO, false},
      {42, "smooth", {"Smooth"}, E::PATTERN, F::TWO_FEEL, K::HELD, "smooth", I::PIANO, false},
      {43, "reggae", {"Reggae"}, E::PATTERN, F::TWO_FEEL, K::HELD, "reggae", I::PIANO, false},
      {44, "bluegrass", {"Bluegrass"}, E::PATTERN, F::TWO_FEEL, K::HELD, "bluegrass", I::PIANO, false},
      {45, "country", {"Country"}, E::PATTERN, F::TWO_FEEL, K::HELD, "country", I::PIANO, false},
      {46, "rock-12-8", {"Rock 12/8"}, E::PATTERN, F::TWO_FEEL, K::HELD, "rock-12-8", I::PIANO, false},
      // clang-format on
  };
  return table;
}

// Gives an optional that holds a value even for "", which keeps a blank name distinct from the
// missing name, std::nullopt, in the cases below.
std::optional<std::string> name(const char* s) { return std::string(s); }

TEST(StyleTable, EveryRowIsBuiltAsListed) {
  // ASSERT rather than EXPECT: the loop indexes the table by row number, and a shorter table would
  // be read past its end if the test went on.
  ASSERT_EQ(STYLE_DEFS().size(), 46u);
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.id);
    // Row 1 sits at index 0 and row 46 at index 45.
    const StyleDef& def = STYLE_DEFS()[static_cast<std::size_t>(row.number - 1)];
    EXPECT_EQ(def.id, row.id);
    EXPECT_EQ(def.irealNames, row.names);
    EXPECT_EQ(def.engine, row.engine);
    EXPECT_EQ(def.bassFeel, row.bassFeel);
    EXPECT_EQ(def.comp, row.comp);
    // The pointer is tested before a string is made from it, since building a std::string from
    // null is undefined. An empty optional and an empty string would not compare equal here.
    EXPECT_EQ(def.patternId,
              row.patternId ? std::optional<std::string>(row.patternId) : std::nullopt);
    EXPECT_EQ(def.chords, row.chords);
    EXPECT_EQ(def.approximate, row.approximate);
    // The picker shows an approximate row's note.
    if (def.approximate) {
      // This holds in one direction only: a row that is not approximate may have a note too, as
      // "latin" does.
      EXPECT_FALSE(def.note.empty());
    }
  }
}

TEST(StyleTable, EveryNameResolvesToItsRowInAnyCase) {
  std::set<std::string> seen;
  for (const Row& row : rows()) {
    for (const std::string& n : row.names) {
      SCOPED_TRACE(n);
      // Lower-casing before the insert also catches two names that differ only in case. The lookup
      // map would let the later row win without a word, so a repeat has to be caught here.
      EXPECT_TRUE(seen.insert(text::toLower(n)).second) << "name listed twice";
      // Five spellings of each name. Upper-casing "Baião" needs case rules beyond ASCII, and the
      // last spelling puts a no-break space in front and an em space behind, which a trim that
      // knows only ASCII blanks would leave in place.
      for (const std::string& written :
           {n, text::toUpper(n), text::toLower(n), "  " + n + "\t", "\u00A0" + n + "\u2003"}) {
        const ResolvedStyle r = resolveStyle(written, TimeSignature::DEFAULT);
        EXPECT_EQ(r.def.id, row.id) << written;
        EXPECT_FALSE(r.fallback);
        EXPECT_EQ(r.reason, std::nullopt);
        // The requested name loses its outer blanks but keeps its case: "  SWING\t" would come
        // back as "SWING", not "swing".
        EXPECT_EQ(r.requested, std::string(text::trim(written)));
      }
    }
  }
  // 63 is the number of names in the list above. The same size for the real map shows that it
  // holds no name beyond these, which the loop alone could not show.
  EXPECT_EQ(seen.size(), 63u);
  EXPECT_EQ(STYLE_DEFS_BY_NAME().size(), 63u);
}

// Guards exact matching. A prefix or substring search could send "Afro 12/8" to the row of "Afro",
// or "Latin/Swing" to that of "Latin" or "Swing".
TEST(StyleTable, NamesThatLookAlikeResolveToTheirOwnRows) {
  struct Case {
    const char* name;
    const char* id;
  };
  const Case cases[] = {
      {"Afro", "latin"},
      {"Afro 12/8", "afro-12-8"},
      {"Latin", "latin-generic"},
      {"Latin/Swing", "latin-swing"},
      {"Pop Ballad", "slow-rock"},
      {"Doo Doo Cats", "trad-jazz"},
      {"New Orleans Swing", "trad-jazz"},
      {"RnB", "soul-rnb"},
      {"Soul", "soul-rnb"},
      {"Virtual Funk", "funk"},
      {"Rock Pop", "rock"},
      {"cUBA: sON MONTUNO 3-2", "son-montuno-3-2"},
      {"CUBA: SON MONTUNO 2-3", "son-montuno-2-3"},
      {"BAIÃO", "samba-neighbours"},
      {"Swing", "medium-swing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(resolveStyle(name(c.name), TimeSignature::DEFAULT).def.id, c.id);
  }
}

TEST(StyleTable, UnlistedNamesFallBackWithTheirReason) {
  // Near misses: "Bossa" is only the start of a listed name, "Baiao" lacks the tilde, "Swing 2" is
  // the tail of "Medium Up Swing 2", and "Bossa Nova Latin" runs past one.
  for (const char* n : {"Bossa", "Baiao", "Medium", "Swing 2", "Bossa Nova Latin", "Funky", "x"}) {
    SCOPED_TRACE(n);
    // The 3/4 meter must not sway the result: the fallback is still the medium swing row, not the
    // waltz.
    const ResolvedStyle r = resolveStyle(std::string(" ") + n + " ", {3, 4});
    EXPECT_EQ(r.def, DEFAULT_STYLE_DEF());
    EXPECT_TRUE(r.fallback);
    EXPECT_EQ(r.reason, FallbackReason::UNKNOWN_STYLE);
    EXPECT_EQ(r.requested, std::string(n));
  }
}

TEST(StyleTable, MissingOrBlankNamesPlayTheDefaultRowWithoutFallback) {
  // The last name is a tab and a no-break space, so blank is judged after the same Unicode trim.
  // In all four cases the requested name is absent rather than an empty string.
  for (const std::optional<std::string>& n :
       {std::optional<std::string>(), name(""), name("   "), name("\t\u00A0")}) {
    const ResolvedStyle r = resolveStyle(n, TimeSignature::DEFAULT);
    EXPECT_EQ(r.def.id, "medium-swing");
    EXPECT_FALSE(r.fallback);
    EXPECT_EQ(r.reason, std::nullopt);
    EXPECT_EQ(r.requested, std::nullopt);
  }
  // Compares addresses: the default is the table's own first row, not an equal copy of it.
  EXPECT_EQ(&DEFAULT_STYLE_DEF(), &STYLE_DEFS().front());
}

TEST(StyleTable, BassFeelByMeter) {
  struct Case {
    std::optional<std::string> style;
    TimeSignature meter;
    BassFeel feel;
  };
  // Numerator 3 is decided first, so 3/8 gives WALTZ although it also fits the x/8 rule. Medium
  // Swing in 6/8, 9/8 and 12/8 turns to TWO_FEEL, but 5/8 stays WALK because 5 is no multiple of
  // 3, and 6/4 because its denominator is not 8. Only WALK is turned: Bossa Nova in 6/8 stays
  // BOSSA. An unknown or missing name starts from the default row's WALK.
  const Case cases[] = {
      {name("Bossa Nova"), {3, 4}, F::WALTZ},
      {name("Medium Swing"), {3, 8}, F::WALTZ},
      {name("Funk"), {3, 2}, F::WALTZ},
      {name("Medium Swing"), {6, 8}, F::TWO_FEEL},
      {name("Medium Swing"), {12, 8}, F::TWO_FEEL},
      {name("Medium Swing"), {9, 8}, F::TWO_FEEL},
      {name("Medium Swing"), {4, 4}, F::WALK},
      {name("Medium Swing"), {5, 8}, F::WALK},
      {name("Medium Swing"), {6, 4}, F::WALK},
      {name("Bossa Nova"), {6, 8}, F::BOSSA},
      {name("Ballad"), {12, 8}, F::BALLAD},
      {name("Waltz"), {4, 4}, F::WALTZ},
      {name("Gypsy Jazz"), {4, 4}, F::GYPSY},
      {name("Not A Style"), {12, 8}, F::TWO_FEEL},
      {std::nullopt, {4, 4}, F::WALK},
      {std::nullopt, {6, 8}, F::TWO_FEEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style.value_or("(none)") + " in " + c.meter.toString());
    EXPECT_EQ(bassFeelFor(c.style, c.meter), c.feel);
  }
}

TEST(StyleTable, ChordInstruments) {
  for (const StyleDef& def : STYLE_DEFS()) {
    SCOPED_TRACE(def.id);
    // Walks the real table, so a new row is expected to use the piano unless its id is added to
    // one of these two groups.
    const bool jazz = def.id == "gypsy-jazz" || def.id == "guitar-trio";
    const bool nylon = def.id == "bossa" || def.id == "slow-bossa" || def.id == "samba" ||
                       def.id == "samba-neighbours";
    EXPECT_EQ(def.chords, jazz ? I::JAZZ_GUITAR : nylon ? I::NYLON_GUITAR : I::PIANO);
  }
  EXPECT_EQ(program(I::PIANO), 0);
  EXPECT_EQ(program(I::JAZZ_GUITAR), 26);
  EXPECT_EQ(program(I::NYLON_GUITAR), 24);
  EXPECT_EQ(part(I::PIANO), Part::PIANO);
  EXPECT_EQ(part(I::NYLON_GUITAR), Part::GUITAR);
  EXPECT_EQ(profile(I::PIANO), VoicingProfile::KEYS());
  // The two guitars share one preset and differ only in strum time, so profiles are compared by
  // value.
  EXPECT_EQ(profile(I::JAZZ_GUITAR), VoicingProfile::GUITAR().withStrumMs(14.0));
  EXPECT_EQ(profile(I::NYLON_GUITAR), VoicingProfile::GUITAR().withStrumMs(18.0));
}

TEST(StyleTable, UnreadColumnsAsDefined) {
  // Only the exceptions are listed. The order inside each list counts, because vectors compare
  // element by element: 12/8 comes before 6/8 for "afro-12-8".
  const std::map<std::string, std::vector<TimeSignature>> meters = {
      {"jazz-waltz", {{3, 4}}},    {"afro-12-8", {{12, 8}, {6, 8}}},
      {"samba", {{4, 4}, {2, 4}}}, {"samba-neighbours", {{4, 4}, {2, 4}}},
      {"rock-12-8", {{12, 8}}},
  };
  // A swing of 0 is a set value and differs from none: "ballad-even" must hold 0, while a pattern
  // row such as "funk" must hold nothing.
  const std::map<std::string, double> swing = {
      {"medium-swing", 145},
      {"medium-up-swing", 145},
      {"blue-note", 145},
      {"swing-two-four", 145},
      {"slow-swing", 110},
      {"up-tempo-swing", 175},
      {"second-line", 45},
      {"guitar-trio", 65},
      {"ballad-swing", 90},
      {"ballad-double-time", 60},
      {"jazz-waltz", 60},
      {"long-notes", 10},
      {"ballad-even", 0},
      {"even-eighths", 0},
      {"even-eighths-open", 0},
      {"even-sixteenths", 0},
      {"latin", 0},
      {"latin-swing", 0},
  };
  const std::map<std::string, double> density = {
      {"slow-swing", 35},  {"medium-up-swing", 60},    {"swing-two-four", 30},
      {"second-line", 70}, {"ballad-double-time", 55},
  };
  // Shared by three rows; "medium-swing" differs from it only in the bass, 1.54 against 1.44.
  const VelocityGain base{1.24, 1.44, 1.26};
  const std::map<std::string, VelocityGain> gain = {
      {"medium-swing", {1.24, 1.54, 1.26}},
      {"slow-swing", base},
      {"medium-up-swing", base},
      {"up-tempo-swing", base},
  };
  for (const StyleDef& def : STYLE_DEFS()) {
    SCOPED_TRACE(def.id);
    std::optional<std::vector<TimeSignature>> m;
    // A listed meter wins over the default. Pattern rows not listed expect 4/4 alone, and other
    // rows expect none, so "jazz-waltz", a band row, has meters only through the map.
    if (meters.count(def.id)) {
      m = meters.at(def.id);
    } else if (def.engine == E::PATTERN) {
      m = std::vector<TimeSignature>{{4, 4}};
    }
    EXPECT_EQ(def.meters, m);
    EXPECT_EQ(def.swing, swing.count(def.id) ? std::optional(swing.at(def.id)) : std::nullopt);
    EXPECT_EQ(def.density,
              density.count(def.id) ? std::optional(density.at(def.id)) : std::nullopt);
    EXPECT_EQ(def.velocityGain, gain.count(def.id) ? std::optional(gain.at(def.id)) : std::nullopt);
    // Every band row sets its swing.
    EXPECT_EQ(def.swing.has_value(), def.engine == E::BAND);
  }
}

TEST(StyleTable, NotesAreKeptVerbatim) {
  auto noteOf = [](const char* id) {
    for (const StyleDef& d : STYLE_DEFS()) {
      if (d.id == id) return d.note;
    }
    // The marker keeps a missing row from passing as one with an empty note, which is what "bossa"
    // and "jazz-waltz" expect. Spelling out std::string gives both returns the same type, as the
    // lambda's deduced return type requires.
    return std::string("?");
  };
  EXPECT_EQ(noteOf("latin"),
            "iReal's \"Afro\" is written in 4/4 as often as 12/8; the bossa two-feel is the safer "
            "stand-in until a bembé groove exists");
  EXPECT_EQ(noteOf("glam-funk"),
            "plays the same funk stand-in \u2014 the glam guitar treatment is not authored "
            "separately yet");
  EXPECT_EQ(noteOf("bossa"), "");
  EXPECT_EQ(noteOf("jazz-waltz"), "");
}

TEST(StyleTable, JazzPlaylistStylesResolve) {
  // Of the 1,460 standards only three style names are in no row.
  std::set<std::string> unknown;
  // Counted so that a parse that drops charts fails, even if the three unknown names still turn
  // up.
  std::size_t charts = 0;
  for (const IRealChart& c : IReal::parse(pindrake::testing::corpusFile("jazz-1460-standards.txt").text)) {
    const ResolvedStyle r = resolveStyle(c.meta.playbackStyle(), c.meta.timeSignature);
    ++charts;
    EXPECT_EQ(r.fallback, r.reason.has_value());
    // The requested name can be read here because a fallback arises only from a name that was
    // given; a blank one takes the default row without a fallback. The set folds repeats, and
    // "Latin-Swing" lands in it because the row is spelled with a slash.
    if (r.fallback) unknown.insert(*r.requested);
  }
  EXPECT_EQ(charts, 1460u);
  EXPECT_EQ(unknown, (std::set<std::string>{"Calypso", "Latin-Swing", "Medium Slow"}));
}

TEST(StyleTable, ConcurrentReadersSeeOneTable) {
  // Holds the threads back until all are started, so that their first calls come close together.
  // They can race over building the table only if nothing earlier in the process has used it.
  std::atomic<bool> go{false};
  // Sized in advance with one slot per thread, so the writes need no lock.
  std::vector<const StyleDef*> seen(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    // The index is captured by value because the loop goes on changing it; the rest is captured by
    // reference and outlives the threads, which are joined below.
    threads.emplace_back([&, i] {
      while (!go.load()) {
      }
      seen[i] = &DEFAULT_STYLE_DEF();
      for (int k = 0; k < 200; ++k) resolveStyle(name("Cuba: Bolero"), TimeSignature::DEFAULT);
    });
  }
  go = true;
  // Joining comes before the check: it makes each thread's write visible here, and a std::thread
  // destroyed while still joinable would end the program.
  for (auto& t : threads) t.join();
  for (const StyleDef* p : seen) EXPECT_EQ(p, &STYLE_DEFS().front());
}

}  // namespace
}  // namespace pindrake::core::play
