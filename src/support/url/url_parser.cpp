/*
 * Parses URL text into a UrlRecord with a state machine that reads one byte at a time, and writes
 * records back as text. basicParse cleans the input, then Parser::run hands each byte to the
 * method of the current state, which writes to the record, gathers bytes in a shared buffer or
 * picks the next state. The end of input is passed to the states as a value of its own, so they
 * can finish what they hold. A state override starts the machine in the middle to change one
 * component of an existing record, and several states then stop early or refuse input they would
 * otherwise accept.
 */
#include "support/url/url_parser.h"

#include <algorithm>
#include <array>
#include <string>

#include "support/url/host.h"
#include "support/url/percent_encode.h"

namespace vorn::url {
namespace {

// Bytes reach the states as 0 to 255, so -1 cannot be mistaken for one, not even for a NUL or 0xFF
// in the input.
constexpr int kEof = -1;

bool isAsciiAlpha(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiDigit(int c) {
  return c >= '0' && c <= '9';
}
bool isAsciiAlphanumeric(int c) {
  return isAsciiAlpha(c) || isAsciiDigit(c);
}
char asciiLower(int c) {
  return static_cast<char>((c >= 'A' && c <= 'Z') ? c + 32 : c);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return asciiLower(x) == asciiLower(y);
         });
}

// The escaped dot counts too, in either case, so "%2E" cannot slip through as an ordinary segment
// name.
bool isSingleDotSegment(std::string_view s) {
  return s == "." || equalsIgnoringCase(s, "%2e");
}

bool isDoubleDotSegment(std::string_view s) {
  return s == ".." || equalsIgnoringCase(s, ".%2e") || equalsIgnoringCase(s, "%2e.") ||
         equalsIgnoringCase(s, "%2e%2e");
}

// Accepts both "C:" and the older "C|"; the path state rewrites the second form to the first.
bool isWindowsDriveLetter(std::string_view s) {
  return s.size() == 2 && isAsciiAlpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

bool isNormalizedWindowsDriveLetter(std::string_view s) {
  return s.size() == 2 && isAsciiAlpha(s[0]) && s[1] == ':';
}

// The letter must be a whole segment: "C:/x" and "C:" qualify, "C:x" does not.
bool startsWithWindowsDriveLetter(std::string_view s) {
  if (s.size() < 2 || !isWindowsDriveLetter(s.substr(0, 2))) return false;
  if (s.size() == 2) return true;
  const char third = s[2];
  return third == '/' || third == '\\' || third == '?' || third == '#';
}

void shortenPath(UrlRecord& url) {
  if (url.scheme == "file" && url.path.size() == 1 && isNormalizedWindowsDriveLetter(url.path[0])) {
    return;
  }
  if (!url.path.empty()) url.path.pop_back();
}

bool isC0ControlOrSpace(char c) {
  return static_cast<unsigned char>(c) <= 0x20;
}

// Strips leading and trailing C0 controls and spaces (fresh parses only),
// removes tabs and newlines, and makes the text valid UTF-8. Most inputs
// need none of it and are used in place.
std::string_view preprocess(std::string_view input, bool trim, std::string& storage) {
  if (trim) {
    while (!input.empty() && isC0ControlOrSpace(input.front())) input.remove_prefix(1);
    while (!input.empty() && isC0ControlOrSpace(input.back())) input.remove_suffix(1);
  }
  bool clean = true;
  bool ascii = true;
  for (const char c : input) {
    if (c == '\t' || c == '\n' || c == '\r') clean = false;
    if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
  }
  // The returned view points into the caller's text here and into storage otherwise, so both must
  // outlive the parser that reads it.
  if (clean && (ascii || isValidUtf8(input))) return input;
  std::string cleaned;
  cleaned.reserve(input.size());
  for (const char c : input) {
    if (c != '\t' && c != '\n' && c != '\r') cleaned.push_back(c);
  }
  // Validity is tested again after the removal, because dropping a newline can join bytes into one
  // sequence: C3 0A A9 becomes the valid C3 A9.
  storage = ascii || isValidUtf8(cleaned) ? std::move(cleaned) : toValidUtf8(cleaned);
  return storage;
}

// The state machine for one parse; an object is used for a single run. After each step run moves
// pointer_ on by one, so a state that calls back() before switching makes the next state read the
// same byte again, and a state that does not has consumed it. Without a base, base_ is null, and
// the states that read it are entered only after a check for that.
class Parser {
 public:
  Parser(std::string_view input, const UrlRecord* base, UrlRecord& url,
         std::optional<ParserState> stateOverride)
      : input_(input),
        base_(base),
        url_(url),
        override_(stateOverride),
        state_(stateOverride.value_or(ParserState::SchemeStart)),
        special_(url.isSpecial()) {}

  std::expected<void, std::string_view> run();

 private:
  enum class Step { Continue, Return };
  using StepResult = std::expected<Step, std::string_view>;

  // Any index outside the input, before it or past it, gives kEof, so callers may look ahead
  // without a bounds check.
  int at(std::ptrdiff_t i) const {
    return (i >= 0 && static_cast<std::size_t>(i) < input_.size())
               ? static_cast<unsigned char>(input_[static_cast<std::size_t>(i)])
               : kEof;
  }
  std::string_view remaining() const {
    const auto next = static_cast<std::size_t>(pointer_ + 1);
    return next < input_.size() ? input_.substr(next) : std::string_view{};
  }
  std::string_view fromPointer() const {
    const auto here = static_cast<std::size_t>(pointer_);
    return here < input_.size() ? input_.substr(here) : std::string_view{};
  }
  bool special() const { return special_; }
  // Scheme changes go through here because special_ caches a table lookup that several states need
  // for each byte; setting url_.scheme alone would leave it stale.
  void setScheme(std::string scheme) {
    url_.scheme = std::move(scheme);
    special_ = url_.isSpecial();
  }
  bool isSpecialBackslash(int c) const { return c == '\\' && special(); }

  StepResult schemeStart(int c);
  StepResult scheme(int c);
  StepResult noScheme(int c);
  StepResult relative(int c);
  StepResult relativeSlash(int c);
  StepResult authority(int c);
  StepResult host(int c);
  StepResult port(int c);
  StepResult file(int c);
  StepResult fileSlash(int c);
  StepResult fileHost(int c);
  StepResult pathStart(int c);
  StepResult path(int c);
  StepResult opaquePath(int c);
  StepResult query(int c);
  StepResult fragment(int c);
  StepResult dispatch(int c);

  void back() { --pointer_; }
  void setHost(Host h) {
    url_.host = std::move(h.serialized);
    url_.hostKind = h.kind;
  }
  void setEmptyHost() {
    url_.host.clear();
    url_.hostKind = HostKind::Empty;
  }
  void copyAuthorityFromBase() {
    url_.username = base_->username;
    url_.password = base_->password;
    url_.host = base_->host;
    url_.hostKind = base_->hostKind;
    url_.port = base_->port;
  }

  std::string_view input_;
  const UrlRecord* base_;
  UrlRecord& url_;
  // Set when only one component is being changed; empty for a whole URL.
  std::optional<ParserState> override_;
  ParserState state_;
  // Signed, because back() at the first byte and the restart in scheme() both take it to -1 before
  // run adds one.
  std::ptrdiff_t pointer_ = 0;
  // Text gathered for the component at hand. States clear it before handing over, save fileHost
  // with a drive letter.
  std::string buffer_;
  bool atSignSeen_ = false;
  // True between '[' and ']', where a ':' belongs to an IPv6 address and does not start a port.
  bool insideBrackets_ = false;
  bool passwordTokenSeen_ = false;
  bool special_ = false;
};

Parser::StepResult Parser::schemeStart(int c) {
  if (isAsciiAlpha(c)) {
    buffer_.push_back(asciiLower(c));
    state_ = ParserState::Scheme;
  } else if (!override_) {
    state_ = ParserState::NoScheme;
    back();
  } else {
    return std::unexpected(reason::kRelativeWithoutBase);
  }
  return Step::Continue;
}

Parser::StepResult Parser::scheme(int c) {
  if (isAsciiAlphanumeric(c) || c == '+' || c == '-' || c == '.') {
    buffer_.push_back(asciiLower(c));
    return Step::Continue;
  }
  if (c == ':') {
    if (override_) {
      // A scheme change may not cross between special and not special, nor
      // give "file" credentials, a port or take it from an empty host.
      if (url_.isSpecial() != isSpecialScheme(buffer_)) return Step::Return;
      if ((url_.includesCredentials() || url_.port) && buffer_ == "file") return Step::Return;
      if (url_.scheme == "file" && url_.hostKind == HostKind::Empty) return Step::Return;
    }
    setScheme(std::move(buffer_));
    buffer_.clear();
    if (override_) {
      // The port may have become the default through the change: port 443 is kept on an http URL
      // and dropped once the scheme is https.
      if (url_.port && url_.port == defaultPort(url_.scheme)) url_.port.reset();
      return Step::Return;
    }
    if (url_.scheme == "file") {
      state_ = ParserState::File;
    } else if (special() && base_ != nullptr && base_->scheme == url_.scheme) {
      // The base has the same special scheme, so "http:x" may still be relative to it; two slashes
      // decide.
      state_ = ParserState::SpecialRelativeOrAuthority;
    } else if (special()) {
      state_ = ParserState::SpecialAuthoritySlashes;
    } else if (!remaining().empty() && remaining().front() == '/') {
      state_ = ParserState::PathOrAuthority;
      // Skips the '/' just seen, so the next state looks at the byte after it: a second '/' means
      // an authority, anything else starts the path.
      ++pointer_;
    } else {
      // No slash follows the scheme, as in "mailto:x": the rest is one opaque text, kept as the
      // single path element.
      url_.opaquePath = true;
      url_.path.assign(1, std::string());
      state_ = ParserState::OpaquePath;
    }
    return Step::Continue;
  }
  if (!override_) {
    buffer_.clear();
    state_ = ParserState::NoScheme;
    // What was read is no scheme, as in "a/b". The buffer is dropped and run's increment brings
    // the pointer back to 0, so the text is read again from its start.
    pointer_ = -1;
    return Step::Continue;
  }
  return std::unexpected(reason::kRelativeWithoutBase);
}

Parser::StepResult Parser::noScheme(int c) {
  // A base with an opaque path has no segments to resolve against, so only a fragment can be added
  // to it.
  if (base_ == nullptr || (base_->opaquePath && c != '#')) {
    return std::unexpected(reason::kRelativeWithoutBase);
  }
  if (base_->opaquePath && c == '#') {
    setScheme(base_->scheme);
    url_.opaquePath = true;
    url_.path = base_->path;
    url_.query = base_->query;
    url_.fragment = std::string();
    state_ = ParserState::Fragment;
  } else if (base_->scheme != "file") {
    state_ = ParserState::Relative;
    back();
  } else {
    state_ = ParserState::File;
    back();
  }
  return Step::Continue;
}

Parser::StepResult Parser::relative(int c) {
  setScheme(base_->scheme);
  if (c == '/' || isSpecialBackslash(c)) {
    state_ = ParserState::RelativeSlash;
    return Step::Continue;
  }
  copyAuthorityFromBase();
  url_.path = base_->path;
  url_.query = base_->query;
  if (c == '?') {
    url_.query = std::string();
    state_ = ParserState::Query;
  } else if (c == '#') {
    url_.fragment = std::string();
    state_ = ParserState::Fragment;
  } else if (c != kEof) {
    url_.query.reset();
    shortenPath(url_);
    state_ = ParserState::Path;
    back();
  }
  return Step::Continue;
}

Parser::StepResult Parser::relativeSlash(int c) {
  if (special() && (c == '/' || c == '\\')) {
    state_ = ParserState::SpecialAuthorityIgnoreSlashes;
  } else if (c == '/') {
    state_ = ParserState::Authority;
  } else {
    // A single slash keeps the base's host, credentials and port but not its path, which starts
    // out empty.
    copyAuthorityFromBase();
    state_ = ParserState::Path;
    back();
  }
  return Step::Continue;
}

Parser::StepResult Parser::authority(int c) {
  if (c == '@') {
    // An earlier '@' turned out to be part of the credentials, so it is put back in escaped form:
    // "a@b@h" gives the username "a%40b" and the host "h".
    if (atSignSeen_) buffer_.insert(0, "%40");
    atSignSeen_ = true;
    for (const char b : buffer_) {
      // Only the first ':' separates the two: "u:p:q@h" gives the username "u" and the password
      // "p%3Aq".
      if (b == ':' && !passwordTokenSeen_) {
        passwordTokenSeen_ = true;
        continue;
      }
      percentEncodeByte(passwordTokenSeen_ ? url_.password : url_.username,
                        static_cast<unsigned char>(b), EncodeSet::Userinfo);
    }
    buffer_.clear();
  } else if (c == kEof || c == '/' || c == '?' || c == '#' || isSpecialBackslash(c)) {
    if (atSignSeen_ && buffer_.empty()) return std::unexpected(reason::kEmptyHost);
    pointer_ -= static_cast<std::ptrdiff_t>(buffer_.size()) + 1;
    buffer_.clear();
    state_ = ParserState::Host;
  } else {
    buffer_.push_back(static_cast<char>(c));
  }
  return Step::Continue;
}

Parser::StepResult Parser::host(int c) {
  if (override_ && url_.scheme == "file") {
    back();
    state_ = ParserState::FileHost;
    return Step::Continue;
  }
  if (c == ':' && !insideBrackets_) {
    if (buffer_.empty()) return std::unexpected(reason::kEmptyHost);
    // A change of the hostname alone may not bring a port along; an override with Host goes on to
    // the port state.
    if (override_ == ParserState::Hostname) return std::unexpected(reason::kInvalidPort);
    auto parsed = parseHost(buffer_, !special());
    if (!parsed) return std::unexpected(parsed.error());
    setHost(std::move(*parsed));
    buffer_.clear();
    state_ = ParserState::Port;
    return Step::Continue;
  }
  if (c == kEof || c == '/' || c == '?' || c == '#' || isSpecialBackslash(c)) {
    back();
    // A special URL needs a host. For other schemes an empty one is accepted, unless an override
    // would leave credentials or a port without a host.
    if (special() && buffer_.empty()) return std::unexpected(reason::kEmptyHost);
    if (override_ && buffer_.empty() && (url_.includesCredentials() || url_.port)) {
      return std::unexpected(reason::kEmptyHost);
    }
    if (buffer_.empty()) {
      setEmptyHost();
    } else {
      auto parsed = parseHost(buffer_, !special());
      if (!parsed) return std::unexpected(parsed.error());
      setHost(std::move(*parsed));
    }
    buffer_.clear();
    state_ = ParserState::PathStart;
    // With an override the work ends at the host, so the path of the existing record is not
    // touched.
    if (override_) return Step::Return;
    return Step::Continue;
  }
  if (c == '[') insideBrackets_ = true;
  if (c == ']') insideBrackets_ = false;
  buffer_.push_back(static_cast<char>(c));
  return Step::Continue;
}

Parser::StepResult Parser::port(int c) {
  if (isAsciiDigit(c)) {
    buffer_.push_back(static_cast<char>(c));
    return Step::Continue;
  }
  // With an override any other byte ends the number as well, so "8080abc" sets 8080; in a whole
  // URL the same text is an error.
  if (c == kEof || c == '/' || c == '?' || c == '#' || isSpecialBackslash(c) || override_) {
    if (!buffer_.empty()) {
      std::uint32_t value = 0;
      for (const char digit : buffer_) {
        value = value * 10 + static_cast<std::uint32_t>(digit - '0');
        // Testing after each digit keeps the value small enough never to overflow, however many
        // digits there are: it is at most 65535 before the next multiplication. Leading zeros do
        // no harm.
        if (value > 65535) return std::unexpected(reason::kInvalidPort);
      }
      const auto number = static_cast<std::uint16_t>(value);
      if (number == defaultPort(url_.scheme)) {
        url_.port.reset();
      } else {
        url_.port = number;
      }
      buffer_.clear();
      if (override_) return Step::Return;
    }
    if (override_) return std::unexpected(reason::kInvalidPort);
    state_ = ParserState::PathStart;
    back();
    return Step::Continue;
  }
  return std::unexpected(reason::kInvalidPort);
}

Parser::StepResult Parser::file(int c) {
  setScheme("file");
  // A file URL has an empty host rather than none, which is why it is written with "//".
  setEmptyHost();
  if (c == '/' || c == '\\') {
    state_ = ParserState::FileSlash;
    return Step::Continue;
  }
  if (base_ != nullptr && base_->scheme == "file") {
    url_.host = base_->host;
    url_.hostKind = base_->hostKind;
    url_.path = base_->path;
    url_.query = base_->query;
    if (c == '?') {
      url_.query = std::string();
      state_ = ParserState::Query;
    } else if (c == '#') {
      url_.fragment = std::string();
      state_ = ParserState::Fragment;
    } else if (c != kEof) {
      url_.query.reset();
      if (!startsWithWindowsDriveLetter(fromPointer())) {
        shortenPath(url_);
      } else {
        url_.path.clear();
      }
      state_ = ParserState::Path;
      back();
    }
    return Step::Continue;
  }
  state_ = ParserState::Path;
  back();
  return Step::Continue;
}

Parser::StepResult Parser::fileSlash(int c) {
  if (c == '/' || c == '\\') {
    state_ = ParserState::FileHost;
    return Step::Continue;
  }
  if (base_ != nullptr && base_->scheme == "file") {
    url_.host = base_->host;
    url_.hostKind = base_->hostKind;
    if (!startsWithWindowsDriveLetter(fromPointer()) && !base_->path.empty() &&
        isNormalizedWindowsDriveLetter(base_->path[0])) {
      url_.path.push_back(base_->path[0]);
    }
  }
  state_ = ParserState::Path;
  back();
  return Step::Continue;
}

Parser::StepResult Parser::fileHost(int c) {
  if (c != kEof && c != '/' && c != '\\' && c != '?' && c != '#') {
    buffer_.push_back(static_cast<char>(c));
    return Step::Continue;
  }
  back();
  if (!override_ && isWindowsDriveLetter(buffer_)) {
    // The buffer stays: it becomes the first path segment.
    state_ = ParserState::Path;
    return Step::Continue;
  }
  if (buffer_.empty()) {
    setEmptyHost();
    if (override_) return Step::Return;
    state_ = ParserState::PathStart;
    return Step::Continue;
  }
  auto parsed = parseHost(buffer_, !special());
  if (!parsed) return std::unexpected(parsed.error());
  if (parsed->kind == HostKind::Domain && parsed->serialized == "localhost") {
    setEmptyHost();
  } else {
    setHost(std::move(*parsed));
  }
  if (override_) return Step::Return;
  buffer_.clear();
  state_ = ParserState::PathStart;
  return Step::Continue;
}

Parser::StepResult Parser::pathStart(int c) {
  if (special()) {
    state_ = ParserState::Path;
    if (c != '/' && c != '\\') back();
  } else if (!override_ && c == '?') {
    url_.query = std::string();
    state_ = ParserState::Query;
  } else if (!override_ && c == '#') {
    url_.fragment = std::string();
    state_ = ParserState::Fragment;
  } else if (c != kEof) {
    state_ = ParserState::Path;
    if (c != '/') back();
  } else if (override_ && !url_.hasHost()) {
    url_.path.emplace_back();
  }
  return Step::Continue;
}

Parser::StepResult Parser::path(int c) {
  const bool slash = c == '/' || isSpecialBackslash(c);
  // With an override '?' and '#' do not end the path; they fall through to the encoding below and
  // become "%3F" and "%23".
  if (c == kEof || slash || (!override_ && (c == '?' || c == '#'))) {
    // "/a/b/../c" drops b and gives [a, c]. When the dots end the path, an empty segment is added
    // to keep the final slash: "/a/b/.." gives [a, ""], written as "/a/".
    if (isDoubleDotSegment(buffer_)) {
      shortenPath(url_);
      if (!slash) url_.path.emplace_back();
    } else if (isSingleDotSegment(buffer_) && !slash) {
      url_.path.emplace_back();
    } else if (!isSingleDotSegment(buffer_)) {
      // Only the first segment can be a drive letter; "C|" is stored as "C:", the form shortenPath
      // recognises.
      if (url_.scheme == "file" && url_.path.empty() && isWindowsDriveLetter(buffer_)) {
        buffer_[1] = ':';
      }
      url_.path.push_back(std::move(buffer_));
    }
    buffer_.clear();
    if (c == '?') {
      url_.query = std::string();
      state_ = ParserState::Query;
    } else if (c == '#') {
      url_.fragment = std::string();
      state_ = ParserState::Fragment;
    }
    return Step::Continue;
  }
  // The Path set leaves '.' and '%' alone, so the dot segment tests above still see "%2e" as it
  // was written.
  percentEncodeByte(buffer_, static_cast<unsigned char>(c), EncodeSet::Path);
  return Step::Continue;
}

Parser::StepResult Parser::opaquePath(int c) {
  if (url_.path.empty()) url_.path.emplace_back();
  std::string& opaque = url_.path.front();
  if (c == '?') {
    url_.query = std::string();
    state_ = ParserState::Query;
  } else if (c == '#') {
    url_.fragment = std::string();
    state_ = ParserState::Fragment;
  } else if (c == ' ') {
    // A space right before the query or fragment is encoded so that it
    // survives a later removal of that query or fragment.
    const int next = at(pointer_ + 1);
    // Only the last space of a run is encoded: in "a  ?q" the first is followed by another space
    // and stays.
    if (next == '?' || next == '#') {
      opaque += "%20";
    } else {
      opaque.push_back(' ');
    }
  } else if (c != kEof) {
    percentEncodeByte(opaque, static_cast<unsigned char>(c), EncodeSet::C0Control);
  }
  return Step::Continue;
}

Parser::StepResult Parser::query(int c) {
  if ((!override_ && c == '#') || c == kEof) {
    // Special schemes also encode the apostrophe. The text is appended to a query that is already
    // set, so an override that should replace the query needs it cleared first.
    const EncodeSet set = special() ? EncodeSet::SpecialQuery : EncodeSet::Query;
    if (!url_.query) url_.query = std::string();
    percentEncode(*url_.query, buffer_, set);
    buffer_.clear();
    if (c == '#') {
      url_.fragment = std::string();
      state_ = ParserState::Fragment;
    }
  } else {
    buffer_.push_back(static_cast<char>(c));
  }
  return Step::Continue;
}

Parser::StepResult Parser::fragment(int c) {
  if (c != kEof) {
    if (!url_.fragment) url_.fragment = std::string();
    // Runs to the end of the input; a further '#' is not in the Fragment set and is kept as it is.
    // Like the query, this appends to what is there.
    percentEncodeByte(*url_.fragment, static_cast<unsigned char>(c), EncodeSet::Fragment);
  }
  return Step::Continue;
}

Parser::StepResult Parser::dispatch(int c) {
  switch (state_) {
    case ParserState::SchemeStart:
      return schemeStart(c);
    case ParserState::Scheme:
      return scheme(c);
    case ParserState::NoScheme:
      return noScheme(c);
    case ParserState::SpecialRelativeOrAuthority:
      // Two slashes start a new authority, and the extra step skips the second. With anything else
      // the URL is relative to the base, and the byte is read again.
      if (c == '/' && !remaining().empty() && remaining().front() == '/') {
        state_ = ParserState::SpecialAuthorityIgnoreSlashes;
        ++pointer_;
      } else {
        state_ = ParserState::Relative;
        back();
      }
      return Step::Continue;
    case ParserState::PathOrAuthority:
      if (c == '/') {
        state_ = ParserState::Authority;
      } else {
        state_ = ParserState::Path;
        back();
      }
      return Step::Continue;
    case ParserState::Relative:
      return relative(c);
    case ParserState::RelativeSlash:
      return relativeSlash(c);
    case ParserState::SpecialAuthoritySlashes:
      // The slashes are optional for a special scheme: "http:a/b" goes back to 'a', and the next
      // state also skips any surplus slashes or backslashes.
      if (c == '/' && !remaining().empty() && remaining().front() == '/')
        ++pointer_;
      else
        back();
      state_ = ParserState::SpecialAuthorityIgnoreSlashes;
      return Step::Continue;
    case ParserState::SpecialAuthorityIgnoreSlashes:
      if (c != '/' && c != '\\') {
        state_ = ParserState::Authority;
        back();
      }
      return Step::Continue;
    case ParserState::Authority:
      return authority(c);
    case ParserState::Host:
    case ParserState::Hostname:
      return host(c);
    case ParserState::Port:
      return port(c);
    case ParserState::File:
      return file(c);
    case ParserState::FileSlash:
      return fileSlash(c);
    case ParserState::FileHost:
      return fileHost(c);
    case ParserState::PathStart:
      return pathStart(c);
    case ParserState::Path:
      return path(c);
    case ParserState::OpaquePath:
      return opaquePath(c);
    case ParserState::Query:
      return query(c);
    case ParserState::Fragment:
      return fragment(c);
  }
  return Step::Continue;
}

std::expected<void, std::string_view> Parser::run() {
  while (true) {
    const int c = at(pointer_);
    const auto step = dispatch(c);
    if (!step) return std::unexpected(step.error());
    if (*step == Step::Return) return {};
    if (pointer_ >= static_cast<std::ptrdiff_t>(input_.size())) return {};
    ++pointer_;
  }
}

}  // namespace

// Trims only when there is no override, as the text is then a whole URL. The record is written
// while parsing goes on, so after an error it may be partly changed; callers that need the old
// value must parse into a copy.
std::expected<void, std::string_view> basicParse(std::string_view input, const UrlRecord* base,
                                                 UrlRecord& url,
                                                 std::optional<ParserState> stateOverride) {
  std::string storage;
  const std::string_view cleaned = preprocess(input, !stateOverride.has_value(), storage);
  Parser parser(cleaned, base, url, stateOverride);
  return parser.run();
}

// Each segment is written with a '/' before it, so [a, ""] gives "/a/" and an empty path gives "".
// An opaque path is returned without any slash.
std::string serializePath(const UrlRecord& url) {
  if (url.opaquePath) return url.path.empty() ? std::string() : url.path.front();
  std::string out;
  for (const std::string& segment : url.path) {
    out.push_back('/');
    out += segment;
  }
  return out;
}

std::string serializeUrl(const UrlRecord& url, bool excludeFragment) {
  std::string out = url.scheme;
  out.push_back(':');
  // An empty host still counts as a host, so file URLs get their "//" here.
  if (url.hasHost()) {
    out += "//";
    if (url.includesCredentials()) {
      out += url.username;
      if (!url.password.empty()) {
        out.push_back(':');
        out += url.password;
      }
      out.push_back('@');
    }
    out += url.host;
    if (url.port) {
      out.push_back(':');
      out += std::to_string(*url.port);
    }
  }
  if (!url.hasHost() && !url.opaquePath && url.path.size() > 1 && url.path[0].empty()) {
    out += "/.";
  }
  out += serializePath(url);
  if (url.query) {
    out.push_back('?');
    out += *url.query;
  }
  if (!excludeFragment && url.fragment) {
    out.push_back('#');
    out += *url.fragment;
  }
  return out;
}

}  // namespace vorn::url
