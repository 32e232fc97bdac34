// The cell tokens and extras of one read: every distinct token text is made into a
// CellToken once, its chords read once, and shared by all the cells that hold it;
// likewise every distinct set of marks. While a CellTokenScope lives, every parse on
// its thread shares its reading, so the charts of one text share their tokens,
// extras and working buffers.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/chart/internal/music_tokens.h"
#include "core/chart/internal/short_copy.h"
#include "core/chart/model.h"

namespace pindrake::core::internal {

// Shared records (CellToken, CellExtras) found by a 64-bit key of what they hold:
// open addressing over a power-of-two number of slots, at most half of them used.
// The table holds one count of every record in it, and hands out holds it has
// counted ahead in bulk: a read makes one cell after another on one thread, and a
// count for each would be an atomic operation for each. Holds not handed out are
// given back with the table's own.
template <typename Record>
class SharedRecords {
 public:
  SharedRecords() = default;
  SharedRecords(const SharedRecords&) = delete;
  SharedRecords& operator=(const SharedRecords&) = delete;
  ~SharedRecords() {
    for (const Slot& slot : slots_) {
      if (slot.record) slot.record->release(1 + slot.spare);
    }
  }

  // The record of key `key` for which `holds(record)` is true, else the one `make()`
  // gives, which the table keeps; with one hold for the caller.
  template <typename Holds, typename Make>
  const Record* find(uint64_t key, Holds holds, Make make) {
    if (slots_.empty()) slots_.resize(kFirstSlots);
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = slotOf(key, mask);
    for (; slots_[i].record; i = (i + 1) & mask) {
      if (slots_[i].key == key && holds(*slots_[i].record)) return handOut(slots_[i]);
    }
    slots_[i] = Slot{key, make(), 0};
    const Record* record = handOut(slots_[i]);
    if (++filled_ * 2 > slots_.size()) grow();
    return record;
  }

 private:
  struct Slot {
    uint64_t key = 0;
    const Record* record = nullptr;
    uint32_t spare = 0;  // holds counted on the record and not yet handed out
  };
  static constexpr std::size_t kFirstSlots = 64;
  static constexpr uint32_t kSpareHolds = 1024;

  static const Record* handOut(Slot& slot) {
    if (slot.spare == 0) {
      slot.record->retain(kSpareHolds);
      slot.spare = kSpareHolds;
    }
    --slot.spare;
    return slot.record;
  }

  static std::size_t slotOf(uint64_t key, std::size_t mask) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
  }

  void grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
      if (!slot.record) continue;
      std::size_t i = slotOf(slot.key, mask);
      while (slots_[i].record) i = (i + 1) & mask;
      slots_[i] = slot;
    }
  }

  std::vector<Slot> slots_;
  std::size_t filled_ = 0;
};

class CellTokens {
 public:
  // The token for this text, made and read on first sight; the table holds it, and
  // the caller gets one hold of it. Inline: a read asks it of most of its cells.
  const CellToken* intern(std::string_view text) {
    const uint64_t key = keyOf(text);
    return tokens_.find(
        key, [&](const CellToken& token) { return holdsText(key, token, text); },
        [&] { return readToken(text); });
  }

 private:
  static constexpr uint64_t kLongKey = uint64_t{0xFF} << 56;
  static_assert(std::endian::native == std::endian::little);  // the key's bytes (readShort)

  // A text of up to seven bytes is its own key: its bytes and, in the top byte, its
  // length. A longer one's key is a hash of it, with every bit of the top byte set.
  static uint64_t keyOf(std::string_view text) {
    if (text.size() < 8) return readShort(text) | uint64_t{text.size()} << 56;
    return hashOf(text) | kLongKey;
  }
  static uint64_t hashOf(std::string_view text);
  static bool holdsText(uint64_t key, const CellToken& token, std::string_view text) {
    return (key & kLongKey) != kLongKey || *token.chord() == text;
  }
  // The token with the chord read from its main text (custom text left out) and the
  // chord of its parenthesised alternate.
  static const CellToken* readToken(std::string_view text);

  SharedRecords<CellToken> tokens_;  // by the key of their text (see keyOf)
};

// The cell extras of one read: the cells that hold the same marks and spacers share
// one CellExtras.
class CellExtrasTable {
 public:
  // The extras of these marks and spacers (no bars text), made on first sight; the
  // table holds them, and the caller gets one hold of them.
  const CellExtras* intern(const std::vector<std::string>& annots,
                           const std::vector<std::string>& comments, int32_t spacer);

 private:
  SharedRecords<CellExtras> extras_;  // by a hash of what they hold
};

// What the music strings of one read share: their tokens and extras, and the
// buffers the reading of each works in.
struct MusicReading {
  CellTokens tokens;
  CellExtrasTable extras;
  std::string text;                    // the music text being read
  std::vector<IRealCell> cells;        // its cells as they are built, and empty ones
  std::vector<std::string> annots;     // of the cell being built
  std::vector<std::string> comments;   // of the cell being built
};

// Makes the parses on this thread share one reading while it lives (the outermost
// scope's reading counts).
class CellTokenScope {
 public:
  CellTokenScope();
  CellTokenScope(const CellTokenScope&) = delete;
  CellTokenScope& operator=(const CellTokenScope&) = delete;
  ~CellTokenScope();

  // The reading of the scope that lives on this thread, or none.
  static MusicReading* current();

 private:
  MusicReading reading_;
  bool outermost_;
};

}  // namespace pindrake::core::internal
