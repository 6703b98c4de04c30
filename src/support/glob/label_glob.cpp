#include "support/glob/label_glob.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace vorn::glob {
namespace {

// The glob works on code points so that '?' takes one letter, also a
// multi-byte one. glibc's fnmatch cannot promise that: under "C" it counts
// bytes, and under a UTF-8 locale it still lets "??" match one two-byte
// letter. A byte that is not valid UTF-8 stands for itself.
class CodePoints {
 public:
  explicit CodePoints(std::string_view text) : text_(text) {}

  bool atEnd() const { return position_ >= text_.size(); }
  std::size_t position() const { return position_; }
  void seek(std::size_t position) { position_ = position; }

  char32_t peek() const {
    std::size_t length = 0;
    return decode(length);
  }

  char32_t next() {
    std::size_t length = 0;
    const char32_t value = decode(length);
    position_ += length;
    return value;
  }

 private:
  char32_t decode(std::size_t& length) const {
    const auto lead = static_cast<std::uint8_t>(text_[position_]);
    length = 1;
    std::size_t extra = 0;
    char32_t value = lead;
    if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
      value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
      value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      value = lead & 0x07;
    }
    if (extra > 0 && position_ + extra >= text_.size()) return lead;
    for (std::size_t i = 1; i <= extra; ++i) {
      const auto byte = static_cast<std::uint8_t>(text_[position_ + i]);
      if ((byte & 0xC0) != 0x80) return lead;
      value = (value << 6) | (byte & 0x3F);
    }
    length = 1 + extra;
    return value;
  }

  std::string_view text_;
  std::size_t position_ = 0;
};

// Matches one bracket class at the pattern's position against `c`. Returns
// nullopt when the '[' opens no complete class (it is then a plain '[').
std::optional<bool> matchClass(CodePoints& pattern, char32_t c) {
  const std::size_t start = pattern.position();
  bool negated = false;
  if (!pattern.atEnd() && (pattern.peek() == U'!' || pattern.peek() == U'^')) {
    negated = true;
    pattern.next();
  }
  bool matched = false;
  bool first = true;
  while (!pattern.atEnd()) {
    char32_t low = pattern.next();
    if (low == U']' && !first) return matched != negated;
    first = false;
    if (low == U'\\' && !pattern.atEnd()) low = pattern.next();
    char32_t high = low;
    const std::size_t afterLow = pattern.position();
    if (!pattern.atEnd() && pattern.peek() == U'-') {
      pattern.next();
      if (!pattern.atEnd() && pattern.peek() != U']') {
        high = pattern.next();
        if (high == U'\\' && !pattern.atEnd()) high = pattern.next();
      } else {
        pattern.seek(afterLow);
      }
    }
    if (low <= c && c <= high) matched = true;
  }
  pattern.seek(start);
  return std::nullopt;
}

// Matches one pattern element other than '*' at the current positions.
bool matchOne(CodePoints& pattern, CodePoints& label) {
  if (label.atEnd()) return false;
  const char32_t c = label.next();
  char32_t p = pattern.next();
  if (p == U'?') return true;
  if (p == U'[') {
    if (const auto result = matchClass(pattern, c)) return *result;
    return c == U'[';
  }
  if (p == U'\\' && !pattern.atEnd()) p = pattern.next();
  return p == c;
}

}  // namespace

bool matchLabel(std::string_view pattern, std::string_view label) {
  CodePoints p(pattern);
  CodePoints l(label);
  // Greedy with one back-track point: the last '*' seen. Linear in the
  // product of the lengths at worst, never exponential.
  std::optional<std::size_t> starPattern;
  std::size_t starLabel = 0;
  while (true) {
    if (!p.atEnd() && p.peek() == U'*') {
      while (!p.atEnd() && p.peek() == U'*') p.next();
      starPattern = p.position();
      starLabel = l.position();
      continue;
    }
    if (p.atEnd() && l.atEnd()) return true;
    if (!p.atEnd()) {
      const std::size_t patternAt = p.position();
      const std::size_t labelAt = l.position();
      if (matchOne(p, l)) continue;
      p.seek(patternAt);
      l.seek(labelAt);
    }
    if (!starPattern) return false;
    l.seek(starLabel);
    if (l.atEnd()) return false;
    l.next();
    starLabel = l.position();
    p.seek(*starPattern);
  }
}

}  // namespace vorn::glob
