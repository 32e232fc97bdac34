/*
 * Gives the chart records their text forms and hashes, reads style and bar length from a chart's
 * comp style, and manages the storage behind a compact cell. A cell points to a counted token and
 * counted extras that other cells may share, so its setters build a replacement and swap it in
 * rather than edit in place. Barline codes and token facts are cached in the cell itself, and
 * whatever changes the bars text, token or extras must refresh them. Equality and hashing go by
 * the values read through the accessors, not by which shared object holds them.
 */
#include "core/chart/model.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

#include "core/chart/bar_grouping.h"
#include "core/chart/internal/cell_facts.h"
#include "core/chart/internal/short_copy.h"
#include "core/chart/record_text.h"
#include "core/chart/regex.h"
#include "core/chart/text.h"

namespace pindrake::core {
namespace {

// Compiled once and used by both playbackStyle and barLength, so the two agree on what a suffix
// is. It needs white space before it and must end the text: "Swing 2x" has one, "Swing2x" has
// none.
const Regex& barLengthSuffix() {
  static const Regex re(R"(\s+(2x|\.5x)$)");
  return re;
}

}  // namespace

std::string Chord::toString() const { return bass ? symbol + "/" + *bass : symbol; }

std::string TimeSignature::toString() const {
  return std::to_string(beats) + "/" + std::to_string(unit);
}

std::string_view toString(BarLength value) {
  switch (value) {
    case BarLength::HALF: return "HALF";
    case BarLength::NORMAL: return "NORMAL";
    case BarLength::DOUBLE: return "DOUBLE";
  }
  // Reached only by a value outside the enumerators.
  return "NORMAL";
}

std::string Transposition::toString() const {
  return RecordText("Transposition").field("semitones", semitones).field("flats", flats).str();
}

// The count starts at 1, and that hold belongs to the caller, who passes it on (adoptToken) or
// gives it up with release().
const CellToken* CellToken::make(std::optional<std::string> chord, std::optional<Chord> parsed,
                                 std::optional<Chord> alternate) {
  return new CellToken(std::move(chord), std::move(parsed), std::move(alternate));
}

CellToken::CellToken(std::optional<std::string> chord, std::optional<Chord> parsed,
                     std::optional<Chord> alternate)
    : chord_(std::move(chord)), parsed_(std::move(parsed)), alternate_(std::move(alternate)) {
  // Set in the body because refs_ is declared before the three optionals it points into, so they
  // are not yet built when the members before them are initialised. The pointers stay valid as the
  // token can be neither copied nor changed.
  refs_ = ChordRefs{parsed_ ? &*parsed_ : nullptr, chord_ ? &*chord_ : nullptr,
                    alternate_ ? &*alternate_ : nullptr};
  const TokenOnset onset = internal::onsetOf(chord_, parsed_.has_value());
  // An absent chord compares unequal to both texts and gives 0.
  const unsigned sign = chord_ == "x" ? 1 : chord_ == "r" ? 2 : 0;
  // The facts take six bits, which leaves room for a cell to shift them up by two and keep its own
  // two flags below. A token with a text, an alternate and the onset Chord (3) gives 1 | 2 | 3 <<
  // 2 = 15.
  facts_ = static_cast<uint8_t>((refs_.rawToken ? kHasText : 0) |
                                (refs_.alternate ? kHasAlternate : 0) |
                                static_cast<unsigned>(onset) << kOnsetShift | sign << kSignShift);
}

// Run by release() when the last hold goes; it fits because the private constructor leaves make(),
// which uses new, as the way to get a token.
void CellToken::destroy() const { delete this; }

// Makes an object even when every field is empty; replaceExtras is where that case becomes null
// instead.
const CellExtras* CellExtras::make(std::vector<std::string> annots,
                                   std::vector<std::string> comments, std::string bars,
                                   int32_t spacer) {
  return new CellExtras(std::move(annots), std::move(comments), std::move(bars), spacer);
}

CellExtras::CellExtras(std::vector<std::string> annots, std::vector<std::string> comments,
                       std::string bars, int32_t spacer)
    : spacer_(spacer),
      annots_(std::move(annots)),
      comments_(std::move(comments)),
      bars_(std::move(bars)) {}

void CellExtras::destroy() const { delete this; }

// The accessors return references, so a cell without a token or extras needs lasting empty values
// to refer to.
const std::optional<std::string> IRealCell::kNoText;
const std::optional<Chord> IRealCell::kNoChord;
const std::vector<std::string> IRealCell::kNoTexts;

IRealCell::IRealCell(const CellDraft& d) {
  setSmall(d.small);
  setTokenFields(d.chord, d.parsed, d.alternate);
  // Up to five characters stay in the cell; a longer text goes to the extras together with the
  // marks and spacers, so they are made once rather than again for each field.
  const bool longBars = d.bars.size() > kInlineBars;
  if (!longBars) setBars(d.bars);
  // With a short text the extras get an empty one, which leaves the inline characters just set
  // alone.
  replaceExtras(d.annots, d.comments, longBars ? d.bars : std::string(), d.spacer);
}

// Copies no strings: both cells share the token and extras, each with its own hold. The cached
// flags and barline codes come along in own_.
IRealCell::IRealCell(const IRealCell& other)
    : token_(other.token_), extras_(other.extras_), own_(other.own_) {
  if (token_) token_->retain();
  if (extras_) extras_->retain();
}

IRealCell& IRealCell::operator=(const IRealCell& other) {
  // The temporary takes its holds first, then swaps with this cell, and its destructor releases
  // what this cell held before.
  if (this != &other) *this = IRealCell(other);
  return *this;
}

// Swaps rather than empties: unlike after move construction, `other` is left with this cell's
// former contents, which live until it is assigned again or destroyed.
IRealCell& IRealCell::operator=(IRealCell&& other) noexcept {
  if (this == &other) return *this;
  std::swap(token_, other.token_);
  std::swap(extras_, other.extras_);
  std::swap(own_, other.own_);
  return *this;
}

// Tokens are immutable and may be shared, so a change to one field makes a new token from all
// three. With all three absent the cell holds none.
void IRealCell::setTokenFields(std::optional<std::string> chord, std::optional<Chord> parsed,
                               std::optional<Chord> alternate) {
  const CellToken* made = nullptr;
  if (chord || parsed || alternate) {
    made = CellToken::make(std::move(chord), std::move(parsed), std::move(alternate));
  }
  // Released only after the new token exists, so the cell keeps its old one if making it throws.
  if (token_) token_->release();
  token_ = made;
  // Without this, hasChord(), onset() and repeatSign() would go on answering for the old token.
  noteToken();
}

// Changes the text alone: the parsed chord is carried over, not read again from the new text, so a
// caller that wants them to match sets both.
void IRealCell::setChord(std::optional<std::string> chord) {
  setTokenFields(std::move(chord), parsed(), alternate());
}

void IRealCell::setParsed(std::optional<Chord> parsed) {
  setTokenFields(chord(), std::move(parsed), alternate());
}

void IRealCell::setAlternate(std::optional<Chord> alternate) {
  setTokenFields(chord(), parsed(), std::move(alternate));
}

void IRealCell::setToken(const CellToken* token) {
  // The hold is taken before adoptToken releases the old token, so setting the token the cell
  // already has cannot delete it in between.
  if (token) token->retain();
  adoptToken(token);
}

// The opening's code in the low two bits (0 none, 1 Single, 2 Double, 3 RepeatLeft),
// the closing's above them (0 none, else the barline's value + 1): openBarline and
// closeBarline, the one place that says which barline a text stands for. Each code
// is the higher the more a barline counts where a text holds two of its kind.
namespace {

constexpr uint8_t codesOf(std::optional<Barline> open, std::optional<Barline> close,
                          int closingShift) {
  // RepeatLeft is mapped by hand because its value + 1 is 4, too big for two bits. RepeatLeft with
  // RepeatRight gives 3 | 5 << 2 = 23.
  const unsigned opening =
      !open ? 0 : *open == Barline::RepeatLeft ? 3 : static_cast<unsigned>(*open) + 1;
  const unsigned closing = close ? static_cast<unsigned>(*close) + 1 : 0;
  return static_cast<uint8_t>(opening | closing << closingShift);
}

}  // namespace

uint8_t IRealCell::barlineCodes(char c) {
  // A parsed cell's bars text is one character more often than not: those are
  // looked up.
  static constexpr std::array<uint8_t, 256> kOneChar = [] {
    // Filled at compile time by the same functions that read longer texts, so the lookup and the
    // general path cannot disagree.
    std::array<uint8_t, 256> t{};
    for (int b = 0; b < 256; ++b) {
      const char ch = static_cast<char>(b);
      const std::string_view one(&ch, 1);
      t[static_cast<std::size_t>(b)] = codesOf(openBarline(one), closeBarline(one), kClosingShift);
    }
    return t;
  }();
  // Plain char may be signed; without the cast a byte from 0x80 up could become a huge index.
  return kOneChar[static_cast<unsigned char>(c)];
}

uint8_t IRealCell::barlineCodes(std::string_view bars) {
  if (bars.size() == 1) return barlineCodes(bars[0]);
  return codesOf(openBarline(bars), closeBarline(bars), kClosingShift);
}

// Reads the text through bars(), so barsSize and extras_ must already be in their final state.
void IRealCell::noteBarlines() { own_.barlines = barlineCodes(bars()); }

// What the setters hand on to replaceExtras. Passing bars() instead would move a short inline text
// into the extras.
std::string_view IRealCell::longBars() const {
  return own_.barsSize == kOutOfLine ? std::string_view(extras_->bars()) : std::string_view();
}

// Takes over a hold the caller already has. The old extras are released first, so when both are
// the same object the caller's hold is what keeps it alive.
void IRealCell::holdExtras(const CellExtras* extras) {
  if (extras_) extras_->release();
  extras_ = extras;
  const bool marks = extras_ && extras_->holdsMarks();
  own_.flags = static_cast<uint8_t>(marks ? own_.flags | kMarks : own_.flags & ~kMarks);
  // A text in the extras replaces the inline one; extras without a text leave the inline one as it
  // is.
  if (extras_ && !extras_->bars().empty()) {
    own_.barsSize = kOutOfLine;
    noteBarlines();
  } else if (own_.barsSize == kOutOfLine) {
    // The long text went with the old extras. If the size stayed kOutOfLine, bars() would read
    // through extras_, which may now be null.
    own_.barsSize = 0;
    noteBarlines();
  }
}

void IRealCell::replaceExtras(std::vector<std::string> annots, std::vector<std::string> comments,
                              std::string bars, int32_t spacer) {
  // Keeps a cell with nothing to store free of an allocation.
  const bool none = annots.empty() && comments.empty() && bars.empty() && spacer == 0;
  holdExtras(none ? nullptr
                  : CellExtras::make(std::move(annots), std::move(comments), std::move(bars),
                                     spacer));
}

void IRealCell::setExtras(const CellExtras* extras) {
  if (extras) extras->retain();
  holdExtras(extras);
}

// Builds new extras with the other fields carried over, so cells that share the old ones keep
// their annotations.
void IRealCell::setAnnots(std::vector<std::string> annots) {
  replaceExtras(std::move(annots), comments(), std::string(longBars()), spacer());
}

void IRealCell::addAnnot(std::string_view annot) {
  // Copies the whole list for each annotation added; for several at once, setAnnots makes new
  // extras only once.
  std::vector<std::string> more = annots();
  more.emplace_back(annot);
  setAnnots(std::move(more));
}

void IRealCell::setComments(std::vector<std::string> comments) {
  replaceExtras(annots(), std::move(comments), std::string(longBars()), spacer());
}

void IRealCell::addComment(std::string_view comment) {
  std::vector<std::string> more = comments();
  more.emplace_back(comment);
  setComments(std::move(more));
}

void IRealCell::setSpacer(int32_t spacer) {
  // An unchanged number keeps the extras shared instead of giving this cell a copy of its own.
  if (spacer == this->spacer()) return;
  replaceExtras(annots(), comments(), std::string(longBars()), spacer);
}

void IRealCell::setBars(std::string_view bars) {
  if (bars.size() > kInlineBars) {
    replaceExtras(annots(), comments(), std::string(bars), spacer());
    return;
  }
  // Takes the long text out of the extras but keeps marks and spacers; if those are all empty too,
  // the extras go entirely.
  if (own_.barsSize == kOutOfLine) replaceExtras(annots(), comments(), std::string(), spacer());
  internal::copyShort(bars, own_.bars);
  own_.barsSize = static_cast<uint8_t>(bars.size());
  own_.barlines = barlineCodes(bars);
}

// The inline case touches neither the extras nor the characters after the first, which bars() does
// not read since it stops at barsSize.
void IRealCell::setBar(char c) {
  if (own_.barsSize == kOutOfLine) return setBars(std::string_view(&c, 1));
  own_.bars[0] = c;
  own_.barsSize = 1;
  own_.barlines = barlineCodes(c);
}

void IRealCell::appendBar(char c) {
  // One test covers two cases: five inline characters, where the sixth moves the text to the
  // extras, and kOutOfLine (255), where it is there already.
  if (own_.barsSize >= kInlineBars) return setBars(std::string(bars()) + c);
  own_.bars[own_.barsSize++] = c;
  // A barline the character adds counts only where it counts more than the one the
  // text has (see barlineCodes).
  const unsigned had = own_.barlines;
  const unsigned added = barlineCodes(c);
  // The codes are ordered by rank, so the larger one wins without reading the text again. "[" has
  // 2; adding "}", with closing code 5, gives 2 | 5 << 2 = 22.
  const unsigned opening = std::max(had & kOpeningBits, added & kOpeningBits);
  const unsigned closing = std::max(had >> kClosingShift, added >> kClosingShift);
  own_.barlines = static_cast<uint8_t>(opening | closing << kClosingShift);
}

CellDraft IRealCell::draft() const {
  // Filled by position, so the order must follow CellDraft's declaration.
  return CellDraft{chord(),    parsed(),   alternate(),         small(),
                   annots(),   comments(), std::string(bars()), spacer()};
}

bool IRealCell::operator==(const IRealCell& other) const {
  // The same token, or none in both cells, settles it without comparing strings; tokens made
  // separately are still equal when their fields are.
  const bool sameToken = token_ == other.token_ ||
                         (chord() == other.chord() && parsed() == other.parsed() &&
                          alternate() == other.alternate());
  return sameToken && small() == other.small() && spacer() == other.spacer() &&
         bars() == other.bars() && annots() == other.annots() && comments() == other.comments();
}

bool IRealCell::isEmpty() const {
  // Extras are judged by their fields, not by the pointer, since setExtras may have given the cell
  // extras with nothing in them.
  return !token_ && !small() && annots().empty() && comments().empty() && bars().empty() &&
         spacer() == 0;
}

std::string IRealCell::toString() const {
  return RecordText("IRealCell")
      .field("chord", chord())
      .field("parsed", parsed())
      .field("alternate", alternate())
      .field("small", small())
      .field("annots", annots())
      .field("comments", comments())
      .field("bars", bars())
      .field("spacer", spacer())
      .str();
}

std::string ChartMeta::toString() const {
  return RecordText("ChartMeta")
      .field("title", title)
      .field("composer", composer)
      .field("style", style)
      .field("key", key)
      .field("minor", minor)
      .field("timeSignature", timeSignature)
      .field("tempo", tempo)
      .field("transpose", transpose)
      .field("compStyle", compStyle)
      .field("repeats", repeats)
      .str();
}

std::optional<std::string> ChartMeta::playbackStyle() const {
  if (!compStyle) return style;
  // The suffix goes first, then all up to the first "-": "Jazz-Medium Swing 2x" becomes
  // "Jazz-Medium Swing", then "Medium Swing". Later dashes stay, and a text without a dash is used
  // whole.
  std::string rest = barLengthSuffix().replaceAll(*compStyle, "");
  if (auto dash = rest.find('-'); dash != std::string::npos) rest.erase(0, dash + 1);
  std::string_view trimmed = text::trim(rest);
  // A comp style such as "Jazz- 2x" has nothing left by now, so the chart's own style is used.
  if (!trimmed.empty()) return std::string(trimmed);
  return style;
}

BarLength ChartMeta::barLength() const {
  if (!compStyle) return BarLength::NORMAL;
  auto m = barLengthSuffix().search(*compStyle);
  if (!m) return BarLength::NORMAL;
  // The pattern admits two suffixes only, so what is not "2x" is ".5x".
  return m->group(1) == "2x" ? BarLength::DOUBLE : BarLength::HALF;
}

std::string IRealChart::toString() const {
  return RecordText("IRealChart").field("meta", meta).field("cells", cells).field("url", url).str();
}

std::string IRealPlaylistEntry::toString() const {
  return RecordText("IRealPlaylistEntry")
      .field("id", id)
      .field("name", name)
      .field("sortIndex", sortIndex)
      .str();
}

std::string IRealSongEntry::toString() const {
  return RecordText("IRealSongEntry")
      .field("id", id)
      .field("title", title)
      .field("composer", composer)
      .field("style", style)
      .field("key", key)
      .field("playlistId", playlistId)
      .field("sortIndex", sortIndex)
      .field("transpose", transpose)
      .field("music", music)
      .field("compStyle", compStyle)
      .field("tempo", tempo)
      .field("repeats", repeats)
      .str();
}

std::string IRealLibrary::toString() const {
  return RecordText("IRealLibrary").field("playlists", playlists).field("songs", songs).str();
}

std::ostream& operator<<(std::ostream& os, const Chord& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const TimeSignature& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, BarLength v) { return os << toString(v); }
std::ostream& operator<<(std::ostream& os, const Transposition& v) { return os << v.toString(); }
// Prints a draft as the cell it builds, so the two read alike in output, under the name IRealCell.
std::ostream& operator<<(std::ostream& os, const CellDraft& v) {
  return os << IRealCell(v).toString();
}
std::ostream& operator<<(std::ostream& os, const IRealCell& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const ChartMeta& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const IRealChart& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const IRealPlaylistEntry& v) {
  return os << v.toString();
}
std::ostream& operator<<(std::ostream& os, const IRealSongEntry& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const IRealLibrary& v) { return os << v.toString(); }

// Equal values must hash alike, so a field may be added here only if == compares it as well. One
// that is compared but not hashed merely costs collisions.
std::size_t hashValue(const Chord& v) {
  return HashBuilder().add(v.root).add(v.symbol).add(v.bass).get();
}
std::size_t hashValue(const TimeSignature& v) {
  return HashBuilder().add(v.beats).add(v.unit).get();
}
std::size_t hashValue(const Transposition& v) {
  return HashBuilder().add(v.semitones).add(v.flats).get();
}
// Hashes what the accessors return, never the token or extras pointers: cells that are equal but
// share nothing must get the same hash.
std::size_t hashValue(const IRealCell& v) {
  return HashBuilder()
      .add(v.chord())
      .add(v.parsed())
      .add(v.alternate())
      .add(v.small())
      .add(v.annots())
      .add(v.comments())
      .add(v.bars())
      .add(v.spacer())
      .get();
}
std::size_t hashValue(const ChartMeta& v) {
  return HashBuilder()
      .add(v.title)
      .add(v.composer)
      .add(v.style)
      .add(v.key)
      .add(v.minor)
      .add(v.timeSignature)
      .add(v.tempo)
      .add(v.transpose)
      .add(v.compStyle)
      .add(v.repeats)
      .get();
}
std::size_t hashValue(const IRealChart& v) {
  return HashBuilder().add(v.meta).add(v.cells).add(v.url).get();
}

}  // namespace pindrake::core
