#include "core/chart/jump_marks.h"

#include <algorithm>
#include <charconv>

#include "core/chart/internal/repeat_count.h"
#include "core/chart/record_text.h"
#include "core/chart/regex.h"
#include "core/chart/text.h"

namespace pindrake::core {
namespace {

struct Patterns {
  Regex jump{R"(^d\s?([cs])(?:\s+(.*))?$)"};
  Regex al{R"(^al\s+(.*)$)"};
  // "ending", or "end" as charts abbreviate it ("D.S. al 2nd End."; the full stop is
  // gone once the comment is normalised).
  Regex ending{R"(^(\d+)(?:st|nd|rd|th)?\s*end(?:ing)?$)"};
  Regex count{R"((?:^|\s)(\d+)\s*x$)"};
};

const Patterns& patterns() {
  static const Patterns p;
  return p;
}

// Decimal digits as a 32-bit integer; none when they do not fit.
std::optional<int32_t> digitsValue(std::string_view digits) {
  int32_t value = 0;
  auto res = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (res.ec != std::errc() || res.ptr != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// Whether the comment, normalised, cannot start with "d": its first character that
// normalising neither drops nor trims is a letter or digit other than "d". Most
// comments are told apart by this alone, without the pattern.
bool startsOtherThanD(std::string_view comment) {
  for (char ch : comment) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '.' || c == ',' || c == '!' || (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20)) {
      continue;
    }
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return alnum && c != 'd' && c != 'D';
  }
  return false;
}

}  // namespace

std::string_view toString(JumpTo value) {
  switch (value) {
    case JumpTo::Plain: return "Plain";
    case JumpTo::Cue: return "Cue";
    case JumpTo::Coda: return "Coda";
    case JumpTo::Fine: return "Fine";
    case JumpTo::Ending: return "Ending";
  }
  return "Plain";
}

std::ostream& operator<<(std::ostream& os, JumpTo value) { return os << toString(value); }

std::string Jump::toString() const {
  return RecordText("Jump").field("ds", ds).field("to", to).field("raw", raw).field("ending", ending)
      .str();
}

std::string normComment(std::string_view comment) {
  // By hand rather than with "[.,!]" and "\s+": every comment of a chart is read
  // this way, several times over.
  const std::string lower = text::toLower(comment);
  std::string s;
  s.reserve(lower.size());
  bool afterSpace = false;
  for (char c : lower) {
    if (c == '.' || c == ',' || c == '!') continue;  // gone before spaces are joined
    if (text::isAsciiSpace(c)) {
      if (!afterSpace) s.push_back(' ');
      afterSpace = true;
    } else {
      s.push_back(c);
      afterSpace = false;
    }
  }
  return std::string(text::trim(s));
}

namespace {

// The jump of a normalised text that starts with "dc" or "ds" (with or without a
// space between), or none; `raw` is the comment it was read from.
std::optional<Jump> jumpOf(std::string_view norm, std::string_view raw) {
  const Patterns& p = patterns();
  auto m = p.jump.search(norm);
  if (!m) return std::nullopt;
  Jump jump{m->group(1) == "s", JumpTo::Plain, std::string(raw), std::nullopt};
  const std::string_view rest = m->group(2);
  if (rest.empty()) return jump;
  if (rest == "on cue") {
    jump.to = JumpTo::Cue;
    return jump;
  }
  auto al = p.al.search(rest);
  if (!al) return jump;
  const std::string_view word = al->group(1);
  if (word == "coda") {
    jump.to = JumpTo::Coda;
  } else if (word == "fine") {
    jump.to = JumpTo::Fine;
  } else if (auto e = p.ending.search(word)) {
    // An ending number past 32 bits names no ending: the jump stays plain.
    if (auto n = digitsValue(e->group(1))) {
      jump.to = JumpTo::Ending;
      jump.ending = n;
    }
  }
  return jump;
}

// Whether the text holds "al" in any letter case: every jump after other words does.
bool holdsAl(std::string_view comment) {
  for (std::size_t i = 0; i + 1 < comment.size(); ++i) {
    if ((comment[i] | 0x20) == 'a' && (comment[i + 1] | 0x20) == 'l') return true;
  }
  return false;
}

// A whole jump instruction that ends the normalised text after other words ("after
// solos dc al coda"): a D.C. or D.S. "al" a coda, a Fine or an ending. Words that only
// mention a jump ("no repeat on ds", "solo x2 after ds") are no jump.
std::optional<Jump> jumpAfterWords(std::string_view norm, std::string_view raw) {
  for (std::size_t i = norm.find(" d"); i != std::string_view::npos; i = norm.find(" d", i + 1)) {
    auto jump = jumpOf(norm.substr(i + 1), raw);
    if (jump && jump->to != JumpTo::Plain && jump->to != JumpTo::Cue) return jump;
  }
  return std::nullopt;
}

}  // namespace

std::optional<Jump> parseJump(std::string_view comment) {
  const bool mayStartWithJump = !startsOtherThanD(comment);
  if (!mayStartWithJump && !holdsAl(comment)) return std::nullopt;
  const std::string norm = normComment(comment);
  if (mayStartWithJump) {
    if (auto jump = jumpOf(norm, comment)) return jump;
  }
  return jumpAfterWords(norm, comment);
}

int32_t internal::countOf(std::string_view comment) {
  if (comment.find_first_of("xX") == std::string_view::npos) return 0;
  const std::string norm = normComment(comment);
  auto hit = patterns().count.search(norm);
  if (!hit) return 0;
  // A count past 32 bits is passed over like "0x".
  return digitsValue(hit->group(1)).value_or(0);
}

int32_t repeatCount(const std::vector<SourceBar>& bars, int32_t first, int32_t last) {
  auto bar = [&bars](int32_t i) -> const SourceBar& { return bars[static_cast<std::size_t>(i)]; };
  return internal::repeatCountOf(
      static_cast<int32_t>(bars.size()), first, last, [&](int32_t i) { return bar(i).ending; },
      [&](int32_t i) {
        for (const std::string& comment : bar(i).comments) {
          if (const int32_t v = internal::countOf(comment); v > 0) return v;
        }
        return 0;
      });
}

}  // namespace pindrake::core
