#include "support/url/regexp_dialect.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace vorn::url::pattern {
namespace {

constexpr std::string_view kUnclosedClass = "an unclosed character class";
constexpr std::string_view kInvalidSetOperation = "an invalid set operation in a character class";
constexpr std::string_view kClassString =
    "a string in a character class (\\q{...}) is not supported";
constexpr std::string_view kTooDeep = "character classes nested too deeply";
constexpr std::string_view kCallout = "\"(?C\" does not open a regular expression group";

// Deeper nesting than any real pattern needs; it bounds the recursion.
constexpr int kMaxClassDepth = 32;

bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Length of the escape that starts with the backslash at `at`.
std::size_t escapeLength(std::string_view source, std::size_t at) {
  const std::size_t left = source.size() - at;
  if (left < 2) return left;
  const char kind = source[at + 1];
  if ((kind == 'p' || kind == 'P' || kind == 'u') && left > 2 && source[at + 2] == '{') {
    const std::size_t close = source.find('}', at + 2);
    return close == std::string_view::npos ? left : close + 1 - at;
  }
  const auto hexRun = [&](std::size_t most) {
    std::size_t length = 2;
    while (length < 2 + most && length < left && isHexDigit(source[at + length])) ++length;
    return length;
  };
  if (kind == 'x') return hexRun(2);
  if (kind == 'u') return hexRun(4);
  if (kind == 'c' && left > 2) return 3;
  return 2;
}

// An escape that stands for a set (\d, \p{...}), which cannot end a range.
bool isClassEscape(std::string_view escape) {
  return escape.size() >= 2 && escape[0] == '\\' &&
         std::string_view("dDwWsSpP").find(escape[1]) != std::string_view::npos;
}

// One member of a class: an atom (a character, an escape or a range) that
// fits between brackets, or a nested class already written as an
// expression that matches one character.
struct Operand {
  std::string text;
  bool atom = true;
  bool range = false;
};

// After "[", PCRE2 reads ':', '.' and '=' as the start of a POSIX class.
std::string bracket(std::string_view atoms, bool negated) {
  std::string out = negated ? "[^" : "[";
  if (!negated && !atoms.empty() && (atoms[0] == ':' || atoms[0] == '.' || atoms[0] == '=')) {
    out += '\\';
  }
  out += atoms;
  out += ']';
  return out;
}

std::string oneCharacter(const Operand& operand) {
  return operand.atom ? bracket(operand.text, false) : operand.text;
}

class ClassReader {
 public:
  explicit ClassReader(std::string_view source) : source_(source) {}

  // Reads the class whose '[' is at `at` and moves past its ']'. A class
  // without nested classes or set operators is returned as written.
  std::expected<std::string, std::string> read(std::size_t& at, int depth = 0);

 private:
  std::expected<Operand, std::string> operand(std::size_t& at, int depth);
  std::string_view source_;
};

std::expected<std::string, std::string> ClassReader::read(std::size_t& at, int depth) {
  if (depth > kMaxClassDepth) return std::unexpected(std::string(kTooDeep));
  ++at;
  const bool negated = at < source_.size() && source_[at] == '^';
  if (negated) ++at;
  std::vector<Operand> operands;
  std::string_view operation;  // empty for a union, else "--" or "&&"
  while (true) {
    if (at >= source_.size()) return std::unexpected(std::string(kUnclosedClass));
    if (source_[at] == ']') {
      ++at;
      break;
    }
    const std::string_view next = source_.substr(at, 2);
    if (next == "--" || next == "&&") {
      // One kind of operator per class, between single operands.
      const bool mixed = operation.empty() ? operands.size() != 1 : next != operation;
      if (mixed || operands.back().range) {
        return std::unexpected(std::string(kInvalidSetOperation));
      }
      operation = next;
      at += 2;
    } else if (!operation.empty()) {
      return std::unexpected(std::string(kInvalidSetOperation));
    }
    auto item = operand(at, depth);
    if (!item) return std::unexpected(item.error());
    if (!operation.empty() && item->range) {
      return std::unexpected(std::string(kInvalidSetOperation));
    }
    operands.push_back(std::move(*item));
  }

  std::string positive;
  if (operation.empty()) {
    std::string atoms;
    std::vector<std::string> nested;
    for (const Operand& item : operands) {
      if (item.atom) {
        atoms += item.text;
      } else {
        nested.push_back(item.text);
      }
    }
    if (nested.empty()) return bracket(atoms, negated);
    positive = "(?:";
    if (!atoms.empty()) positive += bracket(atoms, false) + "|";
    for (std::size_t i = 0; i < nested.size(); ++i) positive += (i > 0 ? "|" : "") + nested[i];
    positive += ")";
  } else if (operation == "&&") {
    // Every operand but the last looks ahead; the last takes the character.
    positive = "(?:";
    for (std::size_t i = 0; i + 1 < operands.size(); ++i) {
      positive += "(?=" + oneCharacter(operands[i]) + ")";
    }
    positive += oneCharacter(operands.back()) + ")";
  } else {
    // The subtracted operands are looked ahead and refused; the first takes it.
    positive = "(?:";
    for (std::size_t i = 1; i < operands.size(); ++i) {
      positive += "(?!" + oneCharacter(operands[i]) + ")";
    }
    positive += oneCharacter(operands.front()) + ")";
  }
  return negated ? "(?:(?!" + positive + ")[\\s\\S])" : positive;
}

std::expected<Operand, std::string> ClassReader::operand(std::size_t& at, int depth) {
  if (at >= source_.size()) return std::unexpected(std::string(kUnclosedClass));
  if (source_[at] == ']') return std::unexpected(std::string(kInvalidSetOperation));
  if (source_[at] == '[') {
    auto nested = read(at, depth + 1);
    if (!nested) return std::unexpected(nested.error());
    return Operand{std::move(*nested), false, false};
  }
  const auto memberAt = [&](std::size_t where) -> std::optional<std::string_view> {
    const std::size_t length = source_[where] == '\\' ? escapeLength(source_, where) : 1;
    const std::string_view member = source_.substr(where, length);
    if (member.starts_with("\\q")) return std::nullopt;
    return member;
  };
  const auto first = memberAt(at);
  if (!first) return std::unexpected(std::string(kClassString));
  at += first->size();
  // "a-b" is a range where the '-' is single and a character follows it.
  const bool dash = at + 1 < source_.size() && source_[at] == '-';
  if (dash && !isClassEscape(*first) &&
      std::string_view("-][").find(source_[at + 1]) == std::string_view::npos) {
    const auto last = memberAt(at + 1);
    if (!last) return std::unexpected(std::string(kClassString));
    if (!isClassEscape(*last)) {
      const std::string range = std::string(*first) + "-" + std::string(*last);
      at += 1 + last->size();
      return Operand{range, true, true};
    }
  }
  return Operand{std::string(*first), true, false};
}

}  // namespace

std::expected<std::string, std::string> toPcreDialect(std::string_view source) {
  std::string out;
  out.reserve(source.size());
  ClassReader classes(source);
  for (std::size_t at = 0; at < source.size();) {
    if (source[at] == '[') {
      auto translated = classes.read(at);
      if (!translated) return std::unexpected(translated.error());
      out += *translated;
      continue;
    }
    // PCRE2 would call out of the match here; the callouts are the
    // engine's own (see pattern_regex.h).
    if (source.substr(at, 3) == "(?C") return std::unexpected(std::string(kCallout));
    const std::size_t length =
        source[at] == '\\' ? std::min<std::size_t>(2, source.size() - at) : 1;
    out += source.substr(at, length);
    at += length;
  }
  return out;
}

}  // namespace vorn::url::pattern
