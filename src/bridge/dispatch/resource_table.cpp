/*
 * Stores resources under drawn handles, one table per web view label, with one lock for the map of
 * tables and another in each table. The map's lock is let go before a table's own is taken. Tables
 * and resources are handed out as shared pointers, so what a caller holds stays alive after it is
 * closed or released.
 */
#include "bridge/dispatch/resource_table.h"

#include <array>
#include <cstring>
#include <utility>

#include "support/secure_random.h"

namespace vorn::bridge {

namespace {
// A table holding billions of entries is far beyond any page; give up
// rather than spin if the draws keep colliding.
constexpr int kMaxDraws = 64;
}  // namespace

std::string invalidResourceText(ResourceId rid) {
  return "The resource id " + std::to_string(rid) + " is invalid.";
}

HandleSource secureHandleSource() {
  return []() -> std::expected<ResourceId, std::string> {
    std::array<std::uint8_t, sizeof(ResourceId)> bytes{};
    auto filled = support::secureRandom(bytes);
    if (!filled) return std::unexpected(std::move(filled.error()));
    ResourceId rid = 0;
    // Any bit pattern is a valid handle, zero included, so the machine's byte order does not
    // matter.
    std::memcpy(&rid, bytes.data(), bytes.size());
    return rid;
  };
}

ResourceTable::ResourceTable(HandleSource source) : source_(std::move(source)) {}

std::expected<ResourceId, std::string> ResourceTable::add(std::shared_ptr<Resource> resource) {
  for (int draw = 0; draw < kMaxDraws; ++draw) {
    // Drawn before the lock is taken, so a slow source does not hold up lookups; the source must
    // therefore bear calls from several threads at once.
    auto rid = source_();
    if (!rid) return std::unexpected(std::move(rid.error()));
    std::lock_guard lock(mutex_);
    // A taken handle keeps its entry: if 7 is in use, drawing 7 goes round again, and the
    // resource, passed as a copy, is still here for the next draw.
    if (entries_.try_emplace(*rid, resource).second) return *rid;
  }
  return std::unexpected(std::string("no free resource id"));
}

std::shared_ptr<Resource> ResourceTable::find(ResourceId rid) const {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(rid);
  return it == entries_.end() ? nullptr : it->second;
}

std::expected<void, std::string> ResourceTable::close(ResourceId rid) {
  // Outlives the lock below, so a resource whose destructor comes back to this table does not
  // deadlock.
  std::shared_ptr<Resource> gone;
  {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(rid);
    if (it == entries_.end()) return std::unexpected(invalidResourceText(rid));
    gone = std::move(it->second);
    entries_.erase(it);
  }
  return {};
}

std::size_t ResourceTable::size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

void ResourceTable::clear() {
  std::unordered_map<ResourceId, std::shared_ptr<Resource>> gone;
  {
    std::lock_guard lock(mutex_);
    gone.swap(entries_);
  }
}

ResourceTables::ResourceTables(HandleSource source) : source_(std::move(source)) {}

std::shared_ptr<ResourceTable> ResourceTables::tableFor(std::string_view label) {
  std::lock_guard lock(mutex_);
  auto it = tables_.find(label);
  if (it != tables_.end()) return it->second;
  // Made under the lock, so two first adds for one label share a table.
  auto table = std::make_shared<ResourceTable>(source_);
  tables_.emplace(std::string(label), table);
  return table;
}

std::shared_ptr<ResourceTable> ResourceTables::find(std::string_view label) const {
  std::lock_guard lock(mutex_);
  auto it = tables_.find(label);
  return it == tables_.end() ? nullptr : it->second;
}

std::expected<void, std::string> ResourceTables::close(std::string_view label, ResourceId rid) {
  auto table = find(label);
  if (!table) return std::unexpected(invalidResourceText(rid));
  return table->close(rid);
}

void ResourceTables::release(std::string_view label) {
  std::shared_ptr<ResourceTable> gone;
  {
    std::lock_guard lock(mutex_);
    auto it = tables_.find(label);
    if (it == tables_.end()) return;
    gone = std::move(it->second);
    tables_.erase(it);
  }
  // A command still holding the table keeps it alive; empty it now anyway.
  gone->clear();
}

void ResourceTables::releaseAll() {
  std::map<std::string, std::shared_ptr<ResourceTable>, std::less<>> gone;
  {
    std::lock_guard lock(mutex_);
    gone.swap(tables_);
  }
  // Commands may still hold some of these tables, so each is emptied rather than just dropped.
  for (auto& [label, table] : gone) table->clear();
}

}  // namespace vorn::bridge
