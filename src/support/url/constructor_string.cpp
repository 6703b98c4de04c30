/*
 * Splits a URL pattern constructor string into component texts by walking its tokens with a state
 * machine. The run loop deals with groups and the end token and passes what remains to step, which
 * recognises the delimiters of the current component. changeState then stores the text collected
 * so far and opens the next component. When a delimiter shows only later what the earlier tokens
 * were, the parser rewinds to the component's start and reads them again in another state. These
 * methods share the position fields, so a parser object serves one run.
 */
#include "support/url/constructor_string.h"

#include <optional>
#include <vector>

#include "support/url/pattern_init.h"
#include "support/url/pattern_parser.h"
#include "support/url/pattern_regex.h"

namespace vorn::url::pattern {

// Defined in url_pattern.cpp: whether a compiled protocol component
// matches one of the special schemes.
std::expected<bool, PatternError> protocolPatternMatchesSpecialScheme(std::string_view protocol);

namespace {

enum class State {
  Init,
  Protocol,
  Authority,
  Username,
  Password,
  Hostname,
  Port,
  Pathname,
  Search,
  Hash,
  Done
};

class ConstructorStringParser {
 public:
  ConstructorStringParser(std::string_view input, std::vector<Token> tokens,
                          const ConstructorStringOptions& options)
      : input_(input), tokens_(std::move(tokens)), options_(options) {}

  std::expected<UrlPatternInit, PatternError> run();

 private:
  // Lookahead may run past the end; such an index, or a negative one, yields the last token. The
  // token list must not be empty.
  const Token& safeToken(std::ptrdiff_t index) const {
    if (index >= 0 && static_cast<std::size_t>(index) < tokens_.size()) {
      return tokens_[static_cast<std::size_t>(index)];
    }
    return tokens_.back();
  }
  // Matches a delimiter only where it stands for itself, so the ':' that begins a name such as
  // ":id" does not count. InvalidChar is included because lenient tokenizing keeps such characters
  // instead of failing.
  bool isNonSpecialPatternChar(std::ptrdiff_t index, std::string_view value) const {
    const Token& token = safeToken(index);
    if (token.value != value) return false;
    return token.type == TokenType::Char || token.type == TokenType::EscapedChar ||
           token.type == TokenType::InvalidChar;
  }
  bool isChar(std::string_view value) const { return isNonSpecialPatternChar(index_, value); }
  // A '?' either starts the search or makes the item before it optional. After a name, regexp,
  // closing brace or asterisk it is the modifier, so in "/:id?" the path goes on, while in "/a?b"
  // the search starts.
  bool isSearchPrefix() const {
    if (isChar("?")) return true;
    if (tokens_[static_cast<std::size_t>(index_)].value != "?") return false;
    if (index_ - 1 < 0) return true;
    const TokenType previous = safeToken(index_ - 1).type;
    return !(previous == TokenType::Name || previous == TokenType::Regexp ||
             previous == TokenType::Close || previous == TokenType::Asterisk);
  }
  bool nextIsAuthoritySlashes() const {
    return isNonSpecialPatternChar(index_ + 1, "/") && isNonSpecialPatternChar(index_ + 2, "/");
  }
  // Takes the input from the component's first token up to, but not including, the current one, so
  // the delimiter is left out. index_ must be a valid token position.
  std::string makeComponentString() const {
    const Token& token = tokens_[static_cast<std::size_t>(index_)];
    const std::size_t start = safeToken(componentStart_).index;
    return std::string(input_.substr(start, token.index - start));
  }
  // With increment_ at 0 the main loop does not step over the start token, so the new state reads
  // it too.
  void rewind() {
    index_ = componentStart_;
    increment_ = 0;
  }
  void rewindAndSetState(State state) {
    rewind();
    state_ = state;
  }
  std::optional<std::string>* component(State state) {
    switch (state) {
      case State::Protocol:
        return &result_.protocol;
      case State::Username:
        return &result_.username;
      case State::Password:
        return &result_.password;
      case State::Hostname:
        return &result_.hostname;
      case State::Port:
        return &result_.port;
      case State::Pathname:
        return &result_.pathname;
      case State::Search:
        return &result_.search;
      case State::Hash:
        return &result_.hash;
      // Init, Authority and Done own no component, so changeState stores nothing when leaving
      // them.
      default:
        return nullptr;
    }
  }
  void changeState(State newState, std::ptrdiff_t skip);
  // Must run while componentStart_ still marks the protocol, before changeState moves it.
  std::optional<PatternError> computeProtocolMatchesSpecialScheme() {
    const auto matches = protocolPatternMatchesSpecialScheme(makeComponentString());
    if (!matches) return matches.error();
    protocolMatchesSpecialScheme_ = *matches;
    return std::nullopt;
  }
  std::optional<PatternError> step();

  std::string_view input_;
  std::vector<Token> tokens_;
  ConstructorStringOptions options_;
  UrlPatternInit result_;
  std::ptrdiff_t componentStart_ = 0;
  std::ptrdiff_t index_ = 0;
  // Added to index_ after a token is handled. run resets it to 1; a rewind or state change sets it
  // to 0 because index_ is already in place.
  std::ptrdiff_t increment_ = 1;
  int groupDepth_ = 0;
  int ipv6BracketDepth_ = 0;
  bool protocolMatchesSpecialScheme_ = false;
  State state_ = State::Init;
};

bool stateIn(State state, std::initializer_list<State> states) {
  for (const State s : states) {
    if (s == state) return true;
  }
  return false;
}

void ConstructorStringParser::changeState(State newState, std::ptrdiff_t skip) {
  if (auto* target = component(state_)) *target = makeComponentString();
  if (state_ != State::Init && newState != State::Done) {
    if (stateIn(state_, {State::Protocol, State::Authority, State::Username, State::Password}) &&
        stateIn(newState, {State::Port, State::Pathname, State::Search, State::Hash}) &&
        !result_.hostname) {
      result_.hostname = "";
    }
    if (stateIn(state_, {State::Protocol, State::Authority, State::Username, State::Password,
                         State::Hostname, State::Port}) &&
        stateIn(newState, {State::Search, State::Hash}) && !result_.pathname) {
      result_.pathname = protocolMatchesSpecialScheme_ ? "/" : "";
    }
    if (stateIn(state_, {State::Protocol, State::Authority, State::Username, State::Password,
                         State::Hostname, State::Port, State::Pathname}) &&
        newState == State::Hash && !result_.search) {
      result_.search = "";
    }
  }
  state_ = newState;
  index_ += skip;
  componentStart_ = index_;
  increment_ = 0;
}

std::optional<PatternError> ConstructorStringParser::step() {
  switch (state_) {
    case State::Init:
      if (isChar(":")) rewindAndSetState(State::Protocol);
      break;
    case State::Protocol:
      if (isChar(":")) {
        if (auto failure = computeProtocolMatchesSpecialScheme()) return failure;
        State next = State::Pathname;
        std::ptrdiff_t skip = 1;
        if (nextIsAuthoritySlashes()) {
          next = State::Authority;
          skip = 3;
        } else if (protocolMatchesSpecialScheme_) {
          // A special scheme has an authority even without slashes: "https:a.com" still reads a
          // hostname, while "data:x" goes on as a pathname.
          next = State::Authority;
        }
        changeState(next, skip);
      }
      break;
    case State::Authority:
      if (isChar("@")) {
        // Only the '@' shows that the text before it was credentials, so it is read again from its
        // start.
        rewindAndSetState(State::Username);
      } else if (isChar("/") || isSearchPrefix() || isChar("#")) {
        rewindAndSetState(State::Hostname);
      }
      break;
    case State::Username:
      if (isChar(":")) {
        changeState(State::Password, 1);
      } else if (isChar("@")) {
        changeState(State::Hostname, 1);
      }
      break;
    case State::Password:
      if (isChar("@")) changeState(State::Hostname, 1);
      break;
    case State::Hostname:
      if (isChar("[")) {
        ++ipv6BracketDepth_;
      } else if (isChar("]")) {
        --ipv6BracketDepth_;
      } else if (isChar(":") && ipv6BracketDepth_ == 0) {
        changeState(State::Port, 1);
      } else if (isChar("/")) {
        // Skip 0 keeps the '/' as the first character of the pathname; '?' and '#' are skipped by
        // 1 because they are not part of their components.
        changeState(State::Pathname, 0);
      } else if (isSearchPrefix()) {
        changeState(State::Search, 1);
      } else if (isChar("#")) {
        changeState(State::Hash, 1);
      }
      break;
    case State::Port:
      if (isChar("/")) {
        changeState(State::Pathname, 0);
      } else if (isSearchPrefix()) {
        changeState(State::Search, 1);
      } else if (isChar("#")) {
        changeState(State::Hash, 1);
      }
      break;
    case State::Pathname:
      if (isSearchPrefix()) {
        changeState(State::Search, 1);
      } else if (isChar("#")) {
        changeState(State::Hash, 1);
      }
      break;
    case State::Search:
      if (isChar("#")) changeState(State::Hash, 1);
      break;
    case State::Hash:
    case State::Done:
      break;
  }
  return std::nullopt;
}

std::expected<UrlPatternInit, PatternError> ConstructorStringParser::run() {
  while (static_cast<std::size_t>(index_) < tokens_.size()) {
    increment_ = 1;
    const Token& token = tokens_[static_cast<std::size_t>(index_)];
    if (token.type == TokenType::End) {
      if (state_ == State::Init) {
        // No protocol was found, so the first token decides whether the string is a hash, a search
        // or a pathname.
        rewind();
        if (isChar("#")) {
          changeState(State::Hash, 1);
        } else if (isSearchPrefix()) {
          changeState(State::Search, 1);
        } else {
          changeState(State::Pathname, 0);
        }
        index_ += increment_;
        continue;
      }
      if (state_ == State::Authority) {
        rewindAndSetState(State::Hostname);
        index_ += increment_;
        continue;
      }
      changeState(State::Done, 0);
      break;
    }
    if (token.type == TokenType::Open) {
      ++groupDepth_;
      index_ += increment_;
      continue;
    }
    if (groupDepth_ > 0) {
      if (token.type == TokenType::Close) {
        --groupDepth_;
      } else {
        index_ += increment_;
        continue;
      }
    }
    if (auto failure = step()) return std::unexpected(*failure);
    index_ += increment_;
  }
  // A hostname without a port means the default port, not any port.
  if (options_.emptyPortAfterHostname && result_.hostname && !result_.port) result_.port = "";
  return result_;
}

}  // namespace

std::expected<UrlPatternInit, PatternError> parseConstructorString(
    std::string_view input, const ConstructorStringOptions& options) {
  auto tokens = tokenize(input, TokenizePolicy::Lenient);
  if (!tokens) return std::unexpected(tokens.error());
  return ConstructorStringParser(input, std::move(*tokens), options).run();
}

}  // namespace vorn::url::pattern
