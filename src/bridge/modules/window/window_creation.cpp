/*
 * Turns the JSON records that describe a new window or web view into typed creation values, and
 * checks labels. Both decoders follow the same path: require an object, read the label, let a
 * RecordReader collect the optional fields, check its error once, then resolve the address. A
 * field that is absent keeps the default of the struct it would be read into. Nothing is created
 * here; the result is only data for the spawning code.
 */
#include "bridge/modules/window/window_creation.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "bridge/dispatch/forms/members.h"
#include "shell/app_content.h"
#include "support/url/url.h"

namespace vorn::bridge {

namespace {

// Letters and numbers of any script pass, along with four punctuation marks. So "main-2" is made
// of label characters, while the space in "my window" and the dot in "a.b" are not.
bool isLabelCharacter(UChar32 c) {
  if (c == '-' || c == '/' || c == ':' || c == '_') return true;
  if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) return true;
  const auto category = u_charType(c);
  return category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER ||
         category == U_OTHER_NUMBER;
}

using args::RecordReader;

// The label is the one required field, so it is read apart from the RecordReader, and absence and
// a wrong type get different messages.
std::expected<std::string, std::string> readLabel(const Json& record) {
  auto it = record.find("label");
  if (it == record.end()) return std::unexpected(args::missingField("label"));
  auto label = args::Decoder<std::string>::decode(*it);
  if (!label) return std::unexpected("invalid `label`: " + label.error());
  return *label;
}

// Both coordinates or neither.
template <typename Point>
std::optional<Point> pairOf(RecordReader& reader, std::string_view first, std::string_view second,
                            const std::optional<double>& a, const std::optional<double>& b) {
  // An x without a y is recorded as an error on the reader, not returned, so the caller must check
  // reader.error() after this call. Both absent is fine and gives an empty result.
  if (a.has_value() != b.has_value()) {
    reader.fail("`" + std::string(first) + "` and `" + std::string(second) +
                "` must be given together");
    return std::nullopt;
  }
  if (!a) return std::nullopt;
  return Point{*a, *b};
}

}  // namespace

bool isValidLabel(std::string_view label) {
  if (label.empty()) return false;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(label.data());
  const auto length = static_cast<std::int32_t>(label.size());
  std::int32_t at = 0;
  while (at < length) {
    UChar32 c;
    // Advances `at` past one whole character, which may take several bytes, and sets `c` negative
    // when the bytes are not valid UTF-8.
    U8_NEXT(bytes, at, length, c);
    if (c < 0 || !isLabelCharacter(c)) return false;
  }
  return true;
}

// A record without an address opens the app's own content, which is also the
// base of relative addresses.
std::expected<std::string, std::string> resolvePageUrl(const std::optional<std::string>& url) {
  // The slash makes the base a root folder, so "docs/a.html" resolves to that path directly under
  // the app's origin.
  auto base = url::Url::parse(std::string(shell::kAppContentOrigin) + "/");
  if (!base) return std::unexpected("invalid app content address: " + base.error().reason);
  if (!url) return base->href();
  // The base only matters for a relative address; one with its own scheme and host keeps them.
  auto parsed = url::Url::parse(*url, &*base);
  if (!parsed) return std::unexpected("invalid url `" + *url + "`: " + parsed.error().reason);
  return parsed->href();
}

}  // namespace vorn::bridge

namespace vorn::bridge::args {

std::expected<WindowCreation, std::string> Decoder<WindowCreation>::decode(const Json& value) {
  if (!value.is_object()) return std::unexpected(typeMismatch(JsonKind::Object, value));
  auto label = readLabel(value);
  if (!label) return std::unexpected(std::move(label.error()));

  WindowCreation created;
  shell::WindowSpec& window = created.window;
  window.label = *label;
  RecordReader reader(value);
  std::optional<std::string> url;
  // Kept as optionals so that an absent number can be told from a given 0.
  std::optional<double> width, height, x, y;
  reader.read("url", url);
  reader.read("title", window.title);
  reader.read("width", width);
  reader.read("height", height);
  reader.read("x", x);
  reader.read("y", y);
  reader.read("center", created.center);
  reader.read("resizable", window.resizable);
  reader.read("maximizable", created.maximizable);
  reader.read("minimizable", created.minimizable);
  reader.read("closable", created.closable);
  reader.read("decorations", window.decorations);
  reader.read("alwaysOnTop", created.alwaysOnTop);
  reader.read("visible", window.visible);
  reader.read("focus", window.focus);
  reader.read("fullscreen", created.fullscreen);
  reader.read("maximized", created.maximized);
  reader.read("skipTaskbar", created.skipTaskbar);
  reader.read("minWidth", created.constraints.minWidth);
  reader.read("minHeight", created.constraints.minHeight);
  reader.read("maxWidth", created.constraints.maxWidth);
  reader.read("maxHeight", created.constraints.maxHeight);
  reader.read("parent", created.parent);
  window.position = pairOf<shell::LogicalPosition>(reader, "x", "y", x, y);
  // Here each side stands alone: a record with only a width keeps the default height. Web views
  // differ and need both.
  if (width) window.innerSize.width = *width;
  if (height) window.innerSize.height = *height;
  // One check covers all the reads and the x and y pairing, so it must stay after them and before
  // the address is resolved.
  if (reader.error()) return std::unexpected(*reader.error());

  auto resolved = resolvePageUrl(url);
  if (!resolved) return std::unexpected(std::move(resolved.error()));
  created.url = std::move(*resolved);
  return created;
}

std::expected<WebViewCreation, std::string> Decoder<WebViewCreation>::decode(const Json& value) {
  if (!value.is_object()) return std::unexpected(typeMismatch(JsonKind::Object, value));
  auto label = readLabel(value);
  if (!label) return std::unexpected(std::move(label.error()));

  WebViewCreation created;
  created.webview.label = *label;
  RecordReader reader(value);
  std::optional<std::string> url;
  std::optional<double> width, height, x, y;
  reader.read("url", url);
  reader.read("x", x);
  reader.read("y", y);
  reader.read("width", width);
  reader.read("height", height);
  reader.read("autoResize", created.autoResize);
  reader.read("zoom", created.zoom);
  reader.read("focus", created.focus);
  created.webview.position = pairOf<shell::LogicalPosition>(reader, "x", "y", x, y);
  // Must run before the error check below, because a width without a height is reported through
  // the reader.
  auto size = pairOf<shell::LogicalSize>(reader, "width", "height", width, height);
  created.webview.size = size;
  if (reader.error()) return std::unexpected(*reader.error());

  auto resolved = resolvePageUrl(url);
  if (!resolved) return std::unexpected(std::move(resolved.error()));
  // Set last, so a record is returned only with an address that has been parsed and made absolute.
  created.webview.url = std::move(*resolved);
  return created;
}

}  // namespace vorn::bridge::args
