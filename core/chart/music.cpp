/*
 * Turns chord texts into pitch numbers, voicings and display runs. A voicing is built in one
 * chain: the chord is transposed, its root name is cut off the symbol, the remaining quality
 * becomes a twelve-bit set of semitones, and those are placed as notes above a bass. The functions
 * keep no state between calls.
 */
#include "core/chart/music.h"

#include <algorithm>

#include "core/chart/internal/chord_intervals.h"
#include "core/chart/record_text.h"

namespace pindrake::core {
namespace {

constexpr std::string_view kSharpSign = "\u266F";
constexpr std::string_view kFlatSign = "\u266D";

// The remainder takes the sign of v, so Cb, 0 - 1, would stay at -1; adding 12 makes it 11.
int32_t floorMod12(int64_t v) {
  const auto r = static_cast<int32_t>(v % 12);
  return r < 0 ? r + 12 : r;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The look-behind "(?<![b#\d])": no "b", "#" or digit right before `pos`.
bool freeBefore(std::string_view s, std::size_t pos) {
  if (pos == 0) return true;
  const char c = s[pos - 1];
  return c != 'b' && c != '#' && !isDigit(c);
}

// Which of the numbers 6, 7, 9, 11 and 13 stand free somewhere in a text:
// "(?<![b#\d])n" found for each, all in one pass.
struct FreeNumbers {
  bool six = false, seven = false, nine = false, eleven = false, thirteen = false;

  // In "69" only the 6 is free, as the 9 follows a digit; in "b13" neither digit is.
  explicit FreeNumbers(std::string_view s) {
    for (std::size_t pos = 0; pos < s.size(); ++pos) {
      if (!freeBefore(s, pos)) continue;
      const std::string_view rest = s.substr(pos);
      six = six || rest.starts_with('6');
      seven = seven || rest.starts_with('7');
      nine = nine || rest.starts_with('9');
      eleven = eleven || rest.starts_with("11");
      thirteen = thirteen || rest.starts_with("13");
    }
  }
};

bool has(std::string_view s, std::string_view what) {
  return s.find(what) != std::string_view::npos;
}

}  // namespace

std::string Voicing::toString() const {
  return RecordText("Voicing").field("bass", bass).field("upper", upper).str();
}
std::string GlyphRun::toString() const {
  return RecordText("GlyphRun").field("text", text).field("music", music).str();
}
std::string ChordDisplay::toString() const {
  return RecordText("ChordDisplay")
      .field("root", root)
      .field("quality", quality)
      .field("bass", bass)
      .str();
}
std::ostream& operator<<(std::ostream& os, const Voicing& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const GlyphRun& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const ChordDisplay& v) { return os << v.toString(); }

std::optional<int32_t> pitchClass(std::string_view name) {
  if (name.empty()) return std::nullopt;
  int64_t value;
  switch (name[0]) {
    case 'C': value = 0; break;
    case 'D': value = 2; break;
    case 'E': value = 4; break;
    case 'F': value = 5; break;
    case 'G': value = 7; break;
    case 'A': value = 9; break;
    case 'B': value = 11; break;
    default: return std::nullopt;
  }
  std::string_view rest = name.substr(1);
  while (!rest.empty()) {
    if (rest[0] == '#') {
      ++value;
      rest.remove_prefix(1);
    } else if (rest[0] == 'b') {
      --value;
      rest.remove_prefix(1);
    } else if (rest.starts_with(kSharpSign)) {
      ++value;
      rest.remove_prefix(kSharpSign.size());
    } else if (rest.starts_with(kFlatSign)) {
      --value;
      rest.remove_prefix(kFlatSign.size());
    } else {
      return std::nullopt;
    }
  }
  return floorMod12(value);
}

std::string_view noteName(int32_t pc, bool flats) {
  const auto i = static_cast<std::size_t>(floorMod12(pc));
  return flats ? FLAT_NAMES[i] : SHARP_NAMES[i];
}

Chord Transposition::chord(const Chord& c) const {
  // A zero shift returns the chord untouched, which keeps its spelling: Db stays Db even when
  // sharps are asked for.
  if (semitones == 0) return c;
  Chord out;
  if (auto p = pitchClass(c.root)) {
    // The sum is made in 64 bits so a large shift cannot overflow. It may be negative: D down 3 is
    // 2 - 3 = -1, which noteName wraps to 11, B.
    out.root = std::string(noteName(static_cast<int32_t>((int64_t{*p} + semitones) % 12), flats));
  } else {
    out.root = c.root;
  }
  out.symbol = out.root;
  if (std::string_view(c.symbol).starts_with(c.root)) {
    out.symbol.append(c.symbol, c.root.size());
  } else {
    out.symbol.append(c.symbol);
  }
  if (c.bass) {
    if (auto b = pitchClass(*c.bass)) {
      out.bass = std::string(noteName(static_cast<int32_t>((int64_t{*b} + semitones) % 12), flats));
    } else {
      out.bass = c.bass;
    }
  }
  return out;
}

// Bit 0 is set from the start and never cleared, so the root is in every result. For "-7b5" the
// dash adds 3, "b5" adds 6 and the free 7 adds 10.
uint32_t internal::chordIntervalBits(std::string_view q) {
  uint32_t set = 1;  // bit i: interval i
  auto add = [&](int i) { set |= 1u << i; };
  const bool minor = q.starts_with('-');
  const bool dim = q.starts_with('o');
  const bool half = q.starts_with('h');
  const bool aug = q.starts_with('+');

  if (has(q, "sus")) {
    add(has(q, "sus2") ? 2 : 5);
  } else {
    add(minor || dim || half ? 3 : 4);
  }
  if (dim || half || has(q, "b5")) {
    add(6);
  } else if (aug || has(q, "#5")) {
    add(8);
  } else {
    add(7);
  }

  std::string_view rest = q;
  // The marks come off in this order, at most one of each, so "-^7" leaves "^7" and the major
  // seventh is found below.
  for (char lead : {'-', 'o', 'h', '+'}) {
    if (rest.starts_with(lead)) rest.remove_prefix(1);
  }
  const FreeNumbers free(rest);
  // The first branch that fits decides the sixth or seventh, so order matters: "o7" gets 9 rather
  // than 10, and "69" stops at the sixth without gaining a seventh.
  if (dim && has(rest, "7")) {
    add(9);
  } else if (half) {
    add(10);
  } else if (rest.starts_with('^')) {
    add(11);
  } else if (has(q, "alt")) {
    add(10);
    add(1);
    add(3);
    // The plain fifth was added above, before "alt" was looked for; "7alt" ends as {0, 1, 3, 4, 8,
    // 10}.
    set &= ~(1u << 7);
    add(8);
  } else if (free.six) {
    add(9);
  } else if (free.seven || free.nine || free.eleven || free.thirteen) {
    add(10);
  }

  // An altered number is not free, so "7b9" adds 1 below but not 2 here.
  if (free.nine) add(2);
  if (free.thirteen) add(9);
  if (has(rest, "b9")) add(1);
  if (has(rest, "#9")) add(3);
  if (has(rest, "#11")) add(6);
  if (free.eleven) add(5);
  if (has(rest, "b13")) add(8);
  if (has(rest, "add9") || has(rest, "69")) add(2);
  return set;
}

std::vector<int32_t> chordIntervals(std::string_view q) {
  const uint32_t set = internal::chordIntervalBits(q);
  std::vector<int32_t> out;
  for (int32_t i = 0; i < 12; ++i) {
    if (set & (1u << i)) out.push_back(i);
  }
  return out;
}

std::optional<Voicing> voice(const Chord& chord, const Transposition& transposition) {
  const Chord t = transposition.chord(chord);
  const auto r = pitchClass(t.root);
  if (!r) return std::nullopt;
  int32_t b = *r;
  if (t.bass) b = pitchClass(*t.bass).value_or(*r);
  std::string_view quality = t.symbol;
  if (quality.starts_with(t.root)) quality.remove_prefix(t.root.size());
  std::vector<int32_t> intervals = chordIntervals(quality);
  // Interval 0 stands first, so this drops the root from chords of four or more notes, even under
  // a slash bass; a triad keeps it.
  if (intervals.size() >= 4) intervals.erase(intervals.begin());
  // Adding 8 keeps the pitch class, since 40 + 8 is a multiple of 12: A, 9, gives 17 % 12 + 40 =
  // 45.
  Voicing v{(b + 8) % 12 + 40, {}};
  for (int32_t i : intervals) {
    const int32_t pc = (i + *r) % 12;
    // Classes 0 to 4 go up an octave: F^7 without its root, classes 9, 0 and 4, becomes 57, 60 and
    // 64.
    v.upper.push_back(pc + 48 + (pc < 5 ? 12 : 0));
  }
  std::sort(v.upper.begin(), v.upper.end());
  v.upper.erase(std::unique(v.upper.begin(), v.upper.end()), v.upper.end());
  return v;
}

void flushGlyphRun(std::string& buffer, std::vector<GlyphRun>& runs) {
  if (buffer.empty()) return;
  runs.push_back(GlyphRun{buffer, false});
  buffer.clear();
}

std::vector<GlyphRun> accidentals(std::string_view text) {
  std::vector<GlyphRun> runs;
  std::string buffer;
  for (char c : text) {
    if (c == '#' || c == 'b') {
      flushGlyphRun(buffer, runs);
      runs.push_back(GlyphRun{std::string(c == '#' ? kSharpSign : kFlatSign), true});
    } else {
      buffer.push_back(c);  // bytes of other characters pass through whole
    }
  }
  // Text after the last sign is still in the buffer; without this flush "Bb7" would lose its "7".
  flushGlyphRun(buffer, runs);
  return runs;
}

}  // namespace pindrake::core
