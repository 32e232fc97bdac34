/*
 * Compiles a pattern once with PCRE2 and then runs it against UTF-8 subjects. The constructor
 * fixes the options and newline rules and keeps the compiled code behind a void pointer, so that
 * the header needs no PCRE2 include. Each search makes its own match block and copies the offsets
 * out of it into a Match, so concurrent searches share only the compiled code, which they just
 * read. Replacement is a loop over search that copies the text between matches.
 */
#include "core/chart/regex.h"

// Must come before the include: it maps the generic PCRE2 names to their 8-bit versions, so
// offsets count bytes.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <stdexcept>

namespace pindrake::core {
namespace {

pcre2_code* asCode(void* p) { return static_cast<pcre2_code*>(p); }

// Frees the match block on whichever return search takes. Copying is deleted because two owners
// would free the same block twice.
struct MatchData {
  explicit MatchData(const pcre2_code* code)
      : data(pcre2_match_data_create_from_pattern(code, nullptr)) {}
  ~MatchData() { pcre2_match_data_free(data); }
  MatchData(const MatchData&) = delete;
  MatchData& operator=(const MatchData&) = delete;
  pcre2_match_data* data;
};

}  // namespace

std::string_view Regex::Match::group(std::size_t i) const {
  // An unset group has npos as its start, and substr would throw on that.
  if (!has(i)) return {};
  return subject.substr(groups[i].first, groups[i].second - groups[i].first);
}

Regex::Regex(std::string_view pattern, unsigned flags) {
  // With PCRE2_MATCH_INVALID_UTF a subject holding ill-formed bytes is still searched instead of
  // ending in a UTF error.
  uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
  if (flags & CASELESS) options |= PCRE2_CASELESS;
  pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
  // Without this, "." and "$" would follow whatever newline the PCRE2 library was built with.
  pcre2_set_newline(context, PCRE2_NEWLINE_ANY);
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                   options, &error, &offset, context);
  // Needed only while compiling, and freed before the check so that the throwing path releases it
  // too.
  pcre2_compile_context_free(context);
  if (code == nullptr) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(error, message, sizeof message);
    throw std::logic_error("bad pattern " + std::string(pattern) + ": " +
                           reinterpret_cast<const char*>(message));
  }
  pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);  // falls back to the interpreter if JIT is absent
  code_ = code;
}

Regex::~Regex() { pcre2_code_free(asCode(code_)); }

std::optional<Regex::Match> Regex::search(std::string_view subject, std::size_t from) const {
  // An offset equal to the size is let through, since an empty match can sit at the very end.
  if (from > subject.size()) return std::nullopt;
  MatchData md(asCode(code_));
  const int rc = pcre2_match(asCode(code_), reinterpret_cast<PCRE2_SPTR>(subject.data()),
                             subject.size(), from, 0, md.data, nullptr);
  // Any negative code, an error such as a match limit as well as a plain miss, is reported as no
  // match.
  if (rc < 0) return std::nullopt;
  // The block was sized from the pattern, so this is its number of groups plus one for the whole
  // match, including groups that took no part.
  const uint32_t count = pcre2_get_ovector_count(md.data);
  const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md.data);
  Match m{subject, {}};
  m.groups.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    if (ov[2 * i] == PCRE2_UNSET) {
      m.groups.emplace_back(npos, npos);
    } else {
      m.groups.emplace_back(ov[2 * i], ov[2 * i + 1]);
    }
  }
  return m;
}

// Replacing "x*" with "-" in "ab" gives "-a-b-": each empty match writes the replacement, then one
// character is copied and stepped over so that the loop moves on.
std::string Regex::replaceAll(std::string_view subject, std::string_view with) const {
  std::string out;
  std::size_t pos = 0;
  std::size_t copied = 0;
  while (pos <= subject.size()) {
    auto m = search(subject, pos);
    if (!m) break;
    out.append(subject.substr(copied, m->start() - copied));
    out.append(with);
    copied = m->end();
    if (m->end() == m->start()) {
      // Step over one whole character after an empty match.
      if (m->end() >= subject.size()) break;
      std::size_t next = m->end() + 1;
      // Skips continuation bytes, so the next search does not start inside a character.
      while (next < subject.size() && (static_cast<unsigned char>(subject[next]) & 0xC0) == 0x80) {
        ++next;
      }
      out.append(subject.substr(m->end(), next - m->end()));
      copied = next;
      pos = next;
    } else {
      pos = m->end();
    }
  }
  out.append(subject.substr(std::min(copied, subject.size())));
  return out;
}

}  // namespace pindrake::core
