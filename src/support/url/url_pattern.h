#pragma once

// A URL pattern engine that follows the WHATWG URL Pattern Standard:
// constructor strings and init dictionaries, compilation of each component
// into an anchored regular expression, and test/exec against URLs.
//
// A compiled pattern is immutable; copies share it, and any number of threads
// may match with it at once without locking.

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "support/url/url.h"

namespace vorn::url {

struct PatternError {
  std::string message;
};

// Components left absent match anything when compiled, and are left alone
// when a URL is matched against the init form.
struct UrlPatternInit {
  std::optional<std::string> protocol, username, password, hostname, port, pathname, search, hash,
      baseURL;

  friend bool operator==(const UrlPatternInit&, const UrlPatternInit&) = default;
};

struct UrlPatternOptions {
  bool ignoreCase = false;
};

struct ConstructorStringOptions {
  // The standard gives a string that names a hostname but no port the empty
  // port, which matches only the scheme's default port ("https://h/*" does not
  // match "https://h:8443/"). False leaves that port absent, for a caller
  // with a rule of its own for it; a port the string names is kept either way.
  bool emptyPortAfterHostname = true;
};

// What a pattern is matched against: a URL text or an init dictionary.
using UrlPatternInput = std::variant<std::string, UrlPatternInit>;

struct UrlPatternComponentResult {
  std::string input;
  // Group name (or its index for unnamed groups) and the matched text; an
  // optional group that did not take part has no value.
  std::vector<std::pair<std::string, std::optional<std::string>>> groups;

  // The value of one group, or nullopt when it has none or does not exist.
  std::optional<std::string> group(std::string_view name) const;
};

struct UrlPatternResult {
  std::vector<UrlPatternInput> inputs;
  UrlPatternComponentResult protocol, username, password, hostname, port, pathname, search, hash;
};

class UrlPattern {
 public:
  static std::expected<UrlPattern, PatternError> compile(
      std::string_view constructorString, std::optional<std::string_view> baseUrl = std::nullopt,
      UrlPatternOptions options = {});
  static std::expected<UrlPattern, PatternError> compile(const UrlPatternInit& init,
                                                         UrlPatternOptions options = {});

  // The standard's constructor-string parser alone: the components that the
  // string does not set stay absent, apart from the standard's completions
  // (an empty hostname before a path, "/" or "" before a search or hash, ""
  // before a hash, and the empty port after a hostname; see the options).
  static std::expected<UrlPatternInit, PatternError> parseConstructorString(
      std::string_view constructorString, std::optional<std::string_view> baseUrl = std::nullopt,
      ConstructorStringOptions options = {});

  bool test(std::string_view input, std::optional<std::string_view> baseUrl = std::nullopt) const;
  bool test(const UrlPatternInit& input) const;
  bool test(const Url& input) const;

  std::optional<UrlPatternResult> exec(
      std::string_view input, std::optional<std::string_view> baseUrl = std::nullopt) const;
  std::optional<UrlPatternResult> exec(const UrlPatternInit& input) const;
  std::optional<UrlPatternResult> exec(const Url& input) const;

  // The normalised pattern text of each component.
  const std::string& protocol() const;
  const std::string& username() const;
  const std::string& password() const;
  const std::string& hostname() const;
  const std::string& port() const;
  const std::string& pathname() const;
  const std::string& search() const;
  const std::string& hash() const;
  bool hasRegExpGroups() const;

  struct Compiled;

 private:
  explicit UrlPattern(std::shared_ptr<const Compiled> compiled) : compiled_(std::move(compiled)) {}
  std::shared_ptr<const Compiled> compiled_;
};

}  // namespace vorn::url
