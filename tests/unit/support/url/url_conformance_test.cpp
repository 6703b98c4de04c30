#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "conformance_data.h"
#include "support/url/url.h"

// Runs the URL parser over the URL test table of the Web Platform Tests
// (tests/data/url/urltestdata.json). Every entry applies: each parses its
// input against its base and either expects a failure or compares the
// getters and, where the entry has one, the origin. The "searchParams" field
// of a few entries is not compared: this parser has no search-parameter
// list; those entries are still checked on every other field.

namespace {

using json = nlohmann::json;
using vorn::url::Url;
using vorn::url::testing::loadTestTable;
using vorn::url::testing::Tally;

struct KnownFailure {
  const char* input;
  const char* base;  // nullptr: the entry has no base
  const char* reason;
};

// Entries this parser is known to get wrong, each with why. None at present.
const std::vector<KnownFailure> kKnownFailures = {};

std::optional<std::string> baseOf(const json& entry) {
  const json& base = entry.at("base");
  return base.is_null() ? std::nullopt : std::optional<std::string>(base.get<std::string>());
}

// Empty when the parser agrees with the entry; otherwise what differs.
std::string mismatchOf(const json& entry) {
  const bool failureExpected = entry.value("failure", false);
  const std::string input = entry.at("input").get<std::string>();
  const std::optional<std::string> base = baseOf(entry);
  std::optional<Url> baseUrl;
  if (base) {
    auto parsed = Url::parse(*base);
    if (!parsed) return failureExpected ? "" : "the base fails: " + parsed.error().reason;
    baseUrl = std::move(*parsed);
  }
  const auto url = Url::parse(input, baseUrl ? &*baseUrl : nullptr);
  if (failureExpected) return url ? "parses to " + url->href() : "";
  if (!url) return "fails: " + url.error().reason;
  const std::pair<const char*, std::string> fields[] = {
      {"href", url->href()},         {"origin", url->origin()},     {"protocol", url->protocol()},
      {"username", url->username()}, {"password", url->password()}, {"host", url->host()},
      {"hostname", url->hostname()}, {"port", url->port()},         {"pathname", url->pathname()},
      {"search", url->search()},     {"hash", url->hash()},
  };
  std::string mismatch;
  for (const auto& [name, value] : fields) {
    if (!entry.contains(name)) continue;
    const std::string expected = entry.at(name).get<std::string>();
    if (value != expected) {
      mismatch += std::string(name) + " is \"" + value + "\", expected \"" + expected + "\"; ";
    }
  }
  return mismatch;
}

const KnownFailure* knownFailure(const std::string& input, const std::optional<std::string>& base) {
  for (const KnownFailure& known : kKnownFailures) {
    if (input != known.input) continue;
    if ((known.base == nullptr) != !base) continue;
    if (known.base != nullptr && *base != known.base) continue;
    return &known;
  }
  return nullptr;
}

TEST(UrlConformance, UrlTestDataOfTheWebPlatformTests) {
  const json table = loadTestTable("urltestdata.json");
  Tally tally;
  std::set<const KnownFailure*> seen;
  for (const json& entry : table) {
    if (!entry.is_object()) continue;  // the table's comments
    const std::string input = entry.at("input").get<std::string>();
    const std::optional<std::string> base = baseOf(entry);
    const std::string mismatch = mismatchOf(entry);
    const KnownFailure* known = knownFailure(input, base);
    if (mismatch.empty()) {
      ++tally.passed;
      EXPECT_EQ(known, nullptr) << "now passes, drop it from the known failures: " << input;
    } else {
      ++tally.failed;
      if (known != nullptr) {
        seen.insert(known);
      } else {
        ADD_FAILURE() << "\"" << input << "\" against " << base.value_or("no base") << ": "
                      << mismatch;
      }
    }
  }
  for (const KnownFailure& known : kKnownFailures) {
    EXPECT_TRUE(seen.contains(&known)) << "no entry fails as listed: " << known.input;
  }
  tally.print("urltestdata.json");
  EXPECT_EQ(tally.passed + tally.failed, 819);  // the whole table was read
}

}  // namespace
