#pragma once

// The pattern-string half of the URL pattern engine: the tokenizer, the part
// list, and the regular expression and normalised text made from it.

#include <cstddef>
#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/url/url_pattern.h"

namespace vorn::url::pattern {

enum class TokenType {
  Open,
  Close,
  Regexp,
  Name,
  Char,
  EscapedChar,
  OtherModifier,
  Asterisk,
  End,
  InvalidChar,
};

struct Token {
  TokenType type;
  std::size_t index;  // where the token starts in the input
  std::string value;
};

enum class TokenizePolicy { Strict, Lenient };

std::expected<std::vector<Token>, PatternError> tokenize(std::string_view input,
                                                         TokenizePolicy policy);

enum class PartType { FixedText, Regexp, SegmentWildcard, FullWildcard };
enum class Modifier { None, Optional, ZeroOrMore, OneOrMore };

struct Part {
  PartType type = PartType::FixedText;
  std::string value;
  Modifier modifier = Modifier::None;
  std::string name;
  std::string prefix;
  std::string suffix;
};

struct Options {
  std::string delimiter;  // one code point or empty
  std::string prefix;     // one code point or empty
  bool ignoreCase = false;
};

Options defaultOptions();
Options hostnameOptions();
Options pathnameOptions();

using EncodingCallback = std::function<std::expected<std::string, PatternError>(std::string_view)>;

std::expected<std::vector<Part>, PatternError> parsePatternString(std::string_view input,
                                                                  const Options& options,
                                                                  const EncodingCallback& encode);

struct RegexAndNames {
  std::string regex;
  std::vector<std::string> names;
};

RegexAndNames generateRegex(const std::vector<Part>& parts, const Options& options);
std::string generatePatternString(const std::vector<Part>& parts, const Options& options);

std::string escapeRegexpString(std::string_view input);
std::string escapePatternString(std::string_view input);
bool isValidNameCodePoint(char32_t c, bool first);

}  // namespace vorn::url::pattern
