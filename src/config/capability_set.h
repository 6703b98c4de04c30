#pragma once
// The compiled access rules: which bridge commands a page may call, from which
// window or web view and from which page origin.

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vorn::url {
class Url;
class UrlPattern;
}  // namespace vorn::url

namespace vorn::config {

// A case-sensitive glob over a window or web-view label.
struct LabelPattern {
  std::string glob;

  bool matches(std::string_view label) const;
};

// A URL pattern in constructor-string syntax, compiled once. Copies share the
// compiled form.
struct OriginPattern {
  std::string text;
  std::shared_ptr<const url::UrlPattern> compiled;

  bool matches(const url::Url& page) const;
};

// Compiles a pattern the way the access rules need it: a port the text does
// not name, a missing or empty search or hash, and a missing, empty or "/"
// path, become "*". The error names the pattern and the parser's reason.
std::expected<OriginPattern, std::string> compileOriginPattern(std::string_view text);

// Pages of the application itself.
struct LocalOrigin {
  bool operator==(const LocalOrigin&) const = default;
};
using GrantOrigin = std::variant<LocalOrigin, OriginPattern>;

struct CommandGrant {
  GrantOrigin origin;
  std::vector<LabelPattern> windows;
  std::vector<LabelPattern> webviews;
  std::optional<std::uint64_t> scopeId;

  bool isLocal() const { return std::holds_alternative<LocalOrigin>(origin); }
  // The pattern text of a remote grant; empty for a local one.
  std::string_view originText() const;
};

struct PermissionEntry {
  std::string identifier;
  std::vector<std::string> allow;
  std::vector<std::string> deny;
};

struct PermissionGroup {
  std::string identifier;
  // Names within the module, or full identifiers ("core:path:default") for
  // groups that gather other modules.
  std::vector<std::string> members;
};

struct ModulePermissions {
  std::optional<PermissionGroup> defaultGroup;
  std::map<std::string, PermissionEntry, std::less<>> entries;
  std::map<std::string, PermissionGroup, std::less<>> groups;
};

using ModuleTable = std::map<std::string, ModulePermissions, std::less<>>;
using GrantTable = std::map<std::string, std::vector<CommandGrant>, std::less<>>;

// The module key under which an application keeps the permission table of
// its own commands; those commands are called by their bare names.
inline constexpr std::string_view kApplicationModuleKey = "application";

// What a program asks for; resolved into grants against the module tables.
struct CapabilityDeclaration {
  std::string identifier;
  std::string description;
  bool local = false;
  std::vector<std::string> remoteUrls;
  std::vector<std::string> windows;
  std::vector<std::string> webviews;
  std::vector<std::string> permissions;
  std::vector<std::string> platforms;
};

class CapabilitySet {
 public:
  CapabilitySet(ModuleTable modules, GrantTable allowed, GrantTable denied);

  // Expands every permission of the declaration through the module tables and
  // grants each contributed command to the declaration's origins and labels.
  // Origin patterns are compiled once and shared by every grant.
  static std::expected<CapabilitySet, std::string> resolve(
      ModuleTable modules, const CapabilityDeclaration& declaration);

  // The grants for a whole command key; null when the key has none.
  const std::vector<CommandGrant>* allowedGrants(std::string_view commandKey) const;
  const std::vector<CommandGrant>* deniedGrants(std::string_view commandKey) const;

  // Whether the application ships a command table of its own beside the
  // core module tables.
  bool hasApplicationManifest() const;

  const ModuleTable& modules() const { return modules_; }
  const GrantTable& allowed() const { return allowed_; }
  const GrantTable& denied() const { return denied_; }

 private:
  ModuleTable modules_;
  GrantTable allowed_;
  GrantTable denied_;
};

// The permission tables of the ten core module keys.
ModuleTable coreModuleTables();

// The program's own declaration: its pages, the cloud origin and the local
// development servers, in window "main".
CapabilityDeclaration programDeclaration();

// The set the program runs with.
std::expected<CapabilitySet, std::string> buildCapabilitySet();

}  // namespace vorn::config
