/*
 * Builds the fixed list of style names once and splits any such list into submenus. The helpers
 * append names under one family each, and their call order is the order of the list.
 * stylesByFamily copies entries out of the list it is given and keeps their relative order, so the
 * order written here is what the submenus show.
 */
#include "core/play/style_menu.h"

#include <initializer_list>

#include "core/chart/record_text.h"

namespace pindrake::core::play {
namespace {

void addFamily(std::vector<IRealStyleEntry>& out, IRealStyleFamily family,
               std::initializer_list<const char*> names) {
  for (const char* name : names) out.push_back(IRealStyleEntry{name, family});
}

void jazz(std::vector<IRealStyleEntry>& out, std::initializer_list<const char*> names) {
  addFamily(out, IRealStyleFamily::JAZZ, names);
}
void latin(std::vector<IRealStyleEntry>& out, std::initializer_list<const char*> names) {
  addFamily(out, IRealStyleFamily::LATIN, names);
}
void pop(std::vector<IRealStyleEntry>& out, std::initializer_list<const char*> names) {
  addFamily(out, IRealStyleFamily::POP, names);
}

// Families may be added in several batches. The later jazz, latin and pop calls land behind the
// earlier ones once grouped, so Ballad and Waltz close the jazz submenu instead of being sorted
// into it.
std::vector<IRealStyleEntry> buildStyles() {
  std::vector<IRealStyleEntry> out;
  jazz(out, {"Afro 12/8",
             "Ballad Double Time Feel",
             "Ballad Even",
             "Ballad Melodic",
             "Ballad Swing",
             "Blue Note",
             "Bossa Nova",
             "Doo Doo Cats",
             "Double Time Swing",
             "Even 8ths",
             "Even 8ths Open",
             "Even 16ths",
             "Guitar Trio",
             "Gypsy Jazz",
             "Latin",
             "Latin/Swing",
             "Long Notes",
             "Medium Swing",
             "Swing",
             "Medium Up Swing",
             "Medium Up Swing 2",
             "New Orleans Swing",
             "Second Line",
             "Slow Swing",
             "Swing Two/Four",
             "Trad Jazz",
             "Up Tempo Swing",
             "Up Tempo Swing 2"});
  // Spelling and capitals have to match the style table exactly, including the small m in the 3-2
  // son montuno, because the tests compare the names letter by letter.
  latin(out,
        {"Argentina: Tango", "Brazil: Bossa Acoustic", "Brazil: Bossa Electric", "Brazil: Samba",
         "Cuba: Bolero", "Cuba: Cha Cha Cha", "Cuba: Son Montuno 2-3", "Cuba: Son montuno 3-2"});
  pop(out, {"Bluegrass", "Country", "Disco", "Funk", "Glam Funk", "House", "Reggae", "RnB", "Rock",
            "Rock 12/8", "Shuffle", "Slow Rock", "Smooth", "Soul", "Virtual Funk"});
  jazz(out, {"Ballad", "Waltz"});
  latin(out, {"Afoxe", "Afro", "Baião", "Chacarera", "Samba", "Samba Funk", "Slow Bossa"});
  pop(out, {"Pop", "Pop Ballad", "Rock Pop"});
  return out;
}

}  // namespace

std::string_view toString(IRealStyleFamily v) {
  switch (v) {
    case IRealStyleFamily::JAZZ: return "JAZZ";
    case IRealStyleFamily::LATIN: return "LATIN";
    case IRealStyleFamily::POP: return "POP";
  }
  // Reached only by a value outside the enumerators. The switch has no default, so compilers can
  // warn when a new family lacks a case.
  return "JAZZ";
}

std::string IRealStyleEntry::toString() const {
  return RecordText("IRealStyleEntry").field("name", name).field("family", family).str();
}

std::ostream& operator<<(std::ostream& os, IRealStyleFamily v) { return os << toString(v); }
std::ostream& operator<<(std::ostream& os, const IRealStyleEntry& v) { return os << v.toString(); }

std::size_t hashValue(const IRealStyleEntry& v) {
  // Uses the same two fields that equality compares, so equal entries get equal hashes.
  return HashBuilder().add(v.name).add(v.family).get();
}

const std::vector<IRealStyleEntry>& IREAL_STYLES() {
  // A function-local static is initialised once, even with concurrent first calls, and the
  // returned reference stays valid while the program runs.
  static const std::vector<IRealStyleEntry> styles = buildStyles();
  return styles;
}

std::vector<std::pair<IRealStyleFamily, std::vector<IRealStyleEntry>>> stylesByFamily(
    const std::vector<IRealStyleEntry>& entries) {
  std::vector<std::pair<IRealStyleFamily, std::vector<IRealStyleEntry>>> out;
  // This list decides both the order and which families appear: a new family has to be added here
  // or its entries are dropped without notice.
  for (IRealStyleFamily family :
       {IRealStyleFamily::JAZZ, IRealStyleFamily::LATIN, IRealStyleFamily::POP}) {
    std::vector<IRealStyleEntry> members;
    for (const IRealStyleEntry& e : entries) {
      // Entries are copied, so the result does not depend on the input staying alive.
      if (e.family == family) members.push_back(e);
    }
    if (!members.empty()) out.emplace_back(family, std::move(members));
  }
  return out;
}

}  // namespace pindrake::core::play
