#include "config/app_scheme.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "support/content_type.h"

namespace vorn::config {

namespace {

constexpr std::string_view kSchemePrefix = "kovra://localhost";
constexpr std::string_view kAllowOrigin = "Access-Control-Allow-Origin";
constexpr std::string_view kContentType = "Content-Type";

// The -1 for a non-digit lets percentDecode test both characters before it combines them.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Picks the shortest form for the code point, with the length bits in the lead byte and six
// payload bits in each following byte. U+FFFD takes the three-byte branch and becomes EF BF BD.
// The caller has to pass a valid code point, since surrogates and values above 0x10FFFF are not
// checked here.
void appendUtf8(std::string& out, std::uint32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | codePoint >> 6);
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | codePoint >> 12);
    out += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | codePoint >> 18);
    out += static_cast<char>(0x80 | (codePoint >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

constexpr std::uint32_t kReplacement = 0xFFFD;

// A header value the engine would reject: a control character other than tab.
bool validHeaderValue(std::string_view value) {
  return std::ranges::none_of(value, [](char c) {
    auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && byte != '\t') || byte == 0x7F;
  });
}

// Asset keys start with a slash, while requestPathOf strips one, so this puts it back.
std::string keyFor(std::string_view path) {
  return path.starts_with('/') ? std::string(path) : "/" + std::string(path);
}

struct Served {
  std::string key;
  std::string content;
};

// The order of candidates decides which asset wins. For "settings" the keys are "/settings",
// "/settings.html", "/settings/index.html" and last "/index.html". The last one lets a path that
// exists only in the page's own routing load the start page, so nullopt means that even
// "/index.html" is absent.
std::optional<Served> lookUp(const PackagedAssets& assets, const std::string& path) {
  const std::string candidates[] = {keyFor(path), keyFor(path + ".html"),
                                    keyFor(path + "/index.html"), "/index.html"};
  for (const auto& key : candidates) {
    if (auto content = assets.get(key)) return Served{key, std::move(*content)};
  }
  return std::nullopt;
}

}  // namespace

// Decodes in a single pass, so "%2541" gives "%41" and not "A". An incomplete or non-hex escape
// such as "%4" or "%zz" is copied unchanged. The result may hold arbitrary bytes, which is why
// requestPathOf repairs it afterwards.
std::string percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
        hexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(text[i + 1]) << 4 | hexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The decoder of the Encoding Standard: a sequence that cannot continue is
// replaced once and its offending byte is read again as a new start.
std::string toUtf8Lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::uint32_t codePoint = 0;
  int needed = 0;
  int seen = 0;
  // Bounds for the next continuation byte. Some lead bytes narrow them for the byte right after,
  // and they return to 0x80..0xBF once that byte is accepted or refused.
  unsigned lower = 0x80;
  unsigned upper = 0xBF;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    auto byte = static_cast<unsigned char>(bytes[i]);
    if (needed == 0) {
      if (byte < 0x80) {
        out += static_cast<char>(byte);
      } else if (byte >= 0xC2 && byte <= 0xDF) {
        needed = 1;
        codePoint = byte & 0x1F;
      } else if (byte >= 0xE0 && byte <= 0xEF) {
        // A second byte below A0 after E0 would be an overlong form, and one above 9F after ED
        // would encode a surrogate.
        if (byte == 0xE0) lower = 0xA0;
        if (byte == 0xED) upper = 0x9F;
        needed = 2;
        codePoint = byte & 0x0F;
      } else if (byte >= 0xF0 && byte <= 0xF4) {
        // After F0, a second byte below 90 would be overlong; after F4, one above 8F would pass
        // U+10FFFF.
        if (byte == 0xF0) lower = 0x90;
        if (byte == 0xF4) upper = 0x8F;
        needed = 3;
        codePoint = byte & 0x07;
      } else {
        appendUtf8(out, kReplacement);
      }
      continue;
    }
    if (byte < lower || byte > upper) {
      codePoint = 0;
      needed = seen = 0;
      lower = 0x80;
      upper = 0xBF;
      appendUtf8(out, kReplacement);
      // Steps back so the loop reads this byte again as a possible start: E2 41 gives U+FFFD and
      // then "A". The index is at least 1 here, because a lead byte was consumed earlier.
      --i;
      continue;
    }
    lower = 0x80;
    upper = 0xBF;
    // For C3 A9 the lead byte leaves 3, and 3 << 6 | 0x29 gives 0xE9.
    codePoint = codePoint << 6 | (byte & 0x3F);
    if (++seen == needed) {
      appendUtf8(out, codePoint);
      codePoint = 0;
      needed = seen = 0;
    }
  }
  // Input that ends inside a sequence gets one replacement, however many of its bytes were read.
  if (needed != 0) appendUtf8(out, kReplacement);
  return out;
}

std::string requestPathOf(std::string_view uri) {
  // Query and fragment are cut before decoding, so an escaped "%3F" stays part of the path.
  uri = uri.substr(0, uri.find_first_of("?#"));
  std::string_view rest = uri.starts_with(kSchemePrefix) ? uri.substr(kSchemePrefix.size()) : "";
  // Turns "/docs/" into "/docs", and a bare "/" into the empty text that maps to index.html below.
  if (rest.ends_with('/')) rest.remove_suffix(1);
  std::string path = toUtf8Lossy(percentDecode(rest));
  if (path.empty()) return "index.html";
  if (path.starts_with('/')) path.erase(0, 1);
  return path;
}

shell::SchemeResponse appSchemeFailure(std::string_view windowOrigin, std::string text) {
  shell::SchemeResponse response;
  response.status = 500;
  response.headers.push_back({std::string(kContentType), "text/plain"});
  // An origin the engine would refuse cannot be sent even with the failure.
  if (validHeaderValue(windowOrigin)) {
    response.headers.push_back({std::string(kAllowOrigin), std::string(windowOrigin)});
  }
  response.body = std::move(text);
  return response;
}

shell::SchemeResponse answerAppRequest(std::string_view uri, std::string_view windowOrigin,
                                       const PackagedAssets& assets) {
  std::string path = requestPathOf(uri);
  auto served = lookUp(assets, path);
  // The lookup comes before the origin check, so a missing asset is reported as such even when the
  // origin is also unusable.
  if (!served) return appSchemeFailure(windowOrigin, "asset not found: " + path);

  // Only HTML is repaired as text. Other assets keep their exact bytes, since replacing sequences
  // would corrupt images or fonts.
  std::string body = served->key.size() > 4 && served->key.ends_with(".html")
                         ? toUtf8Lossy(served->content)
                         : std::move(served->content);
  std::string_view type = support::contentTypeFor(path, body);
  if (!validHeaderValue(windowOrigin)) {
    return appSchemeFailure(windowOrigin, "invalid header value: " + std::string(kAllowOrigin));
  }

  shell::SchemeResponse response;
  response.status = 200;
  response.headers.push_back({std::string(kAllowOrigin), std::string(windowOrigin)});
  response.headers.push_back({std::string(kContentType), std::string(type)});
  response.body = std::move(body);
  return response;
}

}  // namespace vorn::config
