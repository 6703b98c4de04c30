/*
 * Exercises the tables that map numeric handles to shared resources, one table per web view label.
 * Most tests replace the random handle source with a scripted one, so that collisions, failures
 * and equal handles in two tables happen on demand. Resources that count themselves show when a
 * table has let go of its last reference.
 */
#include <gtest/gtest.h>

#include <deque>
#include <set>

#include "bridge/dispatch/resource_table.h"

namespace vorn::bridge {
namespace {

struct Menu : Resource {};
// Counts live instances through the caller's integer, which must outlive the object because the
// destructor writes to it.
struct Tracked : Resource {
  explicit Tracked(int* alive) : alive(alive) { ++*alive; }
  ~Tracked() override { --*alive; }
  int* alive;
};

// Hands out the scripted handles in order.
HandleSource scripted(std::deque<ResourceId> draws) {
  // The queue is shared, so copies of the returned source go on from the same place and do not
  // replay draws.
  auto shared = std::make_shared<std::deque<ResourceId>>(std::move(draws));
  return [shared]() -> std::expected<ResourceId, std::string> {
    if (shared->empty()) return std::unexpected(std::string("out of draws"));
    auto rid = shared->front();
    shared->pop_front();
    return rid;
  };
}

TEST(ResourceTable, ACollidingDrawIsRedrawnAndNeverReplaces) {
  // The first add takes 7. The second draws 7 twice, finds it in use both times, and settles on 9.
  ResourceTable table(scripted({7, 7, 7, 9}));
  auto first = std::make_shared<Menu>();
  ASSERT_EQ(table.add(first), 7u);
  ASSERT_EQ(table.add(std::make_shared<Menu>()), 9u);
  EXPECT_EQ(table.find(7), first);
  EXPECT_EQ(table.size(), 2u);
}

TEST(ResourceTable, ASourceFailureIsReported) {
  ResourceTable table(scripted({}));
  EXPECT_EQ(table.add(std::make_shared<Menu>()).error(), "out of draws");
}

TEST(ResourceTable, LookupsCheckKindAndCloseOnlyOnce) {
  ResourceTable table(scripted({1, 2}));
  int alive = 0;
  ASSERT_EQ(table.add(std::make_shared<Menu>()), 1u);
  ASSERT_EQ(table.add(std::make_shared<Tracked>(&alive)), 2u);
  EXPECT_TRUE(table.get<Menu>(1).has_value());
  EXPECT_EQ(table.get<Menu>(2).error(), "The resource id 2 is invalid.");
  // Handle 2 has the wrong kind and 3 does not exist, yet both give the same wording.
  EXPECT_EQ(table.get<Menu>(3).error(), "The resource id 3 is invalid.");

  EXPECT_TRUE(table.close(2).has_value());
  // The table held the last reference, so closing destroys the resource at once.
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(table.close(2).error(), "The resource id 2 is invalid.");
  EXPECT_EQ(invalidResourceText(4294967295u), "The resource id 4294967295 is invalid.");
}

TEST(ResourceTables, OneTablePerWebViewReleasedWhenItGoes) {
  int alive = 0;
  // Both tables draw from one script. If a handle used in "main" counted as taken in "other", the
  // second add would skip to 6.
  ResourceTables tables(scripted({5, 5, 6}));
  ASSERT_EQ(tables.tableFor("main")->add(std::make_shared<Tracked>(&alive)), 5u);
  // The same handle in another web view's table is a different entry.
  ASSERT_EQ(tables.tableFor("other")->add(std::make_shared<Tracked>(&alive)), 5u);
  EXPECT_EQ(alive, 2);

  auto held = tables.find("main");  // a command still holding the table
  tables.release("main");
  EXPECT_EQ(alive, 1);
  // Release empties the table itself, so a holder of the old pointer cannot keep the resources
  // alive.
  EXPECT_EQ(held->size(), 0u);
  EXPECT_EQ(tables.find("main"), nullptr);
  EXPECT_EQ(tables.find("other")->size(), 1u);

  tables.releaseAll();
  EXPECT_EQ(alive, 0);
}

TEST(ResourceTables, LookupsInAWebViewWithoutResourcesMakeNoTable) {
  ResourceTables tables(scripted({5}));
  // A failed lookup or close must not create a table as a side effect, which the find below
  // confirms.
  EXPECT_EQ(tables.get<Resource>("side", 5).error(), "The resource id 5 is invalid.");
  EXPECT_EQ(tables.close("side", 5).error(), "The resource id 5 is invalid.");
  EXPECT_EQ(tables.find("side"), nullptr);

  int alive = 0;
  ASSERT_EQ(tables.tableFor("side")->add(std::make_shared<Tracked>(&alive)), 5u);
  EXPECT_TRUE(tables.get<Tracked>("side", 5).has_value());
  EXPECT_TRUE(tables.close("side", 5).has_value());
  EXPECT_EQ(alive, 0);
}

TEST(ResourceTables, TheSecureSourceGivesDistinctHandles) {
  ResourceTable table(secureHandleSource());
  std::set<ResourceId> seen;
  // Nothing is closed during the loop, so all 1000 handles are in use together and must differ.
  for (int i = 0; i < 1000; ++i) {
    auto rid = table.add(std::make_shared<Menu>());
    ASSERT_TRUE(rid.has_value()) << rid.error();
    EXPECT_TRUE(seen.insert(*rid).second);
  }
}

}  // namespace
}  // namespace vorn::bridge
