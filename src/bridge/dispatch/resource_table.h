#pragma once
// Things a page created and names by a handle (images, menus, menu items),
// held per web view. Handles are random unsigned 32-bit numbers, so a page
// cannot guess another's or count through them.

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vorn::bridge {

using ResourceId = std::uint32_t;

// Base of every kind of resource; the dynamic type is the kind.
class Resource {
 public:
  virtual ~Resource() = default;
};

// "The resource id <rid> is invalid."
std::string invalidResourceText(ResourceId rid);

// Draws candidate handles. The default reads the system's secure source.
using HandleSource = std::function<std::expected<ResourceId, std::string>()>;
HandleSource secureHandleSource();

class ResourceTable {
 public:
  explicit ResourceTable(HandleSource source);

  // Draws handles until one is free, so an existing entry is never replaced.
  std::expected<ResourceId, std::string> add(std::shared_ptr<Resource> resource);

  // Fails with the resource text when the handle is unknown or names
  // another kind of resource.
  template <typename T>
  std::expected<std::shared_ptr<T>, std::string> get(ResourceId rid) const {
    auto found = std::dynamic_pointer_cast<T>(find(rid));
    if (!found) return std::unexpected(invalidResourceText(rid));
    return found;
  }

  // Removes the entry; a handle that is not there fails with the resource text.
  std::expected<void, std::string> close(ResourceId rid);

  std::shared_ptr<Resource> find(ResourceId rid) const;
  std::size_t size() const;
  // Empties the table; the resources go after the lock is let go.
  void clear();

 private:
  HandleSource source_;
  mutable std::mutex mutex_;
  std::unordered_map<ResourceId, std::shared_ptr<Resource>> entries_;
};

// One table per web view label, made when the web view first adds a
// resource; lookups never make one.
class ResourceTables {
 public:
  explicit ResourceTables(HandleSource source = secureHandleSource());

  // The web view's table, made now if it has none yet: for adding.
  std::shared_ptr<ResourceTable> tableFor(std::string_view label);
  // The web view's table, or null when it has never added a resource.
  std::shared_ptr<ResourceTable> find(std::string_view label) const;

  // Lookups in the web view's table; a web view with no table answers as an
  // empty one would.
  template <typename T>
  std::expected<std::shared_ptr<T>, std::string> get(std::string_view label, ResourceId rid) const {
    auto table = find(label);
    if (!table) return std::unexpected(invalidResourceText(rid));
    return table->get<T>(rid);
  }
  std::expected<void, std::string> close(std::string_view label, ResourceId rid);

  // Call when the web view goes away: drops its table and everything in it.
  void release(std::string_view label);
  // At exit.
  void releaseAll();

 private:
  HandleSource source_;
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<ResourceTable>, std::less<>> tables_;
};

}  // namespace vorn::bridge
