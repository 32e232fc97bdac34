// chordIntervalBits against the quality reader as first written, one search for each
// number: the same intervals for every text of up to three of the characters that
// qualities use and for every run of three quality tokens.
#include "core/chart/internal/chord_intervals.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/chart/music.h"

namespace pindrake::core {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The look-behind "(?<![b#\d])": no "b", "#" or digit right before `pos`.
bool freeBefore(std::string_view s, std::size_t pos) {
  if (pos == 0) return true;
  const char c = s[pos - 1];
  return c != 'b' && c != '#' && !isDigit(c);
}

// "(?<![b#\d])(n1|n2|...)" found anywhere in `s`.
bool findFree(std::string_view s, std::initializer_list<std::string_view> numbers) {
  for (std::size_t pos = 0; pos < s.size(); ++pos) {
    if (!freeBefore(s, pos)) continue;
    for (std::string_view n : numbers) {
      if (s.substr(pos).starts_with(n)) return true;
    }
  }
  return false;
}

bool has(std::string_view s, std::string_view what) {
  return s.find(what) != std::string_view::npos;
}

// The intervals of a quality as chordIntervals first read them.
uint32_t plainIntervalBits(std::string_view q) {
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
  for (char lead : {'-', 'o', 'h', '+'}) {
    if (rest.starts_with(lead)) rest.remove_prefix(1);
  }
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
    set &= ~(1u << 7);
    add(8);
  } else if (findFree(rest, {"6"})) {
    add(9);
  } else if (findFree(rest, {"7", "9", "11", "13"})) {
    add(10);
  }

  if (findFree(rest, {"9"})) add(2);
  if (findFree(rest, {"13"})) add(9);
  if (has(rest, "b9")) add(1);
  if (has(rest, "#9")) add(3);
  if (has(rest, "#11")) add(6);
  if (findFree(rest, {"11"})) add(5);
  if (has(rest, "b13")) add(8);
  if (has(rest, "add9") || has(rest, "69")) add(2);
  return set;
}

TEST(ChordIntervalBits, SameAsThePlainReader) {
  const std::string_view characters = "-oh+^#b0123456789susaltdd()";
  std::size_t checked = 0;
  std::string q;
  for (std::size_t length = 0; length <= 3; ++length) {
    std::size_t total = 1;
    for (std::size_t i = 0; i < length; ++i) total *= characters.size();
    for (std::size_t code = 0; code < total; ++code) {
      q.assign(length, ' ');
      for (std::size_t i = 0, c = code; i < length; ++i, c /= characters.size()) {
        q[i] = characters[c % characters.size()];
      }
      ASSERT_EQ(internal::chordIntervalBits(q), plainIntervalBits(q)) << q;
      ++checked;
    }
  }
  const char* tokens[] = {"sus", "alt", "add9", "69", "13",   "11", "b13", "#11", "b9", "#9", "7",
                          "9",   "6",   "b5",   "#5", "sus2", "^7", "-",   "o7",  "h7", "+"};
  for (const char* a : tokens) {
    for (const char* b : tokens) {
      for (const char* c : tokens) {
        q = std::string(a) + b + c;
        ASSERT_EQ(internal::chordIntervalBits(q), plainIntervalBits(q)) << q;
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, 29701u);  // 1 + 27 + 27² + 27³ texts and 21³ runs
}

TEST(ChordIntervalBits, TheListsBits) {
  for (std::string_view q : {"", "-7b5", "7alt", "^9#11", "o7", "h7", "13sus", "add9"}) {
    uint32_t set = 0;
    for (int32_t i : chordIntervals(q)) set |= 1u << i;
    EXPECT_EQ(internal::chordIntervalBits(q), set) << q;
  }
}

}  // namespace
}  // namespace pindrake::core
