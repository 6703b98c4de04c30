/*
 * Resolves a capability declaration into two tables that map a command key to the origins, windows
 * and web views it is granted or denied for. Permission names are expanded through the module
 * tables into command keys, the declaration's origins and labels are built into one list of
 * grants, and each key then receives a copy of that list. Any unknown permission or bad origin
 * pattern ends the resolution with an error, so no partial set is returned. Lookups return
 * pointers into the finished set, which has to outlive them.
 */
#include "config/capability_set.h"

#include <utility>

#include "build_config.h"
#include "support/glob/label_glob.h"
#include "support/url/url.h"
#include "support/url/url_pattern.h"

namespace vorn::config {

bool LabelPattern::matches(std::string_view label) const {
  return glob::matchLabel(glob, label);
}

bool OriginPattern::matches(const url::Url& page) const {
  // Dereferences the compiled pattern without a null test, so an OriginPattern has to come from
  // compileOriginPattern or be given a pattern by hand.
  return compiled->test(page);
}

// The view points into this grant's own text and ends with the grant.
std::string_view CommandGrant::originText() const {
  if (const auto* remote = std::get_if<OriginPattern>(&origin)) return remote->text;
  return {};
}

std::expected<OriginPattern, std::string> compileOriginPattern(std::string_view text) {
  auto describe = [&](const url::PatternError& error) {
    return "origin pattern \"" + std::string(text) + "\": " + error.message;
  };
  auto init = url::UrlPattern::parseConstructorString(text, std::nullopt,
                                                      {.emptyPortAfterHostname = false});
  if (!init) return std::unexpected(describe(init.error()));

  // A pattern that names no port admits every port, not only the default one.
  if (!init->port) init->port = "*";
  // A pattern that names no query, fragment or path admits every one.
  auto widen = [](std::optional<std::string>& part, bool slashToo) {
    if (!part || part->empty() || (slashToo && *part == "/")) part = "*";
  };
  widen(init->search, false);
  widen(init->hash, false);
  widen(init->pathname, true);

  auto compiled = url::UrlPattern::compile(*init);
  if (!compiled) return std::unexpected(describe(compiled.error()));
  return OriginPattern{
      .text = std::string(text),
      .compiled = std::make_shared<const url::UrlPattern>(std::move(*compiled)),
  };
}

CapabilitySet::CapabilitySet(ModuleTable modules, GrantTable allowed, GrantTable denied)
    : modules_(std::move(modules)), allowed_(std::move(allowed)), denied_(std::move(denied)) {}

namespace {

// Null means the key is absent from the table. A key that is present can still carry an empty
// list, when the declaration named neither local pages nor remote URLs.
const std::vector<CommandGrant>* grantsFor(const GrantTable& table, std::string_view key) {
  auto found = table.find(key);
  return found == table.end() ? nullptr : &found->second;
}

constexpr std::string_view kCorePrefix = "core:";
// Groups may name groups; real tables nest two deep.
constexpr int kMaxGroupDepth = 8;

// "plugin:window|close" for the entry "close" of "core:window".
std::string commandKey(std::string_view moduleKey, std::string_view command) {
  if (moduleKey.starts_with(kCorePrefix)) {
    return "plugin:" + std::string(moduleKey.substr(kCorePrefix.size())) + "|" +
           std::string(command);
  }
  // The application's own commands are called by their bare names.
  return std::string(command);
}

// Command keys in the order they were found. Duplicates are possible when groups overlap, and
// resolve collapses them.
struct Contributions {
  std::vector<std::string> allowed;
  std::vector<std::string> denied;
};

// Walks permission names depth first and appends the commands they reach. It keeps a reference to
// the module tables, so they must stay in place until the last expand call.
class PermissionExpander {
 public:
  explicit PermissionExpander(const ModuleTable& modules) : modules_(modules) {}

  std::expected<void, std::string> expand(std::string_view identifier, Contributions& out,
                                          int depth = 0) const {
    // Also ends groups that name each other in a circle. The first call has depth 0, so depth 8
    // still passes and 9 fails.
    if (depth > kMaxGroupDepth) {
      return std::unexpected("permission groups nest too deeply at " + std::string(identifier));
    }
    // Module keys contain colons themselves, so the last one separates the name:
    // "core:window:allow-close" splits into "core:window" and "allow-close".
    auto cut = identifier.rfind(':');
    if (cut == std::string_view::npos) {
      return std::unexpected("permission " + std::string(identifier) + " names no module");
    }
    std::string_view moduleKey = identifier.substr(0, cut);
    std::string_view name = identifier.substr(cut + 1);

    auto module = modules_.find(moduleKey);
    if (module == modules_.end()) {
      return std::unexpected("unknown permission " + std::string(identifier));
    }
    const ModulePermissions& permissions = module->second;

    // Groups are looked up before entries, so a group hides an entry of the same name. "default"
    // falls through to the named groups when the module has no default group.
    const PermissionGroup* group = nullptr;
    if (name == "default" && permissions.defaultGroup) {
      group = &*permissions.defaultGroup;
    } else if (auto found = permissions.groups.find(name); found != permissions.groups.end()) {
      group = &found->second;
    }
    if (group) {
      for (const std::string& member : group->members) {
        // A bare member belongs to the current module: "allow-title" inside "core:window" becomes
        // "core:window:allow-title". A member with a colon is taken as a full identifier.
        std::string full =
            member.find(':') == std::string::npos ? std::string(moduleKey) + ":" + member : member;
        if (auto expanded = expand(full, out, depth + 1); !expanded) return expanded;
      }
      return {};
    }

    auto entry = permissions.entries.find(name);
    if (entry == permissions.entries.end()) {
      return std::unexpected("unknown permission " + std::string(identifier));
    }
    for (const std::string& command : entry->second.allow) {
      out.allowed.push_back(commandKey(moduleKey, command));
    }
    for (const std::string& command : entry->second.deny) {
      out.denied.push_back(commandKey(moduleKey, command));
    }
    return {};
  }

 private:
  const ModuleTable& modules_;
};

std::expected<std::vector<CommandGrant>, std::string> declaredGrants(
    const CapabilityDeclaration& declaration) {
  std::vector<LabelPattern> windows;
  for (const std::string& glob : declaration.windows) windows.push_back(LabelPattern{glob});
  std::vector<LabelPattern> webviews;
  for (const std::string& glob : declaration.webviews) webviews.push_back(LabelPattern{glob});

  // One grant per origin, all with the same label lists. A local declaration with three remote
  // URLs gives four grants.
  std::vector<CommandGrant> grants;
  if (declaration.local) {
    grants.push_back(CommandGrant{LocalOrigin{}, windows, webviews, std::nullopt});
  }
  for (const std::string& remote : declaration.remoteUrls) {
    auto pattern = compileOriginPattern(remote);
    if (!pattern) return std::unexpected("required result was an error: " + pattern.error());
    grants.push_back(CommandGrant{std::move(*pattern), windows, webviews, std::nullopt});
  }
  return grants;
}

}  // namespace

std::expected<CapabilitySet, std::string> CapabilitySet::resolve(
    ModuleTable modules, const CapabilityDeclaration& declaration) {
  Contributions contributions;
  PermissionExpander expander(modules);
  // A failure may leave earlier commands in contributions, but they are dropped with the local
  // variable on return.
  for (const std::string& permission : declaration.permissions) {
    if (auto expanded = expander.expand(permission, contributions); !expanded) {
      return std::unexpected(expanded.error());
    }
  }

  // Compiled once here; every grant list below shares the compiled patterns.
  auto grants = declaredGrants(declaration);
  if (!grants) return std::unexpected(grants.error());

  GrantTable allowed;
  // try_emplace keeps the first entry for a repeated key, which loses nothing because every key
  // gets the same grants. A key can stand in both tables; nothing here decides which one prevails.
  for (std::string& key : contributions.allowed) allowed.try_emplace(std::move(key), *grants);
  GrantTable denied;
  for (std::string& key : contributions.denied) denied.try_emplace(std::move(key), *grants);
  // The tables are moved only now, since the expander refers to them during the loop above.
  return CapabilitySet(std::move(modules), std::move(allowed), std::move(denied));
}

const std::vector<CommandGrant>* CapabilitySet::allowedGrants(std::string_view commandKey) const {
  return grantsFor(allowed_, commandKey);
}

const std::vector<CommandGrant>* CapabilitySet::deniedGrants(std::string_view commandKey) const {
  return grantsFor(denied_, commandKey);
}

bool CapabilitySet::hasApplicationManifest() const {
  // The tables from coreModuleTables have no such key, so the set from buildCapabilitySet answers
  // false.
  return modules_.contains(kApplicationModuleKey);
}

// "core:window:allow-close" is listed separately because "close" is not in the default group of
// core:window. "core:default" alone would leave it out.
CapabilityDeclaration programDeclaration() {
  return CapabilityDeclaration{
      .identifier = "main-capability",
      .description =
          "Core commands for the main window, from the app's own pages, the cloud UI "
          "and local development servers",
      .local = true,
      .remoteUrls = {"https://" VORN_CLOUD_HOST "/**", "http://127.0.0.1:*/**",
                     "http://localhost:*/**"},
      .windows = {"main"},
      .webviews = {},
      .permissions = {"core:default", "core:window:allow-close"},
      .platforms = {"macOS", "linux"},
  };
}

std::expected<CapabilitySet, std::string> buildCapabilitySet() {
  return CapabilitySet::resolve(coreModuleTables(), programDeclaration());
}

}  // namespace vorn::config
