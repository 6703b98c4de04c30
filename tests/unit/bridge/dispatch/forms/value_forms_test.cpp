/*
 * Feeds JSON text through the argument decoders for colours, sizes, positions and images, and
 * compares either the decoded value or the error. Images take two steps: decoding yields an
 * argument that holds either inline pixels or a resource handle, and resolveImage turns that into
 * pixels with the help of the resource tables and the calling web view's label. Each refusal is
 * checked at the step that makes it, so the cases show which faults stop at decoding and which
 * wait for resolution.
 */
#include <gtest/gtest.h>

#include "bridge/dispatch/forms/value_forms.h"
#include "bridge/dispatch/image_resource.h"

namespace vorn::bridge {
namespace {

using args::Decoder;
using shell::Color;

Json parse(std::string_view text) {
  return Json::parse(text);
}

TEST(ColorForm, HexArrayAndObject) {
  struct Case {
    const char* json;
    // An empty optional means the decoder must refuse the JSON.
    std::optional<Color> color;
  };
  // Short hex digits are doubled, so `#f0a` becomes ff, 00, aa, and a colour given without alpha
  // gets 255. Array items outside 0 to 255 are refused, not wrapped: 256 must not turn into 0.
  for (const auto& c : std::vector<Case>{
           {R"("#fff")", Color{255, 255, 255, 255}},
           {R"("#1a2B3c")", Color{0x1a, 0x2b, 0x3c, 255}},
           {R"("#11223344")", Color{0x11, 0x22, 0x33, 0x44}},
           {R"("#f0a")", Color{0xff, 0x00, 0xaa, 255}},
           {R"([1, 2, 3])", Color{1, 2, 3, 255}},
           {R"([1, 2, 3, 4])", Color{1, 2, 3, 4}},
           {R"({"red": 1, "green": 2, "blue": 3, "alpha": 4})", Color{1, 2, 3, 4}},
           {R"({"red": 1, "green": 2, "blue": 3})", Color{1, 2, 3, 255}},
           {R"("#ggg")", std::nullopt},
           {R"([1, 2])", std::nullopt},
           {R"([1, 2, 3, 4, 5])", std::nullopt},
           {R"([1, 2, 256])", std::nullopt},
           {R"([1, 2, -1])", std::nullopt},
           {R"({"red": 1, "green": 2})", std::nullopt},
           {"true", std::nullopt},
       }) {
    auto color = Decoder<Color>::decode(parse(c.json));
    // The decoder's result becomes an optional first, so a failure compares equal to nullopt
    // whatever its text.
    EXPECT_EQ(color ? std::optional(*color) : std::nullopt, c.color) << c.json;
  }
  // These have 0, 2, 4, 7 and 9 digits. Four is refused as well, so there is no short form with
  // alpha.
  for (const char* badLength :
       {R"("#")", R"("#ff")", R"("#ffff")", R"("#fffffff")", R"("#fffffffff")"}) {
    EXPECT_EQ(Decoder<Color>::decode(parse(badLength)).error(),
              "Invalid hex color length, must be either 3, 6 or 8, for example: #fff, #ffffff, or "
              "#ffffffff")
        << badLength;
  }
}

TEST(SizeAndPositionForms, LogicalFloatsAndPhysicalIntegers) {
  auto logical = Decoder<SizeArg>::decode(parse(R"({"Logical": {"width": 10.5, "height": 2}})"));
  ASSERT_TRUE(logical.has_value());
  EXPECT_EQ(std::get<shell::LogicalSize>(*logical).width, 10.5);

  auto physical = Decoder<SizeArg>::decode(parse(R"({"Physical": {"width": 10, "height": 2}})"));
  ASSERT_TRUE(physical.has_value());
  EXPECT_EQ(std::get<shell::PhysicalSize>(*physical).height, 2u);

  // Positions may be negative, while the same sign in a physical size is refused below.
  auto position = Decoder<PositionArg>::decode(parse(R"({"Physical": {"x": -5, "y": 7}})"));
  ASSERT_TRUE(position.has_value());
  EXPECT_EQ(std::get<shell::PhysicalPosition>(*position).x, -5);

  // In turn: a fraction and a negative in physical units, a missing field, two tags at once, a tag
  // in the wrong case, an array under the tag, and no tag.
  for (const char* bad : {
           R"({"Physical": {"width": 10.5, "height": 2}})",
           R"({"Physical": {"width": -1, "height": 2}})",
           R"({"Logical": {"width": 1}})",
           R"({"Logical": {"width": 1, "height": 2}, "Physical": {"width": 1, "height": 2}})",
           R"({"logical": {"width": 1, "height": 2}})",
           R"({"Logical": [1, 2]})",
           R"([1, 2])",
       }) {
    EXPECT_FALSE(Decoder<SizeArg>::decode(parse(bad)).has_value()) << bad;
  }
  EXPECT_EQ(Decoder<SizeArg>::decode(parse(R"({"Logical": {"width": 1}})")).error(),
            "missing field `height`");
  // 2147483648 is one more than a signed 32-bit integer can hold, so it must fail and not wrap to
  // a negative x.
  EXPECT_FALSE(Decoder<PositionArg>::decode(parse(R"({"Physical": {"x": 2147483648, "y": 0}})"))
                   .has_value());
}

TEST(ImageForm, InlinePixelsHandlesAndWhatIsNotDecoded) {
  // The source counts up from 1, so the handle 77 used below is not issued.
  ResourceTables tables(
      [n = 0u]() mutable -> std::expected<ResourceId, std::string> { return ++n; });
  ResourceTable& table = *tables.tableFor("main");
  auto rid = table.add(std::make_shared<ImageResource>(shell::RgbaImage{{9, 9, 9, 9}, 1, 1}));
  ASSERT_TRUE(rid.has_value());
  auto other = table.add(std::make_shared<Resource>());
  ASSERT_TRUE(other.has_value());

  auto byHandle = Decoder<ImageArg>::decode(Json(*rid));
  ASSERT_TRUE(byHandle.has_value());
  auto resolved = resolveImage(*byHandle, tables, "main");
  ASSERT_TRUE(resolved.has_value());
  EXPECT_EQ(resolved->rgba, (std::vector<std::uint8_t>{9, 9, 9, 9}));

  // This handle is live but names a plain Resource. The error is the same as for an unknown
  // handle.
  auto wrongKind = resolveImage(*Decoder<ImageArg>::decode(Json(*other)), tables, "main");
  EXPECT_EQ(wrongKind.error(), "The resource id " + std::to_string(*other) + " is invalid.");
  EXPECT_EQ(resolveImage(*Decoder<ImageArg>::decode(Json(77)), tables, "main").error(),
            "The resource id 77 is invalid.");
  // Another web view's handles are not this one's.
  EXPECT_EQ(resolveImage(*byHandle, tables, "other").error(),
            "The resource id " + std::to_string(*rid) + " is invalid.");

  auto inlinePixels =
      Decoder<ImageArg>::decode(parse(R"({"rgba": [1,2,3,4,5,6,7,8], "width": 2, "height": 1})"));
  ASSERT_TRUE(inlinePixels.has_value());
  // Inline pixels resolve even for "other", which has no resources of its own.
  EXPECT_EQ(resolveImage(*inlinePixels, tables, "other")->width, 2u);

  EXPECT_EQ(Decoder<ImageArg>::decode(parse(R"("/tmp/icon.png")")).error(),
            "expected RGBA image data, found a file path");
  EXPECT_EQ(Decoder<ImageArg>::decode(parse("[137, 80, 78, 71]")).error(),
            "expected RGBA image data, found raw bytes");
  EXPECT_FALSE(Decoder<ImageArg>::decode(parse("-1")).has_value());
  // A 1x1 image needs 1 * 1 * 4 = 4 bytes, so 3 are refused while decoding.
  EXPECT_FALSE(Decoder<ImageArg>::decode(parse(R"({"rgba": [1,2,3], "width": 1, "height": 1})"))
                   .has_value());
}

TEST(ImageForm, PixelCountMustMatchTheSizeWithoutOverflow) {
  // A 0x0 image needs 0 bytes, so empty data fits it.
  EXPECT_TRUE(makeRgbaImage({}, 0, 0).has_value());
  EXPECT_EQ(makeRgbaImage({1, 2, 3, 4}, 2, 1).error(),
            "image data of 4 bytes does not fit a 2x1 RGBA image (8 bytes)");
  // 65536 * 65536 * 4 wraps to 0 in 32 bits; it must not pass as empty.
  EXPECT_FALSE(makeRgbaImage({}, 65536, 65536).has_value());
}

}  // namespace
}  // namespace vorn::bridge
