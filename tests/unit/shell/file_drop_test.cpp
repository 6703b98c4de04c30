// Files dragged in from other programs: their URI list read as local paths,
// and the order in which a drag is reported.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/file_drag.h"
#include "shell/file_uri_list.h"

namespace vorn::shell {
namespace {

using Paths = std::vector<std::string>;

struct UriListCase {
  const char* what;
  std::string list;
  Paths paths;
};

TEST(UriList, LocalPathsAreDecodedAndEverythingElseIsLeftOut) {
  // Query and fragment are cut off before percent-decoding: a plain "#top" ends the name, while
  // "%23" becomes a "#" inside it. The NUL and UTF-8 checks apply to the decoded bytes, since
  // "%00" and "%FF" are harmless text before that. An entry that does not qualify is left out
  // without stopping the rest, as with the file between two foreign addresses.
  const UriListCase cases[] = {
      {"one file, CRLF ended", "file:///home/u/a.txt\r\n", {"/home/u/a.txt"}},
      {"several, last without line end", "file:///a\r\nfile:///b/c", {"/a", "/b/c"}},
      {"percent-decoded, UTF-8 kept",
       "file:///tmp/My%20File%23%C3%A9.txt",
       {"/tmp/My File#\xC3\xA9.txt"}},
      {"localhost and upper-case scheme", "FILE://localhost/etc/x\n", {"/etc/x"}},
      {"short form without authority", "file:/srv/y", {"/srv/y"}},
      {"comments and blank lines skipped", "# from a file manager\r\n\r\nfile:///k\r\n", {"/k"}},
      {"other schemes skipped", "https://example.com/a\r\nfile:///z\r\nsmb://host/share", {"/z"}},
      {"files of another host skipped", "file://elsewhere/home/u/a", {}},
      {"query and fragment are not part of the name", "file:///a/b?x=1#top", {"/a/b"}},
      {"NUL byte refused", "file:///a%00b", {}},
      {"not UTF-8 after decoding refused", "file:///a%FFb", {}},
      {"relative path refused", "file:relative/x", {}},
      {"empty list", "", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(localPathsFromUriList(c.list), c.paths) << c.what;
  }
}

TEST(FileDrag, EnterOverDropInOrder) {
  // The paths are given once, at the start. Enter and drop report them, while moves in between
  // carry just a position.
  FileDrag drag("main", {"/a", "/b"});
  EXPECT_FALSE(drag.over({1, 1})) << "no move before the drag entered";
  auto enter = drag.enter({10, 20});
  ASSERT_TRUE(enter);
  EXPECT_EQ(enter->window, "main");
  EXPECT_EQ(enter->phase, DragPhase::Enter);
  EXPECT_EQ(enter->paths, (Paths{"/a", "/b"}));
  EXPECT_EQ(enter->position, (PhysicalPosition{10, 20}));
  // A repeated enter yields nothing, so a listener hears of one start for each drag.
  EXPECT_FALSE(drag.enter({11, 21})) << "entered once";

  auto over = drag.over({12, 22});
  ASSERT_TRUE(over);
  EXPECT_EQ(over->phase, DragPhase::Over);
  EXPECT_TRUE(over->paths.empty());
  EXPECT_EQ(over->position, (PhysicalPosition{12, 22}));

  auto dropped = drag.drop({13, 23});
  ASSERT_TRUE(dropped);
  EXPECT_EQ(dropped->phase, DragPhase::Drop);
  EXPECT_EQ(dropped->paths, (Paths{"/a", "/b"}));
  EXPECT_EQ(dropped->position, (PhysicalPosition{13, 23}));

  // Drop and leave are two endings of which a drag has one; after either, further calls yield
  // nothing.
  EXPECT_FALSE(drag.leave()) << "a dropped drag does not also leave";
  EXPECT_FALSE(drag.over({1, 1}));
  EXPECT_FALSE(drag.drop({1, 1}));
}

TEST(FileDrag, LeaveEndsTheDragAndOnlyAfterEnter) {
  FileDrag never("main", {"/a"});
  EXPECT_FALSE(never.leave()) << "nothing entered, nothing leaves";

  // A separate drag, entered at the origin, which is a valid position and not a missing one.
  FileDrag drag("w", {"/a"});
  ASSERT_TRUE(drag.enter({0, 0}));
  auto left = drag.leave();
  ASSERT_TRUE(left);
  EXPECT_EQ(left->phase, DragPhase::Leave);
  // Leaving reports no paths, as the files are not being handed over.
  EXPECT_TRUE(left->paths.empty());
  EXPECT_FALSE(drag.leave());
  EXPECT_FALSE(drag.drop({0, 0})) << "no drop after leaving";
}

}  // namespace
}  // namespace vorn::shell
