#pragma once
// Semantic versions (SemVer 2.0.0): MAJOR.MINOR.PATCH[-PRE][+BUILD].

#include <compare>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::support {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> preRelease;  // dot-separated identifiers, in order
  std::vector<std::string> build;

  // The canonical text, e.g. "1.2.3-rc.1+build.5".
  std::string toString() const;

  // Precedence: build metadata is ignored, a pre-release sorts before its
  // release, numeric identifiers compare as numbers and below alphanumerics.
  std::strong_ordering operator<=>(const SemVer& other) const;
  // Equal precedence (build metadata ignored), matching <=>.
  bool operator==(const SemVer& other) const { return (*this <=> other) == 0; }
};

// Parses the whole text; the error describes the first fault found.
std::expected<SemVer, std::string> parseSemVer(std::string_view text);

}  // namespace vorn::support
