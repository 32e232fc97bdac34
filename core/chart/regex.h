// A compiled PCRE2 regular expression (UTF mode, JIT), built once and shared.
//
//   static const Regex kSuffix(R"(\s+(2x|\.5x)$)");
//   if (auto m = kSuffix.search(text)) use(m->group(1));
//
// "\d" and "\s" are ASCII; "." and "$" treat any newline (LF, VT, FF, CR, CRLF,
// NEL, LS, PS) as a line terminator. Subjects are UTF-8; ill-formed bytes never
// match "." or a class but do not fail the match. Matching is thread-safe.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pindrake::core {

class Regex {
 public:
  enum Flags : unsigned { NONE = 0, CASELESS = 1 };

  struct Match {
    std::string_view subject;
    // Byte offsets of group i as (start, end); an unset group is (npos, npos).
    std::vector<std::pair<std::size_t, std::size_t>> groups;

    std::size_t start() const { return groups[0].first; }
    std::size_t end() const { return groups[0].second; }
    bool has(std::size_t i) const { return i < groups.size() && groups[i].first != npos; }
    // Text of group i, empty when the group did not take part.
    std::string_view group(std::size_t i) const;
  };

  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  // Compiles `pattern`; a malformed pattern is a programming error (std::logic_error).
  explicit Regex(std::string_view pattern, unsigned flags = NONE);
  ~Regex();
  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;

  // First match at or after byte offset `from`, or none.
  std::optional<Match> search(std::string_view subject, std::size_t from = 0) const;
  // A match points into its subject, so the subject must outlive it.
  std::optional<Match> search(std::string&& subject, std::size_t from = 0) const = delete;
  bool found(std::string_view subject) const { return search(subject).has_value(); }
  // `subject` with every non-overlapping match replaced by the literal `with`.
  std::string replaceAll(std::string_view subject, std::string_view with) const;

 private:
  void* code_;
};

}  // namespace pindrake::core
