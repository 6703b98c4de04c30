#include <gtest/gtest.h>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "conformance_data.h"
#include "support/url/url_pattern.h"

// Runs the URL pattern engine over the public URL Pattern test table kept in
// tests/data/url/urlpatterntestdata.json (an early form of the table of the
// Web Platform Tests; its README says where it comes from). Every entry
// applies: its patterns are init dictionaries and its inputs URL texts or init
// dictionaries, all of which the engine takes. An entry expects a compile
// error, no match, or a match whose components it lists; a component it does
// not list matched a wildcard, so it expects the empty input with the group
// "0" empty, or no group at all when the entry names it among
// "exactly_empty_components". The few entries whose expectation the standard
// has changed since are held to today's answer instead (kSuperseded).

namespace {

using json = nlohmann::json;
using vorn::url::UrlPattern;
using vorn::url::UrlPatternComponentResult;
using vorn::url::UrlPatternInit;
using vorn::url::UrlPatternInput;
using vorn::url::UrlPatternResult;
using vorn::url::testing::loadTestTable;
using vorn::url::testing::Tally;

// An entry whose expectation the standard has changed since: the engine
// gives today's answer, which differs from the entry's exactly as `differs`
// says, so the entry is checked but does not apply.
struct Superseded {
  const char* pattern;  // the entry's pattern and input as compact JSON
  const char* input;
  const char* reason;
  const char* differs;  // the driver's mismatch text for today's answer
};

// The table is from 2020; the standard has changed since in two ways that
// some of its expectations predate.
constexpr const char* kCredentialsFromBase =
    "2020 expectation: a pattern takes username and password from baseURL; now they stay \"*\"";
constexpr const char* kUnsetGroupIsEmpty =
    "2020 expectation: a group that takes no part is \"\"; now it is undefined";

// Today's answer to those: username and password matched their "*", whose
// group the entry does not list.
constexpr const char* kCredentialsAreWildcards =
    "username groups are {0:\"\" }; password groups are {0:\"\" }; ";

const std::vector<Superseded> kSuperseded = {
    {R"({"baseURL":"https://example.com?query#hash","pathname":"/foo/bar"})",
     R"({"hostname":"example.com","pathname":"/foo/bar","protocol":"https"})", kCredentialsFromBase,
     kCredentialsAreWildcards},
    {R"({"baseURL":"https://example.com?query#hash","pathname":"/foo/bar"})",
     R"({"hash":"otherhash","hostname":"example.com","pathname":"/foo/bar","protocol":"https","search":"otherquery"})",
     kCredentialsFromBase, kCredentialsAreWildcards},
    {R"({"baseURL":"https://example.com?query#hash","pathname":"/foo/bar"})",
     R"("https://example.com/foo/bar")", kCredentialsFromBase, kCredentialsAreWildcards},
    {R"({"baseURL":"https://example.com?query#hash","pathname":"/foo/bar"})",
     R"("https://example.com/foo/bar?otherquery#otherhash")", kCredentialsFromBase,
     kCredentialsAreWildcards},
    {R"({"baseURL":"https://example.com?query#hash","pathname":"/foo/bar"})",
     R"({"baseURL":"https://example.com","pathname":"/foo/bar"})", kCredentialsFromBase,
     kCredentialsAreWildcards},
    {R"({"baseURL":"https://example.com","pathname":"foo/bar"})",
     R"("https://example.com/foo/bar")", kCredentialsFromBase, kCredentialsAreWildcards},
    {R"({"baseURL":"https://example.com","pathname":":name.html"})",
     R"("https://example.com/foo.html")", kCredentialsFromBase, kCredentialsAreWildcards},
    {R"({"pathname":"/foo/:bar?"})", R"({"pathname":"/foo"})", kUnsetGroupIsEmpty,
     "pathname groups are {bar:undefined }; "},
    {R"({"pathname":"/foo/:bar*"})", R"({"pathname":"/foo"})", kUnsetGroupIsEmpty,
     "pathname groups are {bar:undefined }; "},
    {R"({"pathname":"/foo/(.*)?"})", R"({"pathname":"/foo"})", kUnsetGroupIsEmpty,
     "pathname groups are {0:undefined }; "},
    {R"({"pathname":"/foo/(.*)*"})", R"({"pathname":"/foo"})", kUnsetGroupIsEmpty,
     "pathname groups are {0:undefined }; "},
};

std::optional<std::string> member(const json& object, const char* name) {
  if (!object.contains(name)) return std::nullopt;
  return object.at(name).get<std::string>();
}

UrlPatternInit initOf(const json& object) {
  return UrlPatternInit{
      member(object, "protocol"), member(object, "username"), member(object, "password"),
      member(object, "hostname"), member(object, "port"),     member(object, "pathname"),
      member(object, "search"),   member(object, "hash"),     member(object, "baseURL")};
}

bool sameInput(const UrlPatternInput& given, const json& expected) {
  if (expected.is_string()) {
    const auto* text = std::get_if<std::string>(&given);
    return text != nullptr && *text == expected.get<std::string>();
  }
  const auto* init = std::get_if<UrlPatternInit>(&given);
  return init != nullptr && *init == initOf(expected);
}

std::string groupsText(const UrlPatternComponentResult& component) {
  std::string text = "{";
  for (const auto& [name, value] : component.groups) {
    text += name + ":" + (value ? "\"" + *value + "\"" : "undefined") + " ";
  }
  return text + "}";
}

bool sameGroups(const UrlPatternComponentResult& component, const json& expected) {
  if (component.groups.size() != expected.size()) return false;
  for (const auto& [name, value] : component.groups) {
    if (!expected.contains(name)) return false;
    const json& want = expected.at(name);
    if (want.is_null() ? value.has_value() : value != want.get<std::string>()) return false;
  }
  return true;
}

// What a component matched when the entry does not list it.
json wildcardExpectation(const json& expected, const std::string& component) {
  const json empty = json::array();
  const json& exactlyEmpty = expected.contains("exactly_empty_components")
                                 ? expected.at("exactly_empty_components")
                                 : empty;
  for (const json& name : exactlyEmpty) {
    if (name == component) return json{{"input", ""}, {"groups", json::object()}};
  }
  return json{{"input", ""}, {"groups", {{"0", ""}}}};
}

std::string componentMismatches(const UrlPatternResult& result, const json& expected) {
  const std::pair<std::string, const UrlPatternComponentResult*> components[] = {
      {"protocol", &result.protocol}, {"username", &result.username},
      {"password", &result.password}, {"hostname", &result.hostname},
      {"port", &result.port},         {"pathname", &result.pathname},
      {"search", &result.search},     {"hash", &result.hash},
  };
  std::string mismatch;
  for (const auto& [name, component] : components) {
    const json want =
        expected.contains(name) ? expected.at(name) : wildcardExpectation(expected, name);
    if (component->input != want.at("input").get<std::string>()) {
      mismatch += name + " input is \"" + component->input + "\"; ";
    }
    if (!sameGroups(*component, want.at("groups"))) {
      mismatch += name + " groups are " + groupsText(*component) + "; ";
    }
  }
  return mismatch;
}

// Empty when the engine agrees with the entry; otherwise what differs.
std::string mismatchOf(const json& entry) {
  const auto pattern = UrlPattern::compile(initOf(entry.at("pattern")));
  if (entry.value("error", false)) return pattern ? "compiles" : "";
  if (!pattern) return "does not compile: " + pattern.error().message;
  const json& input = entry.at("input");
  const auto result =
      input.is_string() ? pattern->exec(input.get<std::string>()) : pattern->exec(initOf(input));
  const bool tested =
      input.is_string() ? pattern->test(input.get<std::string>()) : pattern->test(initOf(input));
  if (tested != result.has_value()) return "test() and exec() disagree";
  const json& expected = entry.at("expected");
  if (expected.is_null()) return result ? "matches" : "";
  if (!result) return "does not match";
  if (result->inputs.size() != 1 || !sameInput(result->inputs.front(), expected.at("input"))) {
    return "the result does not hold the input as given";
  }
  return componentMismatches(*result, expected);
}

const Superseded* superseded(const json& entry) {
  const std::string pattern = entry.at("pattern").dump();
  const std::string input = entry.contains("input") ? entry.at("input").dump() : "";
  for (const Superseded& known : kSuperseded) {
    if (pattern == known.pattern && input == known.input) return &known;
  }
  return nullptr;
}

TEST(UrlPatternConformance, PublicUrlPatternTestData) {
  const json table = loadTestTable("urlpatterntestdata.json");
  Tally tally;
  int checkedSuperseded = 0;
  for (const json& entry : table) {
    const std::string line = entry.dump();
    const std::string mismatch = mismatchOf(entry);
    if (const Superseded* known = superseded(entry)) {
      ++checkedSuperseded;
      EXPECT_EQ(mismatch, known->differs)
          << "not today's answer (" << known->reason << "): " << line;
    } else if (mismatch.empty()) {
      ++tally.passed;
    } else {
      ++tally.failed;
      ADD_FAILURE() << line << ": " << mismatch;
    }
  }
  EXPECT_EQ(checkedSuperseded, static_cast<int>(kSuperseded.size()));
  tally.print("urlpatterntestdata.json");
  std::cout << "urlpatterntestdata.json: " << checkedSuperseded
            << " entries with superseded expectations give today's answers\n";
  EXPECT_EQ(tally.passed + tally.failed + checkedSuperseded, 120);  // the whole table was read
}

}  // namespace
