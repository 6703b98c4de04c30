#pragma once

// A compiled, immutable regular expression for one pattern component. The
// generated expressions are ECMAScript-style; PCRE2 in UTF mode runs them
// with the options that give ECMAScript meaning to "[^]" and "$".

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::url::pattern {

// Written after the capture of an optional group, "(X)?" becoming
// "(?:(X)(?C255))?": the group's turn fails when it captured nothing, so
// that the group is left unset as ECMAScript leaves it.
inline constexpr unsigned kNonEmptyCaptureNumber = 255;
inline constexpr std::string_view kNonEmptyCapture = "(?C255)";

class Regex {
 public:
  // `captureCount` is the number of capturing groups the expression must
  // have; a regexp group that adds its own captures is refused.
  static std::expected<Regex, std::string> compile(const std::string& source, bool ignoreCase,
                                                   std::size_t captureCount);

  // The captured groups (index 0 is the whole match) when `subject`
  // matches; nullopt when it does not, or when the match exceeds the limits.
  std::optional<std::vector<std::optional<std::string>>> exec(std::string_view subject) const;
  bool test(std::string_view subject) const;

 private:
  struct State;
  explicit Regex(std::shared_ptr<const State> state) : state_(std::move(state)) {}
  std::shared_ptr<const State> state_;
};

}  // namespace vorn::url::pattern
