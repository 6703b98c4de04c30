/*
 * Checks the filter that turns repeated reports of a value into a yes or no on whether it changed,
 * each report being compared with the one before it.
 */
#include "shell/change_filter.h"

#include <gtest/gtest.h>

#include "shell/types.h"

namespace vorn::shell {
namespace {

TEST(ChangeFilter, ReportsOnlyValuesThatDifferFromTheLastOne) {
  ChangeFilter<PhysicalSize> size;
  EXPECT_FALSE(size.changed({800, 600})) << "the first report only sets the value";
  EXPECT_FALSE(size.changed({800, 600}));
  EXPECT_TRUE(size.changed({801, 600}));
  EXPECT_TRUE(size.changed({801, 601}));
  EXPECT_FALSE(size.changed({801, 601}));
  EXPECT_TRUE(size.changed({800, 600})) << "going back is a change too";
}

TEST(ChangeFilter, KnownValueCountsAsSeen) {
  // A starting value makes even the first report a comparison, so a different theme counts as a
  // change at once.
  ChangeFilter<Theme> theme(Theme::Light);
  EXPECT_FALSE(theme.changed(Theme::Light));
  EXPECT_TRUE(theme.changed(Theme::Dark));
  ChangeFilter<PhysicalPosition> place(PhysicalPosition{5, 5});
  EXPECT_TRUE(place.changed({5, -5}));
}

}  // namespace
}  // namespace vorn::shell
