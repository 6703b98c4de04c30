/*
 * Compiles a URL pattern into eight regular expressions, one per URL component, and matches URLs
 * against them. Compilation turns a constructor string or an init record into processed component
 * texts, then runs each text through compileComponent. Matching first reduces the input, whether
 * text, init or parsed Url, to eight plain strings, then tests each against its component's regex;
 * a match needs all eight to succeed. The compiled state is const and held through a shared
 * pointer, so test, exec and the getters only read it.
 */
#include "support/url/url_pattern.h"

#include <array>

#include "support/url/constructor_string.h"
#include "support/url/pattern_init.h"
#include "support/url/pattern_parser.h"
#include "support/url/pattern_regex.h"
#include "support/url/regexp_dialect.h"
#include "support/url/url_parser.h"

namespace vorn::url {
namespace pattern {
namespace {

constexpr std::array<std::string_view, 6> kSpecialSchemes = {"ftp",   "file", "http",
                                                             "https", "ws",   "wss"};

// One compiled component. patternString is regenerated from the parsed parts and is what the
// getters return, so it can differ from the text first given. names lists the group names in
// capture order, which matchComponent relies on to pair them with captures.
struct Component {
  std::string patternString;
  Regex regex;
  std::vector<std::string> names;
  bool hasRegexpGroups = false;
};

// Parses the pattern text into parts, translates any custom regular expressions, then generates
// and compiles one regex for the whole component. A failure at any step comes back as a
// PatternError that names the component.
std::expected<Component, PatternError> compileComponent(std::string_view name,
                                                        std::string_view input,
                                                        const EncodingCallback& encode,
                                                        const Options& options) {
  auto parts = parsePatternString(input, options, encode);
  if (!parts) {
    return std::unexpected(
        PatternError{"Invalid " + std::string(name) + " pattern: " + parts.error().message});
  }
  // A copy, because the translation below rewrites the regexp parts for the regex engine, while
  // generatePatternString needs them in the pattern's own syntax.
  std::vector<Part> regexParts = *parts;
  for (Part& part : regexParts) {
    // Only regexp parts carry regular expression text from the pattern; the other kinds pass
    // through as parsed.
    if (part.type != PartType::Regexp) continue;
    auto translated = toPcreDialect(part.value);
    if (!translated) {
      return std::unexpected(
          PatternError{"Invalid " + std::string(name) +
                       " pattern: invalid regular expression: " + translated.error()});
    }
    part.value = std::move(*translated);
  }
  RegexAndNames generated = generateRegex(regexParts, options);
  // The name count is read here, before generated.names is moved into the result below.
  auto regex = Regex::compile(generated.regex, options.ignoreCase, generated.names.size());
  if (!regex) {
    return std::unexpected(
        PatternError{"Invalid " + std::string(name) + " pattern: " + regex.error()});
  }
  bool hasRegexpGroups = false;
  for (const Part& part : *parts) hasRegexpGroups |= part.type == PartType::Regexp;
  return Component{generatePatternString(*parts, options), std::move(*regex),
                   std::move(generated.names), hasRegexpGroups};
}

// Runs the protocol regex over the scheme names, so a pattern counts as special if it can match
// even one of them. For example, "http{s}?" matches "http" and returns true, and so does the
// wildcard "*".
bool matchesSpecialScheme(const Component& protocol) {
  for (const std::string_view scheme : kSpecialSchemes) {
    if (protocol.regex.test(scheme)) return true;
  }
  return false;
}

// Recognises a hostname pattern that opens with a bracket, either directly or behind a group brace
// or an escape: "[::1]", "{[::1]}" and "\[::1]" all return true. Text shorter than two characters
// returns false, which also keeps the input[1] read in range.
bool isIpv6HostnamePattern(std::string_view input) {
  if (input.size() < 2) return false;
  return input[0] == '[' || ((input[0] == '{' || input[0] == '\\') && input[1] == '[');
}

}  // namespace

// Compiles the protocol alone, with the same callback and options as UrlPattern::compile, so both
// reach the same verdict on whether a pattern is special. An invalid protocol pattern gives an
// error, not false.
std::expected<bool, PatternError> protocolPatternMatchesSpecialScheme(std::string_view protocol) {
  auto component = compileComponent("protocol", protocol, canonicalizeProtocol, defaultOptions());
  if (!component) return std::unexpected(component.error());
  return matchesSpecialScheme(*component);
}

}  // namespace pattern

// compile fills this by position, so the member order must stay in step with its initialiser. All
// members share one type, and a swap would still compile.
struct UrlPattern::Compiled {
  pattern::Component protocol, username, password, hostname, port, pathname, search, hash;
};

namespace {

using pattern::Component;

// The eight strings to be matched, in the same order as Compiled. inputsOf and inputsOfInit both
// fill it by position, so reordering the members means changing both.
struct ComponentInputs {
  std::string protocol, username, password, hostname, port, pathname, search, hash;
};

// Absent parts become empty strings, since each regex needs some text to run on. A null port gives
// "", and a URL with an empty query looks the same here as one with no query.
ComponentInputs inputsOf(const UrlRecord& url) {
  return ComponentInputs{url.scheme,
                         url.username,
                         url.password,
                         url.host,
                         url.port ? std::to_string(*url.port) : std::string(),
                         serializePath(url),
                         url.query.value_or(""),
                         url.fragment.value_or("")};
}

std::optional<UrlPatternComponentResult> matchComponent(const Component& component,
                                                        const std::string& input) {
  auto captured = component.regex.exec(input);
  if (!captured) return std::nullopt;
  UrlPatternComponentResult result;
  result.input = input;
  for (std::size_t i = 0; i < component.names.size(); ++i) {
    // Capture 0 is the whole match, so the group named names[i] is found at index i + 1.
    result.groups.emplace_back(component.names[i], (*captured)[i + 1]);
  }
  return result;
}

// Pairs each compiled component with its input and its slot in the result. The first component
// that fails ends the match, and the partly filled result is dropped.
std::optional<UrlPatternResult> matchInputs(const UrlPattern::Compiled& compiled,
                                            const ComponentInputs& inputs,
                                            std::vector<UrlPatternInput> given) {
  UrlPatternResult result;
  result.inputs = std::move(given);
  const std::pair<const Component*, std::pair<const std::string*, UrlPatternComponentResult*>>
      table[] = {
          {&compiled.protocol, {&inputs.protocol, &result.protocol}},
          {&compiled.username, {&inputs.username, &result.username}},
          {&compiled.password, {&inputs.password, &result.password}},
          {&compiled.hostname, {&inputs.hostname, &result.hostname}},
          {&compiled.port, {&inputs.port, &result.port}},
          {&compiled.pathname, {&inputs.pathname, &result.pathname}},
          {&compiled.search, {&inputs.search, &result.search}},
          {&compiled.hash, {&inputs.hash, &result.hash}},
      };
  for (const auto& [component, io] : table) {
    auto matched = matchComponent(*component, *io.first);
    if (!matched) return std::nullopt;
    *io.second = std::move(*matched);
  }
  return result;
}

// Gives the same verdict as matchInputs but records no groups, and stops at the first component
// that fails.
bool testInputs(const UrlPattern::Compiled& compiled, const ComponentInputs& inputs) {
  return compiled.protocol.regex.test(inputs.protocol) &&
         compiled.username.regex.test(inputs.username) &&
         compiled.password.regex.test(inputs.password) &&
         compiled.hostname.regex.test(inputs.hostname) && compiled.port.regex.test(inputs.port) &&
         compiled.pathname.regex.test(inputs.pathname) &&
         compiled.search.regex.test(inputs.search) && compiled.hash.regex.test(inputs.hash);
}

// Parses text into component strings. A base or input that does not parse yields nullopt, which
// callers report as no match and not as an error.
std::optional<ComponentInputs> inputsOfText(std::string_view input,
                                            std::optional<std::string_view> baseUrl) {
  // Declared outside the if block so that the pointer passed to Url::parse still refers to a live
  // object.
  std::optional<Url> base;
  if (baseUrl) {
    auto parsed = Url::parse(*baseUrl);
    if (!parsed) return std::nullopt;
    base = std::move(*parsed);
  }
  auto url = Url::parse(input, base ? &*base : nullptr);
  if (!url) return std::nullopt;
  return inputsOf(url->record());
}

// Processes the init as URL values, not as patterns. The fields are dereferenced unchecked, so
// this depends on processInit setting all eight for InitType::Url.
std::optional<ComponentInputs> inputsOfInit(const UrlPatternInit& init) {
  auto processed = pattern::processInit(init, pattern::InitType::Url);
  if (!processed) return std::nullopt;
  return ComponentInputs{*processed->protocol, *processed->username, *processed->password,
                         *processed->hostname, *processed->port,     *processed->pathname,
                         *processed->search,   *processed->hash};
}

}  // namespace

std::expected<UrlPatternInit, PatternError> UrlPattern::parseConstructorString(
    std::string_view constructorString, std::optional<std::string_view> baseUrl,
    ConstructorStringOptions options) {
  auto init = pattern::parseConstructorString(constructorString, options);
  if (!init) return init;
  // The base is only stored here; it is applied later, when compile passes the init to
  // processInit.
  if (baseUrl) init->baseURL = std::string(*baseUrl);
  return init;
}

std::expected<UrlPattern, PatternError> UrlPattern::compile(std::string_view constructorString,
                                                            std::optional<std::string_view> baseUrl,
                                                            UrlPatternOptions options) {
  auto init = parseConstructorString(constructorString, baseUrl);
  if (!init) return std::unexpected(init.error());
  // Without a base there is nothing to supply a missing protocol, so a string such as "/books/:id"
  // is refused here.
  if (!baseUrl && !init->protocol) {
    return std::unexpected(
        PatternError{"Invalid pattern: a relative constructor string needs a base URL"});
  }
  return compile(*init, options);
}

std::expected<UrlPattern, PatternError> UrlPattern::compile(const UrlPatternInit& init,
                                                            UrlPatternOptions options) {
  using namespace pattern;
  auto processed = processInit(init, InitType::Pattern);
  if (!processed) return std::unexpected(processed.error());
  for (auto* field :
       {&processed->protocol, &processed->username, &processed->password, &processed->hostname,
        &processed->port, &processed->pathname, &processed->search, &processed->hash}) {
    // A component still unset after processing matches anything. One set to an empty string is
    // left alone and matches only empty input.
    if (!*field) *field = "*";
  }
  if (const auto port = defaultPort(*processed->protocol);
      port && *processed->port == std::to_string(*port)) {
    processed->port = "";
  }
  const Options plain = defaultOptions();
  // ignoreCase reaches only the pathname, search and hash; the other components are compiled with
  // options that leave it out.
  Options caseAware = defaultOptions();
  caseAware.ignoreCase = options.ignoreCase;

  auto protocol = compileComponent("protocol", *processed->protocol, canonicalizeProtocol, plain);
  if (!protocol) return std::unexpected(protocol.error());
  auto username = compileComponent("username", *processed->username, canonicalizeUsername, plain);
  if (!username) return std::unexpected(username.error());
  auto password = compileComponent("password", *processed->password, canonicalizePassword, plain);
  if (!password) return std::unexpected(password.error());
  auto hostname = isIpv6HostnamePattern(*processed->hostname)
                      ? compileComponent("hostname", *processed->hostname, canonicalizeIpv6Hostname,
                                         hostnameOptions())
                      : compileComponent("hostname", *processed->hostname, canonicalizeHostname,
                                         hostnameOptions());
  if (!hostname) return std::unexpected(hostname.error());
  auto port = compileComponent(
      "port", *processed->port, [](std::string_view v) { return canonicalizePort(v); }, plain);
  if (!port) return std::unexpected(port.error());
  // Placeholder error, overwritten by both branches. The pathname has to wait for the compiled
  // protocol, which decides between the path syntax and canonicaliser of special schemes and those
  // for opaque paths.
  std::expected<Component, PatternError> pathname = std::unexpected(PatternError{});
  if (matchesSpecialScheme(*protocol)) {
    Options pathOptions = pathnameOptions();
    pathOptions.ignoreCase = options.ignoreCase;
    pathname =
        compileComponent("pathname", *processed->pathname, canonicalizePathname, pathOptions);
  } else {
    pathname =
        compileComponent("pathname", *processed->pathname, canonicalizeOpaquePathname, caseAware);
  }
  if (!pathname) return std::unexpected(pathname.error());
  auto search = compileComponent("search", *processed->search, canonicalizeSearch, caseAware);
  if (!search) return std::unexpected(search.error());
  auto hash = compileComponent("hash", *processed->hash, canonicalizeHash, caseAware);
  if (!hash) return std::unexpected(hash.error());
  return UrlPattern(std::make_shared<const Compiled>(Compiled{
      std::move(*protocol), std::move(*username), std::move(*password), std::move(*hostname),
      std::move(*port), std::move(*pathname), std::move(*search), std::move(*hash)}));
}

bool UrlPattern::test(std::string_view input, std::optional<std::string_view> baseUrl) const {
  const auto inputs = inputsOfText(input, baseUrl);
  return inputs && testInputs(*compiled_, *inputs);
}

bool UrlPattern::test(const UrlPatternInit& input) const {
  const auto inputs = inputsOfInit(input);
  return inputs && testInputs(*compiled_, *inputs);
}

// The Url is already parsed, so unlike the other overloads this one has no failure path before
// matching.
bool UrlPattern::test(const Url& input) const {
  return testInputs(*compiled_, inputsOf(input.record()));
}

std::optional<UrlPatternResult> UrlPattern::exec(std::string_view input,
                                                 std::optional<std::string_view> baseUrl) const {
  const auto inputs = inputsOfText(input, baseUrl);
  if (!inputs) return std::nullopt;
  // Records the arguments as given, with the base second if there is one, so the result shows the
  // caller's text and not the parsed form.
  std::vector<UrlPatternInput> given{std::string(input)};
  if (baseUrl) given.emplace_back(std::string(*baseUrl));
  return matchInputs(*compiled_, *inputs, std::move(given));
}

std::optional<UrlPatternResult> UrlPattern::exec(const UrlPatternInit& input) const {
  const auto inputs = inputsOfInit(input);
  if (!inputs) return std::nullopt;
  return matchInputs(*compiled_, *inputs, {input});
}

std::optional<UrlPatternResult> UrlPattern::exec(const Url& input) const {
  return matchInputs(*compiled_, inputsOf(input.record()), {input.href()});
}

// This getter and the seven after it return references into the compiled state, so a reference
// must not outlive the last owner of that state.
const std::string& UrlPattern::protocol() const {
  return compiled_->protocol.patternString;
}
const std::string& UrlPattern::username() const {
  return compiled_->username.patternString;
}
const std::string& UrlPattern::password() const {
  return compiled_->password.patternString;
}
const std::string& UrlPattern::hostname() const {
  return compiled_->hostname.patternString;
}
const std::string& UrlPattern::port() const {
  return compiled_->port.patternString;
}
const std::string& UrlPattern::pathname() const {
  return compiled_->pathname.patternString;
}
const std::string& UrlPattern::search() const {
  return compiled_->search.patternString;
}
const std::string& UrlPattern::hash() const {
  return compiled_->hash.patternString;
}

bool UrlPattern::hasRegExpGroups() const {
  const Compiled& c = *compiled_;
  return c.protocol.hasRegexpGroups || c.username.hasRegexpGroups || c.password.hasRegexpGroups ||
         c.hostname.hasRegexpGroups || c.port.hasRegexpGroups || c.pathname.hasRegexpGroups ||
         c.search.hasRegexpGroups || c.hash.hasRegexpGroups;
}

// Linear search by name; the first entry wins if a name occurs twice, and an unknown name gives
// nullopt.
std::optional<std::string> UrlPatternComponentResult::group(std::string_view name) const {
  for (const auto& [key, value] : groups) {
    if (key == name) return value;
  }
  return std::nullopt;
}

}  // namespace vorn::url
