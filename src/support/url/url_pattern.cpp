#include "support/url/url_pattern.h"

namespace vorn::url {

// Interim: the engine lands in a later step.
struct UrlPattern::Compiled {
  std::string empty;
};

std::expected<UrlPattern, PatternError> UrlPattern::compile(std::string_view,
                                                            std::optional<std::string_view>,
                                                            UrlPatternOptions) {
  return std::unexpected(PatternError{"not available yet"});
}
std::expected<UrlPattern, PatternError> UrlPattern::compile(const UrlPatternInit&,
                                                            UrlPatternOptions) {
  return std::unexpected(PatternError{"not available yet"});
}
std::expected<UrlPatternInit, PatternError> UrlPattern::parseConstructorString(
    std::string_view, std::optional<std::string_view>) {
  return std::unexpected(PatternError{"not available yet"});
}
bool UrlPattern::test(std::string_view, std::optional<std::string_view>) const {
  return false;
}
bool UrlPattern::test(const UrlPatternInit&) const {
  return false;
}
bool UrlPattern::test(const Url&) const {
  return false;
}
std::optional<UrlPatternResult> UrlPattern::exec(std::string_view,
                                                 std::optional<std::string_view>) const {
  return std::nullopt;
}
std::optional<UrlPatternResult> UrlPattern::exec(const UrlPatternInit&) const {
  return std::nullopt;
}
std::optional<UrlPatternResult> UrlPattern::exec(const Url&) const {
  return std::nullopt;
}
const std::string& UrlPattern::protocol() const {
  return compiled_->empty;
}
const std::string& UrlPattern::username() const {
  return compiled_->empty;
}
const std::string& UrlPattern::password() const {
  return compiled_->empty;
}
const std::string& UrlPattern::hostname() const {
  return compiled_->empty;
}
const std::string& UrlPattern::port() const {
  return compiled_->empty;
}
const std::string& UrlPattern::pathname() const {
  return compiled_->empty;
}
const std::string& UrlPattern::search() const {
  return compiled_->empty;
}
const std::string& UrlPattern::hash() const {
  return compiled_->empty;
}
bool UrlPattern::hasRegExpGroups() const {
  return false;
}
std::optional<std::string> UrlPatternComponentResult::group(std::string_view name) const {
  for (const auto& [key, value] : groups) {
    if (key == name) return value;
  }
  return std::nullopt;
}

}  // namespace vorn::url
