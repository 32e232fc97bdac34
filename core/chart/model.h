// The chart model: immutable value records for a chart, its metadata, its grid of
// cells, parsed chords, meters, bar-length scaling, transposition, and the records
// that carry the contents of the iReal Pro application's own library.
//
//   IRealChart chart = IReal::parse(text).front();
//   std::optional<std::string> style = chart.meta.playbackStyle();
//
// Records are plain structs with value equality, a hash (std::hash) and a text form
// (`toString`, `operator<<`). Build them by giving every field; "copy with changes"
// is a copy followed by assignment. A cell is the exception: it is compact, read
// through accessors and built from a CellDraft.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace pindrake::core {

// A parsed chord symbol: root, the symbol without its slash bass, and the bass.
struct Chord {
  std::string root;                 // a letter A-G with an optional "#" or "b"
  std::string symbol;               // root + quality, no bass ("C-7")
  std::optional<std::string> bass;  // the note after the slash as written ("Cb" stays)

  bool operator==(const Chord&) const = default;
  // `symbol`, or `symbol` + "/" + `bass` ("C-7/Bb").
  std::string toString() const;
};

// A meter: beats per bar over the beat's note value.
struct TimeSignature {
  int32_t beats;
  int32_t unit;

  bool operator==(const TimeSignature&) const = default;
  std::string toString() const;  // "12/8"

  static const TimeSignature DEFAULT;  // 4/4
};
inline constexpr TimeSignature TimeSignature::DEFAULT{4, 4};

// How written bars map to played bars.
enum class BarLength { HALF, NORMAL, DOUBLE };
std::string_view toString(BarLength value);

// A transposition of chords by semitones, spelling moved notes with flats or sharps.
struct Transposition {
  int32_t semitones;
  bool flats;

  bool operator==(const Transposition&) const = default;
  std::string toString() const;

  // The chord moved by `semitones` (the chord itself for 0). Root and bass that are
  // no note name stay as written; the quality text after the root is kept.
  Chord chord(const Chord& c) const;

  static const Transposition IDENTITY;  // 0 semitones, flats
};
inline constexpr Transposition Transposition::IDENTITY{0, true};

// One slot of the 16-per-row chart grid as a value with public fields: what tests
// and editors build or rewrite field by field. IRealCell holds the same compactly.
struct CellDraft {
  std::optional<std::string> chord;  // raw token: chord symbol or "x", "r", "n", "W", "p"
  std::optional<Chord> parsed;       // chord read from `chord`, without custom text/alternate
  std::optional<Chord> alternate;    // chord read from the parenthesised alternate
  bool small = false;                // drawn small (between an "s" and an "l" mark)
  std::vector<std::string> annots;   // "*A", "T44", "N1", "S", "Q", "U", "f", "s", "l"
  std::vector<std::string> comments; // without angle brackets; may start "*<digits>"
  std::string bars;                  // optional opening "([{" then closings ")]}Z"
  int32_t spacer = 0;                // number of "Y" spacer marks

  bool operator==(const CellDraft&) const = default;
};

// The chords a timeline event refers to: a chord, a token's text and an alternate
// chord, each null for none. They point into storage that outlives the event.
struct ChordRefs {
  const Chord* chord = nullptr;
  const std::string* rawToken = nullptr;
  const Chord* alternate = nullptr;

  bool operator==(const ChordRefs&) const = default;

  static const ChordRefs NONE;
};
inline constexpr ChordRefs ChordRefs::NONE{};

// What a cell's token starts where its bar is played: nothing (no chord, or a symbol
// that holds what sounds), a new bass under the chord that sounds ("W/F"), a
// no-chord stretch ("n"), or a new chord.
enum class TokenOnset : uint8_t { None, BassChange, NoChord, Chord };

// A barline of a cell's bars text.
enum class Barline : uint8_t { Single, Double, Final, RepeatLeft, RepeatRight };

// A cell's token with the chords read from it. Immutable once made and shared by
// the cells that hold it (from any thread), so it counts its holders.
class CellToken {
 public:
  // A new token with one holder.
  static const CellToken* make(std::optional<std::string> chord, std::optional<Chord> parsed,
                               std::optional<Chord> alternate);
  CellToken(const CellToken&) = delete;
  CellToken& operator=(const CellToken&) = delete;

  const std::optional<std::string>& chord() const { return chord_; }
  const std::optional<Chord>& parsed() const { return parsed_; }
  const std::optional<Chord>& alternate() const { return alternate_; }
  // Its parsed chord, text and alternate, as the events that sound it refer to them.
  const ChordRefs& refs() const { return refs_; }
  TokenOnset onset() const { return static_cast<TokenOnset>((facts_ >> kOnsetShift) & 3); }
  // Whether it has a text (kHasText) and an alternate chord (kHasAlternate), its
  // onset above them and the repeat sign it is above that (0 none, 1 "x", 2 "r"), in
  // one byte, as a cell notes them.
  uint8_t facts() const { return facts_; }
  static constexpr uint8_t kHasText = 1;
  static constexpr uint8_t kHasAlternate = 2;
  static constexpr int kOnsetShift = 2;
  static constexpr int kSignShift = 4;

  void retain(uint32_t count = 1) const { holders_.fetch_add(count, std::memory_order_relaxed); }
  // Gives up `count` holds; deletes the token when they were the last.
  void release(uint32_t count = 1) const {
    if (holders_.fetch_sub(count, std::memory_order_acq_rel) == count) destroy();
  }

 private:
  CellToken(std::optional<std::string> chord, std::optional<Chord> parsed,
            std::optional<Chord> alternate);
  void destroy() const;

  // First, with the text after it: what is read and written of every cell's token,
  // on one cache line.
  mutable std::atomic<uint32_t> holders_{1};
  uint8_t facts_ = 0;
  ChordRefs refs_;
  std::optional<std::string> chord_;
  std::optional<Chord> parsed_;
  std::optional<Chord> alternate_;
};

// What a cell holds besides its token, its size and a short bars text: annotations,
// comments, a bars text longer than a cell keeps, and spacers. Immutable once made
// and shared by the cells that hold the same (from any thread), so it counts its
// holders.
class CellExtras {
 public:
  // New extras with one holder.
  static const CellExtras* make(std::vector<std::string> annots,
                                std::vector<std::string> comments, std::string bars,
                                int32_t spacer);
  CellExtras(const CellExtras&) = delete;
  CellExtras& operator=(const CellExtras&) = delete;

  const std::vector<std::string>& annots() const { return annots_; }
  const std::vector<std::string>& comments() const { return comments_; }
  const std::string& bars() const { return bars_; }  // empty unless too long for a cell
  int32_t spacer() const { return spacer_; }
  bool holdsMarks() const { return !annots_.empty() || !comments_.empty(); }
  bool isEmpty() const { return !holdsMarks() && bars_.empty() && spacer_ == 0; }

  void retain(uint32_t count = 1) const { holders_.fetch_add(count, std::memory_order_relaxed); }
  // Gives up `count` holds; deletes the extras when they were the last.
  void release(uint32_t count = 1) const {
    if (holders_.fetch_sub(count, std::memory_order_acq_rel) == count) destroy();
  }

 private:
  CellExtras(std::vector<std::string> annots, std::vector<std::string> comments,
             std::string bars, int32_t spacer);
  void destroy() const;

  mutable std::atomic<uint32_t> holders_{1};
  int32_t spacer_;
  std::vector<std::string> annots_;
  std::vector<std::string> comments_;
  std::string bars_;
};

// One slot of the 16-per-row chart grid. A default-built cell is the empty cell.
// It reads as the fields of CellDraft; the token and the extras are shared and only
// where there are any, and a short bars text is kept inline. Changing a cell's marks
// gives it extras of its own.
class IRealCell {
 public:
  // Written out, not defaulted: a cell made as a vector grows is then its fields'
  // own few stores, without the whole record zeroed before them.
  IRealCell() noexcept {}  // NOLINT(modernize-use-equals-default)
  IRealCell(const CellDraft& draft);  // NOLINT(google-explicit-constructor): reads as a cell
  IRealCell(const IRealCell& other);
  // Inline: a read moves every cell it makes into the chart's list.
  IRealCell(IRealCell&& other) noexcept
      : token_(other.token_), extras_(other.extras_), own_(other.own_) {
    other.token_ = nullptr;
    other.extras_ = nullptr;
    other.own_ = Own{};
    other.own_.flags = own_.flags & kSmall;
  }
  IRealCell& operator=(const IRealCell& other);
  IRealCell& operator=(IRealCell&& other) noexcept;
  // Inline: a chart's cells are freed one after another, many holding nothing shared.
  ~IRealCell() {
    if (token_) token_->release();
    if (extras_) extras_->release();
  }

  const std::optional<std::string>& chord() const { return token_ ? token_->chord() : kNoText; }
  const std::optional<Chord>& parsed() const { return token_ ? token_->parsed() : kNoChord; }
  const std::optional<Chord>& alternate() const {
    return token_ ? token_->alternate() : kNoChord;
  }
  bool small() const { return (own_.flags & kSmall) != 0; }
  const std::vector<std::string>& annots() const {
    return extras_ ? extras_->annots() : kNoTexts;
  }
  const std::vector<std::string>& comments() const {
    return extras_ ? extras_->comments() : kNoTexts;
  }
  std::string_view bars() const {
    if (own_.barsSize == kOutOfLine) return extras_->bars();
    return {own_.bars, own_.barsSize};
  }
  int32_t spacer() const { return extras_ ? extras_->spacer() : 0; }
  // Whether it holds annotations or comments.
  bool hasMarks() const { return (own_.flags & kMarks) != 0; }
  // What its bars text and its token stand for, noted when they are set, so that a
  // reader of many cells needs neither the text nor the token.
  // The opening barline of its bars text: "{" RepeatLeft, "[" Double, "(" Single.
  std::optional<Barline> opening() const { return kOpenings[own_.barlines & kOpeningBits]; }
  // The closing barline: "}" RepeatRight, "Z" Final, "]" Double, ")" Single.
  std::optional<Barline> closing() const { return kClosings[own_.barlines >> kClosingShift]; }
  // Whether it has an opening and a closing barline, as plain bits that a reader of
  // many cells can combine without a branch.
  bool opens() const { return (own_.barlines & kOpeningBits) != 0; }
  bool closes() const { return ((kClosingCodes >> (own_.barlines >> kClosingShift)) & 1) != 0; }
  // Whether its token has a text, and an alternate chord.
  bool hasChord() const { return (own_.flags & kChord) != 0; }
  bool hasAlternate() const { return (own_.flags & kAlternate) != 0; }
  // What its token starts where its bar is played; None without a token.
  TokenOnset onset() const { return static_cast<TokenOnset>((own_.flags >> kOnsetShift) & 3); }
  // 'x' for a token "x" (the bar before again), 'r' for "r" (the two bars before),
  // else '\0'.
  char repeatSign() const { return kRepeatSigns[own_.flags >> kSignShift]; }
  // Whether it holds marks (kHoldsMarks), a token text (kHoldsText) and an alternate
  // (kHoldsAlternate), with its onset above them (see onset()), in one byte: what a
  // reader of many cells combines without asking each accessor.
  uint8_t facts() const { return own_.flags; }
  static constexpr uint8_t kHoldsMarks = 2;
  static constexpr uint8_t kHoldsText = 4;
  static constexpr uint8_t kHoldsAlternate = 8;
  static constexpr int kOnsetFact = 4;  // where the onset is in facts()
  // The shared token; null when the cell has no token, chord or alternate.
  const CellToken* token() const { return token_; }
  // The shared extras; null when the cell has no marks, long bars text or spacers.
  const CellExtras* extras() const { return extras_; }

  void setChord(std::optional<std::string> chord);
  void setParsed(std::optional<Chord> parsed);
  void setAlternate(std::optional<Chord> alternate);
  // Holds `token` (null for none) along with its other holders.
  void setToken(const CellToken* token);
  // Holds `token` (null for none) with the hold its caller had taken on it. Inline: a
  // read gives most cells their token this way.
  void adoptToken(const CellToken* token) {
    if (token_) token_->release();
    token_ = token;
    noteToken();
  }
  void setSmall(bool small) {
    own_.flags = static_cast<uint8_t>((own_.flags & ~kSmall) | (small ? kSmall : 0));
  }
  void setAnnots(std::vector<std::string> annots);
  void addAnnot(std::string_view annot);
  void setComments(std::vector<std::string> comments);
  void addComment(std::string_view comment);
  void setBars(std::string_view bars);
  // setBars of the one character `c`, and of its bars text with `c` after it: the
  // barlines a read sets one by one.
  void setBar(char c);
  void appendBar(char c);
  void setSpacer(int32_t spacer);
  // Holds `extras` (null for none) along with its other holders, for its marks and
  // spacers; its bars text, when it has one, becomes the cell's.
  void setExtras(const CellExtras* extras);
  // setExtras, with the hold its caller had taken on `extras`.
  void adoptExtras(const CellExtras* extras) { holdExtras(extras); }

  CellDraft draft() const;
  bool operator==(const IRealCell& other) const;
  bool isEmpty() const;
  std::string toString() const;

 private:
  // A parsed cell's bars text is at most an opening and a closing barline.
  static constexpr std::size_t kInlineBars = 5;
  static constexpr uint8_t kOutOfLine = 0xFF;
  // Own::flags: small, marks, the token's facts in the top bits.
  static constexpr uint8_t kSmall = 1;
  static constexpr uint8_t kMarks = 2;  // annotations or comments, read without the extras
  static constexpr int kTokenShift = 2;  // where the token's facts() are
  static constexpr uint8_t kChord = 4;
  static constexpr uint8_t kAlternate = 8;
  static constexpr int kOnsetShift = 4;
  static constexpr int kSignShift = 6;
  static constexpr char kRepeatSigns[4] = {'\0', 'x', 'r', '\0'};
  static constexpr uint8_t kTokenFacts = 0xFC;
  // The flags hold the token's facts as they are, shifted.
  static_assert(kMarks == kHoldsMarks && kChord == kHoldsText && kAlternate == kHoldsAlternate &&
                kOnsetShift == kOnsetFact);
  static_assert(kChord == CellToken::kHasText << kTokenShift &&
                kAlternate == CellToken::kHasAlternate << kTokenShift &&
                kOnsetShift == CellToken::kOnsetShift + kTokenShift &&
                kSignShift == CellToken::kSignShift + kTokenShift);
  // Own::barlines: the opening's code in the low bits, the closing's above them.
  static constexpr uint8_t kOpeningBits = 3;
  static constexpr int kClosingShift = 2;
  static constexpr std::optional<Barline> kOpenings[4] = {
      std::nullopt, Barline::Single, Barline::Double, Barline::RepeatLeft};
  static constexpr std::optional<Barline> kClosings[8] = {
      std::nullopt, Barline::Single,      Barline::Double, Barline::Final,
      std::nullopt, Barline::RepeatRight, std::nullopt,    std::nullopt};
  // Bit c is set where kClosings[c] is a barline.
  static constexpr uint8_t kClosingCodes = [] {
    uint8_t bits = 0;
    for (int c = 0; c < 8; ++c) bits = static_cast<uint8_t>(bits | (kClosings[c] ? 1 << c : 0));
    return bits;
  }();
  static const std::optional<std::string> kNoText;
  static const std::optional<Chord> kNoChord;
  static const std::vector<std::string> kNoTexts;

  void setTokenFields(std::optional<std::string> chord, std::optional<Chord> parsed,
                      std::optional<Chord> alternate);
  // The bars text kept in the extras, or empty.
  std::string_view longBars() const;
  // Holds new extras of these fields, or none when they are all empty.
  void replaceExtras(std::vector<std::string> annots, std::vector<std::string> comments,
                     std::string bars, int32_t spacer);
  void holdExtras(const CellExtras* extras);
  // The barlines of a bars text as a cell keeps them, and of a text of one character.
  static uint8_t barlineCodes(std::string_view bars);
  static uint8_t barlineCodes(char c);
  // Notes the facts of its bars text, and of its token.
  void noteBarlines();
  void noteToken() {
    const unsigned facts = token_ ? unsigned{token_->facts()} << kTokenShift : 0u;
    own_.flags = static_cast<uint8_t>((own_.flags & ~kTokenFacts) | facts);
  }

  // What the cell holds in itself: eight bytes, copied as one.
  struct Own {
    char bars[kInlineBars] = {};
    uint8_t barlines = 0;  // see barlineCodes
    uint8_t barsSize = 0;  // kOutOfLine: the text is in the extras
    uint8_t flags = 0;
  };

  const CellToken* token_ = nullptr;
  const CellExtras* extras_ = nullptr;
  Own own_;
};
static_assert(sizeof(void*) != 8 || sizeof(IRealCell) == 24);

// The chart's metadata.
struct ChartMeta {
  std::string title;                    // never empty once read ("Untitled")
  std::optional<std::string> composer;  // given name first
  std::optional<std::string> style;
  std::string key;                      // one of the seventeen root names
  bool minor = false;
  TimeSignature timeSignature = TimeSignature::DEFAULT;
  std::optional<int32_t> tempo;
  std::optional<int32_t> transpose;
  std::optional<std::string> compStyle;  // playback style, may end in " 2x" or " .5x"
  std::optional<int32_t> repeats;

  bool operator==(const ChartMeta&) const = default;
  std::string toString() const;

  // The style the player plays: the comp style's text after its first "-", without
  // a bar-length suffix and trimmed, else `style`.
  std::optional<std::string> playbackStyle() const;
  // DOUBLE for a comp-style suffix " 2x", HALF for " .5x", else NORMAL.
  BarLength barLength() const;
};

// One chart: metadata, cells (reading order, 16 to a row) and its canonical link.
struct IRealChart {
  ChartMeta meta;
  std::vector<IRealCell> cells;
  std::string url;  // "irealb://" + the percent-encoded song record; the library key

  bool operator==(const IRealChart&) const = default;
  std::string toString() const;
};

// One playlist of the iReal Pro application's library.
struct IRealPlaylistEntry {
  std::string id;
  std::string name;
  int32_t sortIndex;

  bool operator==(const IRealPlaylistEntry&) const = default;
  std::string toString() const;
};

// One song of the iReal Pro application's library, with its chart fields.
struct IRealSongEntry {
  std::string id;
  std::string title;
  std::optional<std::string> composer;  // family name first, as stored there
  std::optional<std::string> style;
  std::string key;                      // a trailing "-" marks minor
  std::optional<std::string> playlistId;
  int32_t sortIndex;
  std::optional<int32_t> transpose;
  std::string music;
  std::optional<std::string> compStyle;
  std::optional<int32_t> tempo;
  std::optional<int32_t> repeats;

  bool operator==(const IRealSongEntry&) const = default;
  std::string toString() const;

  // The song as a chart with its own link; none for blank music or no cells.
  std::optional<IRealChart> toChart() const;
};

// The contents of the iReal Pro application's library.
struct IRealLibrary {
  std::vector<IRealPlaylistEntry> playlists;
  std::vector<IRealSongEntry> songs;

  bool operator==(const IRealLibrary&) const = default;
  std::string toString() const;
};

std::ostream& operator<<(std::ostream& os, const Chord& v);
std::ostream& operator<<(std::ostream& os, const TimeSignature& v);
std::ostream& operator<<(std::ostream& os, BarLength v);
std::ostream& operator<<(std::ostream& os, const Transposition& v);
std::ostream& operator<<(std::ostream& os, const CellDraft& v);
std::ostream& operator<<(std::ostream& os, const IRealCell& v);
std::ostream& operator<<(std::ostream& os, const ChartMeta& v);
std::ostream& operator<<(std::ostream& os, const IRealChart& v);
std::ostream& operator<<(std::ostream& os, const IRealPlaylistEntry& v);
std::ostream& operator<<(std::ostream& os, const IRealSongEntry& v);
std::ostream& operator<<(std::ostream& os, const IRealLibrary& v);

// Field-by-field hashes, combined in declaration order with 31 as multiplier.
std::size_t hashValue(const Chord& v);
std::size_t hashValue(const TimeSignature& v);
std::size_t hashValue(const Transposition& v);
std::size_t hashValue(const IRealCell& v);
std::size_t hashValue(const ChartMeta& v);
std::size_t hashValue(const IRealChart& v);

}  // namespace pindrake::core

template <>
struct std::hash<pindrake::core::Chord> {
  std::size_t operator()(const pindrake::core::Chord& v) const { return hashValue(v); }
};
template <>
struct std::hash<pindrake::core::TimeSignature> {
  std::size_t operator()(const pindrake::core::TimeSignature& v) const { return hashValue(v); }
};
template <>
struct std::hash<pindrake::core::Transposition> {
  std::size_t operator()(const pindrake::core::Transposition& v) const { return hashValue(v); }
};
template <>
struct std::hash<pindrake::core::IRealCell> {
  std::size_t operator()(const pindrake::core::IRealCell& v) const { return hashValue(v); }
};
template <>
struct std::hash<pindrake::core::ChartMeta> {
  std::size_t operator()(const pindrake::core::ChartMeta& v) const { return hashValue(v); }
};
template <>
struct std::hash<pindrake::core::IRealChart> {
  std::size_t operator()(const pindrake::core::IRealChart& v) const { return hashValue(v); }
};
