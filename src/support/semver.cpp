/*
 * Turns version text into a SemVer, writes it back and orders versions by precedence. parseSemVer
 * cuts the text into core, pre-release and build parts and hands them to parseCore and
 * parseIdentifiers, whose error messages it passes up unchanged. Those helpers refuse zero-padded
 * core numbers and numeric pre-release identifiers, and compareIdentifier relies on that when it
 * compares numbers as text.
 */
#include "support/semver.h"

#include <algorithm>
#include <charconv>

namespace vorn::support {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isIdentifierChar(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}
// True for empty text as well, so both parsers test for emptiness before calling it.
bool allDigits(std::string_view s) {
  for (char c : s) {
    if (!isDigit(c)) return false;
  }
  return true;
}

// The digit check runs before the conversion, so a failure of from_chars can only mean overflow:
// 18446744073709551615 is the largest number accepted.
std::expected<std::uint64_t, std::string> parseCore(std::string_view part, const char* what) {
  if (part.empty()) return std::unexpected(std::string("empty ") + what + " version number");
  if (!allDigits(part)) {
    return std::unexpected(std::string("invalid character in ") + what + " version number");
  }
  if (part.size() > 1 && part[0] == '0') {
    return std::unexpected(std::string("leading zero in ") + what + " version number");
  }
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (ec != std::errc{} || end != part.data() + part.size()) {
    return std::unexpected(std::string(what) + " version number too large");
  }
  return value;
}

// Splits a pre-release or build part into identifiers. Numeric pre-release
// identifiers may not have leading zeros; build identifiers may.
std::expected<std::vector<std::string>, std::string> parseIdentifiers(std::string_view part,
                                                                      bool preRelease) {
  const char* what = preRelease ? "pre-release" : "build metadata";
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = part.find('.', start);
    const std::string_view id =
        part.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    // Catches an empty part, two dots in a row and a trailing dot: for "rc." the last pass starts
    // at the end of the text, where substr gives an empty view.
    if (id.empty()) return std::unexpected(std::string("empty identifier in ") + what);
    for (char c : id) {
      if (!isIdentifierChar(c)) return std::unexpected(std::string("invalid character in ") + what);
    }
    if (preRelease && id.size() > 1 && id[0] == '0' && allDigits(id)) {
      return std::unexpected(std::string("leading zero in numeric pre-release identifier"));
    }
    out.emplace_back(id);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return out;
}

std::strong_ordering compareIdentifier(const std::string& a, const std::string& b) {
  const bool aNumeric = allDigits(a);
  const bool bNumeric = allDigits(b);
  if (aNumeric && bNumeric) {
    // Without leading zeros the longer number is the larger one.
    if (a.size() != b.size()) return a.size() <=> b.size();
    // At equal length, text order and numeric order agree, so nothing is converted and long
    // numbers cannot overflow. "9" against "10" was already settled by length.
    return a.compare(b) <=> 0;
  }
  if (aNumeric) return std::strong_ordering::less;
  if (bNumeric) return std::strong_ordering::greater;
  // Byte order, so upper case sorts before lower case: "RC" is less than "rc".
  return a.compare(b) <=> 0;
}

}  // namespace

std::string SemVer::toString() const {
  std::string out =
      std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  auto append = [&out](char lead, const std::vector<std::string>& ids) {
    if (ids.empty()) return;
    out += lead;
    for (std::size_t i = 0; i < ids.size(); ++i) {
      if (i > 0) out += '.';
      out += ids[i];
    }
  };
  append('-', preRelease);
  append('+', build);
  return out;
}

std::strong_ordering SemVer::operator<=>(const SemVer& other) const {
  if (auto c = major <=> other.major; c != 0) return c;
  if (auto c = minor <=> other.minor; c != 0) return c;
  if (auto c = patch <=> other.patch; c != 0) return c;
  // A release outranks any of its pre-releases.
  if (preRelease.empty() || other.preRelease.empty()) {
    // true orders above false, so the side without a pre-release is greater: 1.0.0 beats
    // 1.0.0-rc.1. Two releases compare equal.
    return preRelease.empty() <=> other.preRelease.empty();
  }
  const std::size_t common = std::min(preRelease.size(), other.preRelease.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (auto c = compareIdentifier(preRelease[i], other.preRelease[i]); c != 0) return c;
  }
  // The shared identifiers are equal here, so the longer list wins: 1.0.0-alpha.1 is above
  // 1.0.0-alpha.
  return preRelease.size() <=> other.preRelease.size();
}

std::expected<SemVer, std::string> parseSemVer(std::string_view text) {
  if (text.empty()) return std::unexpected(std::string("empty version text"));

  std::string_view rest = text;
  std::string_view buildPart;
  bool hasBuild = false;
  // The build part is cut off first because it may contain '-': in "1.2.3+a-b" the dash must not
  // start a pre-release. A second '+' stays in the build part and is refused there as an invalid
  // character.
  if (auto plus = rest.find('+'); plus != std::string_view::npos) {
    buildPart = rest.substr(plus + 1);
    rest = rest.substr(0, plus);
    // Remembers that a '+' was there, so that "1.2.3+" is refused for its empty identifier instead
    // of passing as "1.2.3".
    hasBuild = true;
  }
  std::string_view prePart;
  bool hasPre = false;
  if (auto dash = rest.find('-'); dash != std::string_view::npos) {
    prePart = rest.substr(dash + 1);
    rest = rest.substr(0, dash);
    hasPre = true;
  }

  const std::size_t dot1 = rest.find('.');
  // Without a first dot, dot2 becomes npos too, so one check refuses both "1" and "1.2".
  const std::size_t dot2 = dot1 == std::string_view::npos ? dot1 : rest.find('.', dot1 + 1);
  if (dot2 == std::string_view::npos || rest.find('.', dot2 + 1) != std::string_view::npos) {
    return std::unexpected(std::string("expected three dot-separated version numbers"));
  }

  SemVer version;
  auto major = parseCore(rest.substr(0, dot1), "major");
  if (!major) return std::unexpected(major.error());
  auto minor = parseCore(rest.substr(dot1 + 1, dot2 - dot1 - 1), "minor");
  if (!minor) return std::unexpected(minor.error());
  auto patch = parseCore(rest.substr(dot2 + 1), "patch");
  if (!patch) return std::unexpected(patch.error());
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;

  if (hasPre) {
    auto ids = parseIdentifiers(prePart, true);
    if (!ids) return std::unexpected(ids.error());
    version.preRelease = std::move(*ids);
  }
  if (hasBuild) {
    auto ids = parseIdentifiers(buildPart, false);
    if (!ids) return std::unexpected(ids.error());
    version.build = std::move(*ids);
  }
  return version;
}

}  // namespace vorn::support
