/*
 * Tests images held on behalf of a page: "new" stores pixels and answers an id, "size" and "rgba"
 * read them by that id, and "close" of the resources module drops them. Ids are looked up in the
 * table of the calling web view, so an id dies with a close or with the release of that web view.
 * Malformed input has to be refused with an exact text.
 */
#include <gtest/gtest.h>

#include "bridge/modules/image.h"
#include "bridge/modules/resources.h"
#include "fakes/fake_shell.h"
#include "unit/bridge/command_answer.h"

namespace vorn::bridge {
namespace {

using testing::invoke;

// Both modules are given the same ResourceTables; without that, close could not drop an image that
// the image module made.
struct ImageModuleTest : ::testing::Test {
  void SetUp() override {
    registry.add(makeImageModule(shell, resources));
    registry.add(makeResourcesModule(shell, resources));
  }
  testing::FakeShell shell;
  ResourceTables resources;
  ModuleRegistry registry;
};

TEST_F(ImageModuleTest, NewSizeRgbaAndClose) {
  auto rid = invoke(registry, "plugin:image|new",
                    Json{{"rgba", {1, 2, 3, 4}}, {"width", 1}, {"height", 1}});
  ASSERT_TRUE(rid.ok) << rid.value.dump();
  EXPECT_EQ(invoke(registry, "plugin:image|size", Json{{"rid", rid.value}}).value,
            (Json{{"width", 1}, {"height", 1}}));
  EXPECT_EQ(invoke(registry, "plugin:image|rgba", Json{{"rid", rid.value}}).value,
            Json({1, 2, 3, 4}));

  // The text is built while the id is still live, and serves both a second close and a read after
  // closing: either way a dropped id is simply invalid.
  const std::string invalid = "The resource id " + rid.value.dump() + " is invalid.";
  auto closed = invoke(registry, "plugin:resources|close", Json{{"rid", rid.value}});
  EXPECT_TRUE(closed.ok);
  EXPECT_EQ(closed.value, nullptr);
  EXPECT_EQ(invoke(registry, "plugin:resources|close", Json{{"rid", rid.value}}).value, invalid);
  EXPECT_EQ(invoke(registry, "plugin:image|size", Json{{"rid", rid.value}}).value, invalid);
}

// The answer is the same for an empty body as for one with arguments, so a missing argument must
// not surface as an error of its own.
TEST_F(ImageModuleTest, DecodingCommandsAlwaysFailNamingThemselves) {
  for (std::string command : {"from_bytes", "from_path"}) {
    for (const Json& body : {Json::object(), Json{{"bytes", {1}}}, Json{{"path", "/a.png"}}}) {
      auto answer = invoke(registry, "plugin:image|" + command, body);
      EXPECT_FALSE(answer.ok);
      EXPECT_EQ(answer.value, "image " + command +
                                  " is only supported when image decoding is enabled, and it is "
                                  "not");
    }
  }
}

TEST_F(ImageModuleTest, MalformedImagesAreRefused) {
  struct Case {
    Json args;
    std::string text;
  };
  // The data must hold exactly width x height x 4 bytes. 65536 x 65536 x 4 is 17179869184, which
  // needs more than 32 bits: in 32-bit arithmetic the product would wrap to 0 and the empty array
  // would seem to fit. Values outside a field's range, such as 300 for a byte, are refused instead
  // of being cut down.
  for (const auto& c : std::vector<Case>{
           {{{"rgba", {1, 2, 3}}, {"width", 1}, {"height", 1}},
            "image data of 3 bytes does not fit a 1x1 RGBA image (4 bytes)"},
           {{{"rgba", Json::array()}, {"width", 65536}, {"height", 65536}},
            "image data of 0 bytes does not fit a 65536x65536 RGBA image (17179869184 bytes)"},
           {{{"rgba", {1, 2, 3, 300}}, {"width", 1}, {"height", 1}},
            "invalid args `rgba` for command `new`: number 300 is out of range for an unsigned "
            "8-bit integer"},
           {{{"rgba", {1, 2, 3, 4}}, {"width", -1}, {"height", 1}},
            "invalid args `width` for command `new`: number -1 is out of range for an unsigned "
            "32-bit integer"},
           {{{"rgba", "AQID"}, {"width", 1}, {"height", 1}},
            "invalid args `rgba` for command `new`: [json.exception.type_error.302] type must be "
            "array, but is string"},
       }) {
    auto answer = invoke(registry, "plugin:image|new", c.args);
    EXPECT_FALSE(answer.ok) << c.args.dump();
    EXPECT_EQ(answer.value, c.text) << c.args.dump();
  }
  // Resource ids are 32-bit too. 4294967296 is 2^32, and cutting it to 32 bits would turn it into
  // id 0.
  EXPECT_EQ(invoke(registry, "plugin:resources|close", Json{{"rid", 4294967296}}).value,
            "invalid args `rid` for command `close`: number 4294967296 is out of range for an "
            "unsigned 32-bit integer");
}

// The image is made and read as "side", the web view being released. Reading it under another
// label would fail anyway and prove nothing.
TEST_F(ImageModuleTest, ReleasingTheWebViewDropsItsImages) {
  auto rid = invoke(registry, "plugin:image|new",
                    Json{{"rgba", {1, 2, 3, 4}}, {"width", 1}, {"height", 1}}, "side");
  ASSERT_TRUE(rid.ok);
  resources.release("side");
  EXPECT_FALSE(invoke(registry, "plugin:image|rgba", Json{{"rid", rid.value}}, "side").ok);
}

}  // namespace
}  // namespace vorn::bridge
