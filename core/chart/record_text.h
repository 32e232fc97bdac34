// Text forms of value records: "Name(field=value, field=value)".
//
//   return RecordText("Chord").field("root", root).field("bass", bass).str();
//
// Absent optionals print "null", lists "[a, b]", booleans "true"/"false", doubles
// in their shortest exact form with a trailing ".0" for whole numbers ("2.0").
#pragma once

#include <charconv>
#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace pindrake::core {

inline void appendText(std::string& out, std::string_view v) { out.append(v); }
inline void appendText(std::string& out, const std::string& v) { out.append(v); }
// Needed for string literals: without it the pointer template would take them and go on to print a
// single char. The pointer must not be null.
inline void appendText(std::string& out, const char* v) { out.append(v); }
inline void appendText(std::string& out, bool v) { out.append(v ? "true" : "false"); }

// Without a format argument to_chars writes the shortest digits that read back as the same double,
// which fit well within the 64 bytes.
inline void appendText(std::string& out, double v) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));
  out.append(s);
  // Only a bare whole number gets the suffix: "2" becomes "2.0", while "0.5", "1e+30", "inf" and
  // "nan" each hold one of these characters and stay as they are.
  if (s.find_first_of(".einf") == std::string_view::npos) out.append(".0");
}

// bool has its own overload above, and a char would come out as its numeric code, so both are shut
// out.
template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char>)
void appendText(std::string& out, T v) {
  out.append(std::to_string(v));
}

template <typename T>
  requires requires(const T& t) { t.toString(); }
void appendText(std::string& out, const T& v) {
  out.append(v.toString());
}

template <typename T>
  requires std::is_enum_v<T>
void appendText(std::string& out, T v) {
  // Calls a free toString, found through the enum's own namespace when the template is
  // instantiated.
  out.append(toString(v));
}

template <typename T>
void appendText(std::string& out, const std::optional<T>& v) {
  if (v) {
    appendText(out, *v);
  } else {
    out.append("null");
  }
}

// A pointer prints what it points at, as an optional does; null prints "null".
template <typename T>
void appendText(std::string& out, const T* v) {
  if (v) {
    appendText(out, *v);
  } else {
    out.append("null");
  }
}

template <typename T>
void appendText(std::string& out, std::span<const T> v) {
  out.push_back('[');
  // The separator goes before each element but the first, so an empty span prints "[]".
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i) out.append(", ");
    appendText(out, v[i]);
  }
  out.push_back(']');
}

// Forwards to the span overload, so T cannot be bool: vector<bool> has no contiguous elements for
// a span to cover.
template <typename T>
void appendText(std::string& out, const std::vector<T>& v) {
  appendText(out, std::span<const T>(v));
}

class RecordText {
 public:
  explicit RecordText(std::string_view name) : out_(name) { out_.push_back('('); }

  // Appends to the shared buffer at once, so fields print in call order; the static type of the
  // value picks the appendText overload.
  template <typename T>
  RecordText& field(std::string_view name, const T& value) {
    if (!first_) out_.append(", ");
    first_ = false;
    out_.append(name);
    out_.push_back('=');
    appendText(out_, value);
    return *this;
  }

  // Closes the parenthesis and moves the buffer out, so it must be the last call on the object and
  // be made once.
  std::string str() {
    out_.push_back(')');
    return std::move(out_);
  }

 private:
  std::string out_;
  bool first_ = true;
};

// Hash combination in field order with 31 as multiplier.
class HashBuilder {
 public:
  template <typename T>
  HashBuilder& add(const T& value) {
    // Adding a and then b gives hash(a) * 31 + hash(b), so order counts. Overflow wraps, as size_t
    // is unsigned.
    h_ = h_ * 31 + one(value);
    return *this;
  }
  std::size_t get() const { return h_; }

 private:
  template <typename T>
  static std::size_t one(const T& v) {
    return std::hash<T>{}(v);
  }
  // An absent value adds 0 but still takes its step of the multiplication, so later fields keep
  // their weight.
  template <typename T>
  static std::size_t one(const std::optional<T>& v) {
    return v ? one(*v) : 0;
  }
  template <typename T>
  static std::size_t one(const std::vector<T>& v) {
    // Starting from 1 keeps an empty list, which hashes to 1, apart from an absent optional, which
    // hashes to 0.
    std::size_t h = 1;
    for (const auto& e : v) h = h * 31 + one(e);
    return h;
  }
  std::size_t h_ = 0;
};

}  // namespace pindrake::core
