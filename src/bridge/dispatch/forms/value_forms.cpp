/*
 * Converts between the JSON forms that pages use for colours, sizes, positions, images and themes
 * and the shell's own types. Decoding checks the outer shape first, then reads the members one by
 * one, and the first failure is returned as text. Images take a second step: decoding yields
 * either pixels or a resource id, and resolveImage later turns both into pixels with the tables
 * and the label of the web view.
 */
#include "bridge/dispatch/forms/value_forms.h"

#include <array>
#include <optional>

#include "bridge/dispatch/forms/members.h"
#include "bridge/dispatch/image_resource.h"

namespace vorn::bridge {

namespace {

std::optional<std::uint8_t> hexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
  return std::nullopt;
}

// {"Logical": inner} or {"Physical": inner}: the tag and the inner object.
std::expected<std::pair<bool, const Json*>, std::string> unitTagged(const Json& value,
                                                                    std::string_view what) {
  // Built up front because two checks below share it; `what` only describes the inner object and
  // is not used to check it.
  const std::string expected = "expected {\"Logical\": " + std::string(what) +
                               "} or {\"Physical\": " + std::string(what) + "}";
  if (!value.is_object() || value.size() != 1) return std::unexpected(expected);
  // The size check leaves exactly one entry, so the first key is the tag. Tags are matched by
  // case: "logical" is refused.
  auto it = value.begin();
  bool logical = it.key() == "Logical";
  if (!logical && it.key() != "Physical") return std::unexpected(expected);
  if (!it->is_object()) return std::unexpected(args::typeMismatch(args::JsonKind::Object, *it));
  // The pointer leads into `value`, which must outlive the result. The members of the inner object
  // are left to the caller, as their types depend on the tag.
  return std::pair{logical, &*it};
}

}  // namespace

// Takes 3, 6 or 8 digits, with or without "#". Four digits are refused, so the short form has no
// alpha.
std::expected<shell::Color, std::string> parseHexColor(std::string_view text) {
  std::string_view digits = text.starts_with('#') ? text.substr(1) : text;
  // This check also keeps the loop below within the eight nibbles.
  if (digits.size() != 3 && digits.size() != 6 && digits.size() != 8) {
    return std::unexpected(std::string(kHexColorLength));
  }
  std::array<std::uint8_t, 8> nibbles{};
  for (std::size_t i = 0; i < digits.size(); ++i) {
    auto nibble = hexDigit(digits[i]);
    if (!nibble) {
      return std::unexpected("Invalid hex color `" + std::string(text) +
                             "`: only the hex digits 0-9, a-f and A-F may follow '#'");
    }
    nibbles[i] = *nibble;
  }
  // A single digit is doubled, and 17 * n equals 16 * n + n: "#f80" gives 15 * 17 = 255, 8 * 17 =
  // 136 and 0. In the longer forms channel i takes digits 2i and 2i + 1, so "80" gives 8 * 16 + 0
  // = 128.
  auto channel = [&](std::size_t i) -> std::uint8_t {
    if (digits.size() == 3) return static_cast<std::uint8_t>(nibbles[i] * 17);
    return static_cast<std::uint8_t>(nibbles[2 * i] * 16 + nibbles[2 * i + 1]);
  };
  shell::Color color{channel(0), channel(1), channel(2), 255};
  // Channel 3 reads nibbles 6 and 7, which only the eight-digit form fills; the other forms stay
  // opaque at 255.
  if (digits.size() == 8) color.alpha = channel(3);
  return color;
}

std::expected<shell::RgbaImage, std::string> makeRgbaImage(std::vector<std::uint8_t> rgba,
                                                           std::uint32_t width,
                                                           std::uint32_t height) {
  // Four bytes per pixel: a 16x16 image needs 16 * 16 * 4 = 1024 bytes, and 1023 or 1025 are
  // refused.
  const std::uint64_t needed = std::uint64_t{width} * height * 4;
  if (rgba.size() != needed) {
    return std::unexpected("image data of " + std::to_string(rgba.size()) +
                           " bytes does not fit a " + std::to_string(width) + "x" +
                           std::to_string(height) + " RGBA image (" + std::to_string(needed) +
                           " bytes)");
  }
  return shell::RgbaImage{std::move(rgba), width, height};
}

// Inline pixels are copied out, so `image` stays usable. An id is looked up under the given web
// view's label, and a failed lookup passes its text on.
std::expected<shell::RgbaImage, std::string> resolveImage(const ImageArg& image,
                                                          const ResourceTables& tables,
                                                          std::string_view webviewLabel) {
  if (auto* inline_ = std::get_if<shell::RgbaImage>(&image.source)) return *inline_;
  auto rid = std::get<ResourceId>(image.source);
  auto resource = tables.get<ImageResource>(webviewLabel, rid);
  if (!resource) return std::unexpected(std::move(resource.error()));
  return (*resource)->image();
}

Json toJson(const shell::PhysicalSize& size) {
  return Json{{"width", size.width}, {"height", size.height}};
}

Json toJson(const shell::PhysicalPosition& position) {
  return Json{{"x", position.x}, {"y", position.y}};
}

// Gives the same words the theme decoder accepts, so a name written here can be read back.
std::string_view themeName(shell::Theme theme) {
  return theme == shell::Theme::Dark ? "dark" : "light";
}

}  // namespace vorn::bridge

namespace vorn::bridge::args {

// The match is exact: "Dark" is an unknown theme.
std::expected<shell::Theme, std::string> Decoder<shell::Theme>::decode(const Json& value) {
  auto text = Decoder<std::string>::decode(value);
  if (!text) return std::unexpected(std::move(text.error()));
  if (*text == "light") return shell::Theme::Light;
  if (*text == "dark") return shell::Theme::Dark;
  return std::unexpected("unknown theme `" + *text + "`, expected `light` or `dark`");
}

// Accepts three forms: hex text, an array of 3 or 4 channels, or an object with red, green, blue
// and perhaps alpha. Channels in arrays and objects are whole numbers from 0 to 255, not fractions
// of 1.
std::expected<shell::Color, std::string> Decoder<shell::Color>::decode(const Json& value) {
  if (value.is_string()) return parseHexColor(value.get_ref<const std::string&>());
  if (value.is_array()) {
    if (value.size() != 3 && value.size() != 4) {
      return std::unexpected("expected a colour array of 3 or 4 numbers, found " +
                             std::to_string(value.size()));
    }
    // The last entry is the alpha a three-number array keeps: [255, 128, 0] becomes 255, 128, 0,
    // 255.
    std::array<std::uint8_t, 4> channels{0, 0, 0, 255};
    for (std::size_t i = 0; i < value.size(); ++i) {
      auto channel = Decoder<std::uint8_t>::decode(value[i]);
      if (!channel) return std::unexpected(std::move(channel.error()));
      channels[i] = *channel;
    }
    return shell::Color{channels[0], channels[1], channels[2], channels[3]};
  }
  if (value.is_object()) {
    auto red = requiredMember<std::uint8_t>(value, "red");
    if (!red) return std::unexpected(std::move(red.error()));
    auto green = requiredMember<std::uint8_t>(value, "green");
    if (!green) return std::unexpected(std::move(green.error()));
    auto blue = requiredMember<std::uint8_t>(value, "blue");
    if (!blue) return std::unexpected(std::move(blue.error()));
    // Absent and null both mean opaque; an alpha of the wrong type or range is still an error.
    auto alpha = optionalMember<std::uint8_t>(value, "alpha");
    if (!alpha) return std::unexpected(std::move(alpha.error()));
    return shell::Color{*red, *green, *blue, alpha->value_or(255)};
  }
  return std::unexpected(
      std::string("expected a colour (a hex text, an array or an object), found ") +
      value.type_name());
}

// The tag selects the number type as well as the unit: logical sizes may have fractions, physical
// ones are whole and not negative.
std::expected<SizeArg, std::string> Decoder<SizeArg>::decode(const Json& value) {
  auto tagged = unitTagged(value, "{\"width\", \"height\"}");
  if (!tagged) return std::unexpected(std::move(tagged.error()));
  const auto& [logical, inner] = *tagged;
  if (logical) {
    auto width = requiredMember<double>(*inner, "width");
    if (!width) return std::unexpected(std::move(width.error()));
    auto height = requiredMember<double>(*inner, "height");
    if (!height) return std::unexpected(std::move(height.error()));
    return shell::LogicalSize{*width, *height};
  }
  // A width of 800.0 is accepted here as 800, while 800.5 and -1 fail.
  auto width = requiredMember<std::uint32_t>(*inner, "width");
  if (!width) return std::unexpected(std::move(width.error()));
  auto height = requiredMember<std::uint32_t>(*inner, "height");
  if (!height) return std::unexpected(std::move(height.error()));
  return shell::PhysicalSize{*width, *height};
}

// Works like the size decoder, with x and y as members.
std::expected<PositionArg, std::string> Decoder<PositionArg>::decode(const Json& value) {
  auto tagged = unitTagged(value, "{\"x\", \"y\"}");
  if (!tagged) return std::unexpected(std::move(tagged.error()));
  const auto& [logical, inner] = *tagged;
  if (logical) {
    auto x = requiredMember<double>(*inner, "x");
    if (!x) return std::unexpected(std::move(x.error()));
    auto y = requiredMember<double>(*inner, "y");
    if (!y) return std::unexpected(std::move(y.error()));
    return shell::LogicalPosition{*x, *y};
  }
  // Signed, unlike a physical size, so an x of -10 is accepted.
  auto x = requiredMember<std::int32_t>(*inner, "x");
  if (!x) return std::unexpected(std::move(x.error()));
  auto y = requiredMember<std::int32_t>(*inner, "y");
  if (!y) return std::unexpected(std::move(y.error()));
  return shell::PhysicalPosition{*x, *y};
}

// A number is a resource id and an object carries the pixels. The id is not looked up here, so an
// unknown one shows up only in resolveImage.
std::expected<ImageArg, std::string> Decoder<ImageArg>::decode(const Json& value) {
  if (value.is_number()) {
    auto rid = Decoder<ResourceId>::decode(value);
    if (!rid) return std::unexpected(std::move(rid.error()));
    return ImageArg{*rid};
  }
  if (value.is_string())
    return std::unexpected(std::string("expected RGBA image data, found a file path"));
  // Bare bytes carry no width or height, so they cannot be laid out as an image.
  if (value.is_array())
    return std::unexpected(std::string("expected RGBA image data, found raw bytes"));
  if (!value.is_object()) {
    return std::unexpected(std::string("expected RGBA image data, found ") + value.type_name());
  }
  // Goes through the byte decoder, so both a number array and a binary value work.
  auto rgba = requiredMember<std::vector<std::uint8_t>>(value, "rgba");
  if (!rgba) return std::unexpected(std::move(rgba.error()));
  auto width = requiredMember<std::uint32_t>(value, "width");
  if (!width) return std::unexpected(std::move(width.error()));
  auto height = requiredMember<std::uint32_t>(value, "height");
  if (!height) return std::unexpected(std::move(height.error()));
  // The pixel data is moved, not copied, and its length is checked against the dimensions before
  // an ImageArg is made.
  auto image = makeRgbaImage(std::move(*rgba), *width, *height);
  if (!image) return std::unexpected(std::move(image.error()));
  return ImageArg{std::move(*image)};
}

}  // namespace vorn::bridge::args
