#include "support/url/url.h"

namespace vorn::url {

// Interim: the parser lands in the next step.
std::expected<Url, ParseError> Url::parse(std::string_view, const Url*) {
  return std::unexpected(ParseError{std::string(reason::kRelativeWithoutBase)});
}
bool Url::canParse(std::string_view input, const Url* base) {
  return parse(input, base).has_value();
}
bool UrlRecord::isSpecial() const {
  return isSpecialScheme(scheme);
}
bool isSpecialScheme(std::string_view) {
  return false;
}
std::optional<std::uint16_t> defaultPort(std::string_view) {
  return std::nullopt;
}
std::string Url::href() const {
  return {};
}
std::string Url::origin() const {
  return {};
}
std::string Url::protocol() const {
  return {};
}
std::string Url::username() const {
  return {};
}
std::string Url::password() const {
  return {};
}
std::string Url::host() const {
  return {};
}
std::string Url::hostname() const {
  return {};
}
std::string Url::port() const {
  return {};
}
std::string Url::pathname() const {
  return {};
}
std::string Url::search() const {
  return {};
}
std::string Url::hash() const {
  return {};
}

}  // namespace vorn::url
