/*
 * Turns pattern text into a list of parts, and parts back into a regular expression or into
 * pattern text. Tokenizer splits the input into tokens closed by an End token, and PatternParser
 * reads them with a single forward cursor, gathering plain text until a group forces it out as a
 * part. generateRegex and generatePatternString then work from those parts alone. All three stages
 * rebuild the segment wildcard from the delimiter, so the same options must be passed for parsing
 * and for generating.
 */
#include "support/url/pattern_parser.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <optional>

#include "support/url/pattern_regex.h"

namespace vorn::url::pattern {
namespace {

// Both "*" and "(.*)" reduce to this expression, so they produce the same kind of part.
constexpr std::string_view kFullWildcardRegexp = ".*";

bool isAscii(char32_t c) {
  return c < 0x80;
}

// Reads the code point at `position`; an invalid byte reads as itself.
char32_t codePointAt(std::string_view input, std::size_t position, std::size_t& next) {
  auto index = static_cast<int32_t>(position);
  UChar32 c = 0;
  U8_NEXT(input.data(), index, static_cast<int32_t>(input.size()), c);
  next = static_cast<std::size_t>(index);
  if (c < 0) return static_cast<unsigned char>(input[position]);
  return static_cast<char32_t>(c);
}

// Returns 0 for empty text, which callers must tell apart from a real code point. The check
// matters because codePointAt needs at least one byte to read.
char32_t firstCodePoint(std::string_view text) {
  std::size_t next = 0;
  return text.empty() ? 0 : codePointAt(text, 0, next);
}

char32_t lastCodePoint(std::string_view text) {
  if (text.empty()) return 0;
  auto index = static_cast<int32_t>(text.size());
  UChar32 c = 0;
  U8_PREV(text.data(), 0, index, c);
  return c < 0 ? static_cast<unsigned char>(text.back()) : static_cast<char32_t>(c);
}

bool isAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

class Tokenizer {
 public:
  Tokenizer(std::string_view input, TokenizePolicy policy) : input_(input), policy_(policy) {}

  std::expected<std::vector<Token>, PatternError> run();

 private:
  // The token records index_, where its source text starts, while its value may start later, for
  // example after a ':' or a backslash. The cursor moves last because the token needs the old
  // position.
  void addToken(TokenType type, std::size_t next, std::size_t valuePosition,
                std::size_t valueLength) {
    tokens_.push_back(Token{type, index_, std::string(input_.substr(valuePosition, valueLength))});
    index_ = next;
  }
  void addTokenDefaultLength(TokenType type, std::size_t next) {
    addToken(type, next, index_, next - index_);
  }
  // Under the strict policy this yields an error that stops the run. Otherwise the bad text
  // becomes an InvalidChar token, the cursor moves on, and the empty return value tells the caller
  // to continue.
  std::optional<PatternError> error(std::size_t next, std::size_t valuePosition) {
    if (policy_ == TokenizePolicy::Strict) {
      return PatternError{"Invalid pattern: unexpected character at position " +
                          std::to_string(valuePosition)};
    }
    addToken(TokenType::InvalidChar, next, valuePosition, next - valuePosition);
    return std::nullopt;
  }
  std::optional<PatternError> tokenizeName(std::size_t next);
  std::optional<PatternError> tokenizeRegexp(std::size_t next);

  std::string_view input_;
  TokenizePolicy policy_;
  std::size_t index_ = 0;
  std::vector<Token> tokens_;
};

// Called with `next` just past the ':'. For ":id/" the loop stops at the '/', the value is "id"
// and the cursor moves to 3. If no valid name character follows, only the ':' itself is reported.
std::optional<PatternError> Tokenizer::tokenizeName(std::size_t next) {
  const std::size_t nameStart = next;
  std::size_t namePosition = nameStart;
  while (namePosition < input_.size()) {
    std::size_t after = 0;
    const char32_t c = codePointAt(input_, namePosition, after);
    if (!isValidNameCodePoint(c, namePosition == nameStart)) break;
    namePosition = after;
  }
  if (namePosition <= nameStart) return error(nameStart, index_);
  addToken(TokenType::Name, namePosition, nameStart, namePosition - nameStart);
  return std::nullopt;
}

// Called with `next` just past the '('. Failures cover only that '(' , so under a lenient policy
// scanning resumes right after it and the rest is tokenised as ordinary input.
std::optional<PatternError> Tokenizer::tokenizeRegexp(std::size_t next) {
  // The opening parenthesis is already consumed, so depth starts at 1 and reaches 0 at its
  // partner.
  int depth = 1;
  const std::size_t regexpStart = next;
  std::size_t position = regexpStart;
  while (position < input_.size()) {
    std::size_t after = 0;
    char32_t c = codePointAt(input_, position, after);
    if (!isAscii(c)) return error(regexpStart, index_);
    // A leading '?' would turn the group into something other than a plain capture, and each group
    // must supply exactly one captured value.
    if (position == regexpStart && c == U'?') return error(regexpStart, index_);
    // The escaped character is skipped together with its backslash, so "\)" doesn't close the
    // group and "\(" doesn't open one.
    if (c == U'\\') {
      if (after >= input_.size()) return error(regexpStart, index_);
      c = codePointAt(input_, after, after);
      if (!isAscii(c)) return error(regexpStart, index_);
      position = after;
      continue;
    }
    if (c == U')') {
      --depth;
      if (depth == 0) {
        position = after;
        break;
      }
    } else if (c == U'(') {
      ++depth;
      if (after >= input_.size()) return error(regexpStart, index_);
      std::size_t afterNext = 0;
      // Only non-capturing groups may nest: the names must line up with the
      // groups of the generated expression.
      if (codePointAt(input_, after, afterNext) != U'?') return error(regexpStart, index_);
    }
    position = after;
  }
  if (depth != 0) return error(regexpStart, index_);
  // Leaves out the closing parenthesis, which position has already passed. For "(ab)" position is
  // 4 and regexpStart is 1, so the length is 2; "()" gives 0 and is refused.
  const std::size_t length = position - regexpStart - 1;
  if (length == 0) return error(regexpStart, index_);
  addToken(TokenType::Regexp, position, regexpStart, length);
  return std::nullopt;
}

std::expected<std::vector<Token>, PatternError> Tokenizer::run() {
  while (index_ < input_.size()) {
    std::size_t next = 0;
    const char32_t c = codePointAt(input_, index_, next);
    std::optional<PatternError> failure;
    switch (c) {
      // A '*' gets its own token type because it can be a wildcard or a modifier. The parser
      // decides from what stands before it.
      case U'*':
        addTokenDefaultLength(TokenType::Asterisk, next);
        break;
      case U'+':
      case U'?':
        addTokenDefaultLength(TokenType::OtherModifier, next);
        break;
      // The value holds only the character after the backslash, so an escaped ':' or '{' reaches
      // the parser as text. A backslash at the end of the input has nothing to escape and is an
      // error.
      case U'\\': {
        if (next >= input_.size()) {
          failure = error(next, index_);
          break;
        }
        const std::size_t escapedIndex = next;
        std::size_t after = 0;
        codePointAt(input_, escapedIndex, after);
        addToken(TokenType::EscapedChar, after, escapedIndex, after - escapedIndex);
        break;
      }
      case U'{':
        addTokenDefaultLength(TokenType::Open, next);
        break;
      case U'}':
        addTokenDefaultLength(TokenType::Close, next);
        break;
      case U':':
        failure = tokenizeName(next);
        break;
      case U'(':
        failure = tokenizeRegexp(next);
        break;
      default:
        addTokenDefaultLength(TokenType::Char, next);
        break;
    }
    if (failure) return std::unexpected(*failure);
  }
  // The End token lets the parser check that the input was used up, and gives it a position to
  // report. The tokens are moved out, so run is meant for a single call.
  tokens_.push_back(Token{TokenType::End, index_, std::string()});
  return std::move(tokens_);
}

// Recursive groups don't exist in this grammar, so one cursor without a stack is enough. The
// options and the encoding callback are held by reference and must outlive the parser.
class PatternParser {
 public:
  PatternParser(std::vector<Token> tokens, const Options& options, const EncodingCallback& encode)
      : tokens_(std::move(tokens)),
        options_(options),
        encode_(encode),
        segmentWildcard_("[^" + escapeRegexpString(options.delimiter) + "]+?") {}

  std::expected<std::vector<Part>, PatternError> run();

 private:
  // The cursor moves only on a match, so callers can try one type after another. The returned
  // pointer stays valid because tokens_ isn't changed after construction.
  const Token* tryConsume(TokenType type) {
    if (index_ >= tokens_.size() || tokens_[index_].type != type) return nullptr;
    return &tokens_[index_++];
  }
  const Token* tryConsumeRegexpOrWildcard(const Token* name) {
    const Token* token = tryConsume(TokenType::Regexp);
    // After a name, a '*' is left for tryConsumeModifier: ":id*" is a repeated name, while a lone
    // "*" is a wildcard.
    if (name == nullptr && token == nullptr) token = tryConsume(TokenType::Asterisk);
    return token;
  }
  const Token* tryConsumeModifier() {
    const Token* token = tryConsume(TokenType::OtherModifier);
    return token != nullptr ? token : tryConsume(TokenType::Asterisk);
  }
  std::string consumeText() {
    std::string result;
    while (true) {
      const Token* token = tryConsume(TokenType::Char);
      if (token == nullptr) token = tryConsume(TokenType::EscapedChar);
      if (token == nullptr) return result;
      result += token->value;
    }
  }
  std::optional<PatternError> consumeRequired(TokenType type) {
    if (tryConsume(type) != nullptr) return std::nullopt;
    const std::size_t at = index_ < tokens_.size() ? tokens_[index_].index : 0;
    return PatternError{"Invalid pattern: unexpected token at position " + std::to_string(at)};
  }
  std::optional<PatternError> addPendingFixedValue();
  std::optional<PatternError> addPart(std::string prefix, const Token* nameToken,
                                      const Token* regexpOrWildcard, std::string suffix,
                                      const Token* modifierToken);

  std::vector<Token> tokens_;
  const Options& options_;
  const EncodingCallback& encode_;
  std::string segmentWildcard_;
  std::vector<Part> parts_;
  std::string pendingFixedValue_;
  std::size_t index_ = 0;
  std::size_t nextNumericName_ = 0;
};

// Text is collected first and encoded as one run, so the callback sees neighbouring characters
// together. The flush must come before any later part is added, or the parts would be out of
// order.
std::optional<PatternError> PatternParser::addPendingFixedValue() {
  if (pendingFixedValue_.empty()) return std::nullopt;
  auto encoded = encode_(pendingFixedValue_);
  if (!encoded) return encoded.error();
  pendingFixedValue_.clear();
  parts_.push_back(Part{PartType::FixedText, std::move(*encoded), Modifier::None, "", "", ""});
  return std::nullopt;
}

Modifier modifierOf(const Token* token) {
  if (token == nullptr) return Modifier::None;
  if (token->value == "?") return Modifier::Optional;
  if (token->value == "*") return Modifier::ZeroOrMore;
  return Modifier::OneOrMore;
}

// Handles three cases: plain text without a modifier joins the pending text, text with a modifier
// such as "{ab}?" becomes its own fixed part, and a name, expression or wildcard becomes a
// matching group.
std::optional<PatternError> PatternParser::addPart(std::string prefix, const Token* nameToken,
                                                   const Token* regexpOrWildcard,
                                                   std::string suffix, const Token* modifierToken) {
  const Modifier modifier = modifierOf(modifierToken);
  if (nameToken == nullptr && regexpOrWildcard == nullptr && modifier == Modifier::None) {
    pendingFixedValue_ += prefix;
    return std::nullopt;
  }
  if (auto failure = addPendingFixedValue()) return failure;
  if (nameToken == nullptr && regexpOrWildcard == nullptr) {
    // An empty group such as "{}?" matches nothing, so no part is made.
    if (prefix.empty()) return std::nullopt;
    auto encoded = encode_(prefix);
    if (!encoded) return encoded.error();
    parts_.push_back(Part{PartType::FixedText, std::move(*encoded), modifier, "", "", ""});
    return std::nullopt;
  }
  std::string regexpValue;
  if (regexpOrWildcard == nullptr) {
    regexpValue = segmentWildcard_;
  } else if (regexpOrWildcard->type == TokenType::Asterisk) {
    regexpValue = kFullWildcardRegexp;
  } else {
    regexpValue = regexpOrWildcard->value;
  }
  // Expressions written out by hand are reduced to the wildcard they equal, so "(.*)" is stored
  // like "*". The value is cleared because the generators supply the text from the type.
  PartType type = PartType::Regexp;
  if (regexpValue == segmentWildcard_) {
    type = PartType::SegmentWildcard;
    regexpValue.clear();
  } else if (regexpValue == kFullWildcardRegexp) {
    type = PartType::FullWildcard;
    regexpValue.clear();
  }
  std::string name;
  if (nameToken != nullptr) {
    name = nameToken->value;
  } else {
    // Unnamed groups are numbered from 0 in order of appearance. They can't clash with written
    // names, since a name can't start with a digit.
    name = std::to_string(nextNumericName_++);
  }
  // Fixed parts carry an empty name and so never match here; a group's name is never empty.
  for (const Part& part : parts_) {
    if (part.name == name) return PatternError{"Invalid pattern: duplicate group name " + name};
  }
  auto encodedPrefix = encode_(prefix);
  if (!encodedPrefix) return encodedPrefix.error();
  auto encodedSuffix = encode_(suffix);
  if (!encodedSuffix) return encodedSuffix.error();
  parts_.push_back(Part{type, std::move(regexpValue), modifier, std::move(name),
                        std::move(*encodedPrefix), std::move(*encodedSuffix)});
  return std::nullopt;
}

// Each round tries a group with an optional preceding character, then plain text, then a braced
// group, and finally the end of the input. The order matters because the first attempt may already
// have consumed a character that the text step must keep.
std::expected<std::vector<Part>, PatternError> PatternParser::run() {
  while (index_ < tokens_.size()) {
    const Token* charToken = tryConsume(TokenType::Char);
    const Token* nameToken = tryConsume(TokenType::Name);
    const Token* regexpOrWildcard = tryConsumeRegexpOrWildcard(nameToken);
    if (nameToken != nullptr || regexpOrWildcard != nullptr) {
      std::string prefix = charToken != nullptr ? charToken->value : "";
      // Only the prefix character named by the options attaches to the group. With '/' as prefix,
      // "/:id?" makes the slash optional along with the name, while in "a:id" the "a" becomes
      // fixed text.
      if (!prefix.empty() && prefix != options_.prefix) {
        pendingFixedValue_ += prefix;
        prefix.clear();
      }
      if (auto failure = addPendingFixedValue()) return std::unexpected(*failure);
      const Token* modifierToken = tryConsumeModifier();
      if (auto failure =
              addPart(std::move(prefix), nameToken, regexpOrWildcard, "", modifierToken)) {
        return std::unexpected(*failure);
      }
      continue;
    }
    const Token* fixedToken = charToken;
    // An escaped character is never tried as a prefix, so in "\/:id" the slash stays fixed text
    // outside the group.
    if (fixedToken == nullptr) fixedToken = tryConsume(TokenType::EscapedChar);
    if (fixedToken != nullptr) {
      pendingFixedValue_ += fixedToken->value;
      continue;
    }
    if (tryConsume(TokenType::Open) != nullptr) {
      // Without a name or expression inside, this takes the whole content of the braces and the
      // suffix stays empty.
      std::string prefix = consumeText();
      const Token* innerName = tryConsume(TokenType::Name);
      const Token* innerRegexp = tryConsumeRegexpOrWildcard(innerName);
      std::string suffix = consumeText();
      // A nested '{' isn't consumed by any step above and so fails here.
      if (auto failure = consumeRequired(TokenType::Close)) return std::unexpected(*failure);
      const Token* modifierToken = tryConsumeModifier();
      if (auto failure = addPart(std::move(prefix), innerName, innerRegexp, std::move(suffix),
                                 modifierToken)) {
        return std::unexpected(*failure);
      }
      continue;
    }
    // Nothing else matched, so only the end is acceptable. In "a+" the "a" is stored as text, and
    // the '+' then fails with position 1.
    if (auto failure = addPendingFixedValue()) return std::unexpected(*failure);
    if (auto failure = consumeRequired(TokenType::End)) return std::unexpected(*failure);
  }
  return std::move(parts_);
}

std::string_view modifierString(Modifier modifier) {
  switch (modifier) {
    case Modifier::Optional:
      return "?";
    case Modifier::ZeroOrMore:
      return "*";
    case Modifier::OneOrMore:
      return "+";
    case Modifier::None:
      break;
  }
  return "";
}

}  // namespace

Options defaultOptions() {
  return Options{"", "", false};
}
Options hostnameOptions() {
  return Options{".", "", false};
}
// With '/' as both delimiter and prefix, a name matches within one path segment and takes the
// slash before it into its part.
Options pathnameOptions() {
  return Options{"/", "/", false};
}

// Digits are allowed after the first character only: ":a1" names "a1", but ":1" has no valid name.
bool isValidNameCodePoint(char32_t c, bool first) {
  if (c == U'$' || c == U'_') return true;
  if (first) return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ID_START);
  return c == 0x200C || c == 0x200D ||
         u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ID_CONTINUE);
}

std::expected<std::vector<Token>, PatternError> tokenize(std::string_view input,
                                                         TokenizePolicy policy) {
  return Tokenizer(input, policy).run();
}

std::expected<std::vector<Part>, PatternError> parsePatternString(std::string_view input,
                                                                  const Options& options,
                                                                  const EncodingCallback& encode) {
  auto tokens = tokenize(input, TokenizePolicy::Strict);
  if (!tokens) return std::unexpected(tokens.error());
  return PatternParser(std::move(*tokens), options, encode).run();
}

// Working byte by byte is enough for UTF-8, because the escaped characters are ASCII and never
// occur inside a multi-byte sequence. For example "a.b" becomes "a\.b".
std::string escapeRegexpString(std::string_view input) {
  std::string result;
  for (const char c : input) {
    if (std::string_view(".+*?^${}()[]|/\\").find(c) != std::string_view::npos) {
      result.push_back('\\');
    }
    result.push_back(c);
  }
  return result;
}

// Escapes only what the tokenizer treats as syntax. Characters such as '/' and '.' are ordinary in
// a pattern and stay bare.
std::string escapePatternString(std::string_view input) {
  std::string result;
  for (const char c : input) {
    if (std::string_view("+*?:{}()\\").find(c) != std::string_view::npos) result.push_back('\\');
    result.push_back(c);
  }
  return result;
}

// Every part that isn't fixed text adds one name and one capturing group, in the same order, so
// names[i] belongs to capture i + 1. New groups added here must be non-capturing to keep that
// pairing.
RegexAndNames generateRegex(const std::vector<Part>& parts, const Options& options) {
  const std::string segmentWildcard = "[^" + escapeRegexpString(options.delimiter) + "]+?";
  RegexAndNames out;
  std::string& result = out.regex;
  result = "^";
  for (const Part& part : parts) {
    const std::string_view modifier = modifierString(part.modifier);
    if (part.type == PartType::FixedText) {
      if (part.modifier == Modifier::None) {
        result += escapeRegexpString(part.value);
      } else {
        // The group makes the modifier cover the whole text; without it, "ab" with '?' would make
        // only the "b" optional.
        result += "(?:" + escapeRegexpString(part.value) + ")";
        result += modifier;
      }
      continue;
    }
    out.names.push_back(part.name);
    std::string regexpValue = part.value;
    if (part.type == PartType::SegmentWildcard) regexpValue = segmentWildcard;
    if (part.type == PartType::FullWildcard) regexpValue = kFullWildcardRegexp;
    const bool single = part.modifier == Modifier::None || part.modifier == Modifier::Optional;
    if (part.prefix.empty() && part.suffix.empty()) {
      if (part.modifier == Modifier::Optional) {
        result += "(?:(" + regexpValue + ")" + std::string(kNonEmptyCapture) + ")?";
      } else if (single) {
        result += "(" + regexpValue + ")";
      } else {
        // The repetition sits inside the capture, so the group holds the entire repeated run
        // rather than the last round.
        result += "((?:" + regexpValue + ")";
        result += modifier;
        result += ")";
      }
      continue;
    }
    const std::string prefix = escapeRegexpString(part.prefix);
    const std::string suffix = escapeRegexpString(part.suffix);
    if (single) {
      result += "(?:" + prefix + "(" + regexpValue + ")" + suffix + ")";
      result += modifier;
      continue;
    }
    // Suffix and prefix act as separators between repeats but stay outside the capture at both
    // ends. For "/:id+" this gives "(?:\/((?:X)(?:\/(?:X))*))", with X as the segment wildcard, so
    // "/a/b" captures "a/b". Zero repeats are allowed by making the whole group optional.
    result += "(?:" + prefix + "((?:" + regexpValue + ")(?:" + suffix + prefix +
              "(?:" + regexpValue + "))*)" + suffix + ")";
    if (part.modifier == Modifier::ZeroOrMore) result += "?";
  }
  result += "$";
  return out;
}

// Writes text that parses back to the same parts. Braces are added only where the neighbouring
// text would otherwise be read differently.
std::string generatePatternString(const std::vector<Part>& parts, const Options& options) {
  const std::string segmentWildcard = "[^" + escapeRegexpString(options.delimiter) + "]+?";
  const char32_t prefixCodePoint = firstCodePoint(options.prefix);
  std::string result;
  for (std::size_t index = 0; index < parts.size(); ++index) {
    const Part& part = parts[index];
    const Part* previous = index > 0 ? &parts[index - 1] : nullptr;
    const Part* next = index + 1 < parts.size() ? &parts[index + 1] : nullptr;
    if (part.type == PartType::FixedText) {
      if (part.modifier == Modifier::None) {
        result += escapePatternString(part.value);
      } else {
        result += "{" + escapePatternString(part.value) + "}";
        result += modifierString(part.modifier);
      }
      continue;
    }
    // A name starting with a digit was generated by the parser, so it isn't written out; parsing
    // the result numbers the group again.
    const bool customName = !part.name.empty() && !isAsciiDigit(part.name[0]);
    bool needsGrouping =
        !part.suffix.empty() || (!part.prefix.empty() && part.prefix != options.prefix);
    // Text right after a bare name could be taken as part of it. Name "id" before the text "x" is
    // written "{:id}x", and before an unnamed group it becomes "{:id}(...)", since ":id(...)"
    // would give the expression to the name.
    if (!needsGrouping && customName && part.type == PartType::SegmentWildcard &&
        part.modifier == Modifier::None && next != nullptr && next->prefix.empty() &&
        next->suffix.empty()) {
      if (next->type == PartType::FixedText) {
        needsGrouping =
            !next->value.empty() && isValidNameCodePoint(firstCodePoint(next->value), false);
      } else {
        needsGrouping = !next->name.empty() && isAsciiDigit(next->name[0]);
      }
    }
    // Without braces, the last character of the preceding text would be absorbed as this group's
    // prefix. Text "/" before a name without a prefix is therefore written "/{:id}".
    if (!needsGrouping && part.prefix.empty() && previous != nullptr &&
        previous->type == PartType::FixedText && !previous->value.empty() && prefixCodePoint != 0 &&
        lastCodePoint(previous->value) == prefixCodePoint) {
      needsGrouping = true;
    }
    if (needsGrouping) result += "{";
    result += escapePatternString(part.prefix);
    if (customName) result += ":" + part.name;
    if (part.type == PartType::Regexp) {
      result += "(" + part.value + ")";
    } else if (part.type == PartType::SegmentWildcard && !customName) {
      result += "(" + segmentWildcard + ")";
    } else if (part.type == PartType::FullWildcard) {
      // A bare '*' straight after another group would be read as that group's modifier, so "(.*)"
      // is written there. After text, an existing modifier, a brace or a prefix, the short form is
      // unambiguous.
      if (!customName &&
          (previous == nullptr || previous->type == PartType::FixedText ||
           previous->modifier != Modifier::None || needsGrouping || !part.prefix.empty())) {
        result += "*";
      } else {
        result += "(" + std::string(kFullWildcardRegexp) + ")";
      }
    }
    // The backslash ends the name before a suffix that could extend it: name "id" with suffix "x"
    // becomes "{:id\x}".
    if (part.type == PartType::SegmentWildcard && customName && !part.suffix.empty() &&
        isValidNameCodePoint(firstCodePoint(part.suffix), false)) {
      result += "\\";
    }
    result += escapePatternString(part.suffix);
    if (needsGrouping) result += "}";
    result += modifierString(part.modifier);
  }
  return result;
}

}  // namespace vorn::url::pattern
